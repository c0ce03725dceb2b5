#include "app/window/hint_line.h"

#include <imgui.h>

#include <algorithm>
#include <cctype>
#include <iostream>
#include <vector>

#include "app/window/ui_fonts.h"
#include "platform/engine.h"
#include "platform/input/input.h"
#include "platform/settings/user_settings.h"
#include "platform/ui/translation.h"
#include "platform/ui/ui.h"

namespace farmapp::window {

namespace {

using platform::Action;
using platform::Fill;
using platform::N_;
using platform::Tr;

// A goal that moved this far is another goal: the one before was reached.
constexpr float kGoalMoved = 0.5f;

// Above the subtitle's place, between the drive pedals.
constexpr float kFont = 26.0f;
constexpr float kWidth = 480.0f;
constexpr float kBottom = 104.0f;

std::string KeyOf(const platform::Bindings& bindings, Action action) { return BoundKeyName(bindings, action); }

std::string Joined(const std::vector<std::string>& words) {
  std::string out;
  for (const std::string& w : words) {
    if (w.empty()) continue;
    out += (out.empty() ? "" : " ") + w;
  }
  return out;
}

// What the level's tool does to the field, by level index, as a whole
// sentence (a translation builds its own).
const char* FieldHint(int level) {
  switch (level % 6) {
    case 0:
    case 1: return N_("Drive over the field to plough it");
    case 2: return N_("Drive over the field to sow it");
    case 3: return N_("Drive over the field to water it");
    case 4: return N_("Drive over the field to harvest it");
    default: return N_("Drive over the field to work it");
  }
}

std::string WalkHow(HintDevice device, const platform::Bindings& b) {
  switch (device) {
    case HintDevice::Gamepad: return Tr("left stick");
    case HintDevice::Pointer: return Tr("drag the joystick");
    default:
      return Joined({KeyOf(b, Action::WalkForward), KeyOf(b, Action::WalkLeft), KeyOf(b, Action::WalkBack),
                     KeyOf(b, Action::WalkRight)});
  }
}

std::string DriveHow(HintDevice device, const platform::Bindings& b) {
  switch (device) {
    case HintDevice::Gamepad: return Tr("right trigger to drive, left stick to steer, left trigger to brake");
    case HintDevice::Pointer: return Tr("hold the pedals to drive and steer");
    default:
      return Fill(Tr("%s to drive, %s to steer, %s to brake"),
                  {KeyOf(b, Action::Throttle), Joined({KeyOf(b, Action::SteerLeft), KeyOf(b, Action::SteerRight)}),
                   KeyOf(b, Action::Brake)});
  }
}

std::string Lowered(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// The vehicles' names as the hints say them, for the catalogue: the name
// comes from the scene's object, lowered.
[[maybe_unused]] constexpr const char* kVehicleNames[] = {N_("tractor")};

// The vehicle the level drives, as the player calls it ("tractor").
std::string VehicleName(const game::GameManager& director) {
  const int i = director.vheno;
  if (i < 0 || i >= static_cast<int>(director.Vehicale.size()) || !director.Vehicale[static_cast<size_t>(i)]) {
    return N_("vehicle");
  }
  return Lowered(director.Vehicale[static_cast<size_t>(i)]->name());
}

}  // namespace

std::string BoundKeyName(const platform::Bindings& bindings, platform::Action action) {
  const auto& keys = bindings.keys(action);
  return keys.empty() ? std::string() : platform::ShownKeyName(keys.front());
}

HintStep HintSteps::Follow(const game::NextGoal& goal) {
  using game::GoalKind;
  switch (goal.kind) {
    case GoalKind::None: return HintStep::None;
    case GoalKind::Vehicle: return HintStep::Walk;
    case GoalKind::Field: return HintStep::Field;
    case GoalKind::Finish: return HintStep::Finish;
    default: break;
  }
  // A pick-up or a checkpoint: the first one driven to tells the keys.
  if (!first_drive_seen_) {
    first_drive_seen_ = true;
    first_drive_goal_ = goal.position;
  }
  if (!first_drive_done_ && glm::length(goal.position - first_drive_goal_) > kGoalMoved) first_drive_done_ = true;
  return first_drive_done_ ? HintStep::Follow : HintStep::Drive;
}

std::string HintText(HintStep step, HintDevice device, const platform::Bindings& bindings, std::string_view vehicle,
                     int level) {
  switch (step) {
    case HintStep::Walk: return Fill(Tr("Walk to the %s: %s"), {Tr(vehicle), WalkHow(device, bindings)});
    case HintStep::Drive: return Fill(Tr("Follow the arrow: %s"), {DriveHow(device, bindings)});
    case HintStep::Follow: return Tr("Follow the arrow");
    case HintStep::Field: return Tr(FieldHint(level));
    case HintStep::Finish: return Tr("Follow the arrow to the finish");
    default: return {};
  }
}

bool HintLine::FirstPlay(int level) {
  const std::string name = std::to_string(level);
  std::vector<std::string> hinted = user_.values().GetStringList(kHintedLevelsKey, {});
  if (std::find(hinted.begin(), hinted.end(), name) != hinted.end()) return false;
  hinted.push_back(name);
  user_.values().SetList(kHintedLevelsKey, hinted);
  // Kept at once: a level left half played was still played once.
  std::string error;
  if (!user_.Save(&error)) std::cerr << error << "\n";
  return true;
}

std::string HintLine::LineNow(platform::Engine& engine, HintDevice device) {
  game::GameManager* director = game::GameManager::instance.TryGet();
  if (!person_plays_ || !director) return {};
  if (director != director_.TryGet()) {
    // A new level play (a level started, restarted or reloaded).
    director_ = platform::Ref<game::GameManager>(director);
    steps_ = HintSteps();
    const bool enabled = live_.GetBool(kHintsKey, user_.values().GetBool(kHintsKey, true));
    hinting_ = enabled && FirstPlay(director->levelno);
  }
  if (!hinting_ || !live_.GetBool(kHintsKey, true)) return {};
  const HintStep step = steps_.Follow(game::FindNextGoal());
  // Behind a panel or an ad the player has other things to read.
  auto* nav = engine.TryService<platform::UINavigation>();
  const auto* input = engine.TryService<platform::Input>();
  if (!nav || !input || input->gameCovered() || !nav->AtTheControls()) return {};
  // Getting in takes a moment after the vehicle's trigger: the driving keys
  // are told once the player sits at the wheel, not while still walking.
  const platform::SceneObject* walker = director->Player.TryGet();
  if (step != HintStep::Walk && walker && walker->activeInHierarchy()) return {};
  return HintText(step, device, input->bindings(), VehicleName(*director), director->levelno);
}

std::optional<CanvasRect> HintLine::Paint(platform::Engine& engine, const platform::CanvasScaler& scaler,
                                          HintDevice device) {
  const std::string line = LineNow(engine, device);
  if (line.empty()) return std::nullopt;
  const glm::vec2 canvas = scaler.canvasSize();
  const std::vector<std::string> lines = platform::WrapText(line, kFont, kWidth);
  const float height = kFont * static_cast<float>(lines.size()) + 16.0f;
  const glm::vec2 top_left = scaler.ToWindow({(canvas.x - kWidth) * 0.5f - 10.0f, kBottom + height});
  const glm::vec2 bottom_right = scaler.ToWindow({(canvas.x + kWidth) * 0.5f + 10.0f, kBottom});
  ImDrawList& draw = *ImGui::GetBackgroundDrawList();
  draw.AddRectFilled(ImVec2(top_left.x, top_left.y), ImVec2(bottom_right.x, bottom_right.y), IM_COL32(20, 60, 25, 200),
                     8.0f);
  draw.AddRect(ImVec2(top_left.x, top_left.y), ImVec2(bottom_right.x, bottom_right.y), IM_COL32(255, 214, 90, 255),
               8.0f, 0, 2.0f);
  const float s = scaler.scale();
  float y = top_left.y + 8.0f * s;
  for (const std::string& text : lines) {
    const float width = platform::TextWidth(text, kFont) * s;
    AddUiText(draw, kFont * s, ImVec2((top_left.x + bottom_right.x - width) * 0.5f, y), IM_COL32(255, 255, 255, 255),
              text);
    y += kFont * s;
  }
  return CanvasRect{(canvas.x - kWidth) * 0.5f - 10.0f, kBottom, kWidth + 20.0f, height};
}

}  // namespace farmapp::window
