#include "app/window/settings_screen.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "app/render/graphics_quality.h"
#include "app/render/render_scale.h"
#include "app/session/language_choice.h"
#include "app/tools/arrow_place.h"
#include "app/tools/settings_rows.h"
#include "app/window/assist_settings.h"
#include "app/window/hint_line.h"
#include "app/window/hud_device.h"
#include "app/window/keyboard_input.h"
#include "app/window/minimap.h"
#include "app/window/rumble_cues.h"
#include "app/window/subtitle_box.h"
#include "app/window/ui_fonts.h"
#include "game/audio/subtitles.h"
#include "platform/audio/sdl_audio_backend.h"
#include "platform/core/trig.h"
#include "platform/engine.h"
#include "platform/input/input.h"
#include "platform/settings/user_settings.h"
#include "platform/ui/translation.h"
#include "platform/ui/ui.h"

namespace trig = platform::trig;

namespace farmapp::window {

namespace {

static_assert(kSettingsRowFont == static_cast<float>(UiFonts::kWidgetSize),
              "the rows are measured at the size the toolkit draws them");

// Where the check of the screens' layout looks for it.
constexpr glm::vec4 kGearRect = kSettingsGearRect;

// A path that finds nothing counts as inactive, so asking for a canvas of another scene is
// harmless.
bool ActiveByPath(platform::Engine& engine, const char* path) {
  const platform::SceneObject* o = engine.FindByPath(path);
  return o && o->activeInHierarchy();
}

void DrawGear(ImDrawList& draw, ImVec2 centre, float radius, ImU32 ink, ImU32 hole) {
  constexpr int kTeeth = 8;
  for (int i = 0; i < kTeeth; ++i) {
    const float a = static_cast<float>(i) * 6.2831853f / kTeeth;
    const ImVec2 dir(trig::Cos(a), trig::Sin(a));
    // Each tooth is a thick line from half the radius to the full one, 45 degrees from the next.
    // The disc drawn after them reaches 0.72 of the radius and hides their inner ends; the hole is
    // the background's colour painted on top, so the order of the three matters.
    draw.AddLine(ImVec2(centre.x + dir.x * radius * 0.5f, centre.y + dir.y * radius * 0.5f),
                 ImVec2(centre.x + dir.x * radius, centre.y + dir.y * radius), ink, radius * 0.38f);
  }
  draw.AddCircleFilled(centre, radius * 0.72f, ink, 24);
  draw.AddCircleFilled(centre, radius * 0.3f, hole, 16);
}

std::string PrimaryKeyText(const platform::Bindings& bindings, platform::Action action) {
  const std::vector<platform::Key>& bound = bindings.keys(action);
  return bound.empty() ? platform::Tr("(none)") : platform::ShownKeyName(bound[platform::Bindings::kPrimary]);
}

// The secondary key, with any further keys the file gave the action.
std::string SecondaryKeysText(const platform::Bindings& bindings, platform::Action action) {
  const std::vector<platform::Key>& bound = bindings.keys(action);
  std::string text;
  for (size_t i = platform::Bindings::kSecondary; i < bound.size(); ++i)
    text += (text.empty() ? "" : ", ") + platform::ShownKeyName(bound[i]);
  return text.empty() ? platform::Tr("(none)") : text;
}

// The question before a key that would do two things, in the language in
// use: "P is also Pause / resume: swap?".
std::string ClashQuestion(platform::Key key, const std::vector<platform::Action>& clashes) {
  std::string actions;
  for (size_t i = 0; i < clashes.size(); ++i) {
    const std::string name = platform::Tr(platform::Bindings::Label(clashes[i]));
    if (i == 0) {
      actions = name;
    } else if (i + 1 == clashes.size()) {
      actions = platform::Fill(platform::Tr("%s and %s"), {actions, name});
    } else {
      actions += ", " + name;
    }
  }
  return platform::Fill(platform::Tr("%s is also %s: swap?"), {platform::ShownKeyName(key), actions});
}

// A widget's label: beside it while it fits the row (returned as the
// widget's label), else drawn on the line above it (the widget gets only
// the label's id), so a long label or a large text never runs off the screen.
std::string Labelled(const std::string& label) {
  const float beside =
      ImGui::CalcItemWidth() + ImGui::GetStyle().ItemInnerSpacing.x + ImGui::CalcTextSize(label.c_str()).x;
  if (beside <= ImGui::GetContentRegionAvail().x) return label;
  ImGui::TextUnformatted(label.c_str());
  return "##" + label;
}

// The touch controls on screen (drawn whole or compact, they take presses
// whole), which the subtitle keeps clear of.
std::vector<glm::vec4> TouchControlRects(platform::Engine& engine) {
  std::vector<glm::vec4> rects;
  auto* ui = engine.TryService<platform::UISystem>();
  if (!ui) return rects;
  for (platform::UIRect* rect : ui->DrawOrder()) {
    if (IsTouchControl(rect->sceneObject())) rects.push_back(rect->ScreenRect());
  }
  return rects;
}

}  // namespace

// The window may be null; Apply then leaves full screen alone.
SettingsScreen::SettingsScreen(platform::Engine& engine, platform::UserSettings& user, platform::Settings& live,
                               SDL_Window* window)
    : engine_(engine), user_(user), live_(live), window_(window) {}

// The live value must be written before Apply, which reads its values back from there. This runs
// for every step of a dragged slider, so it only marks the change and leaves writing the file to
// Close.
template <class T>
void SettingsScreen::Set(const char* key, T value) {
  live_.Set(key, value);
  user_.values().Set(key, value);
  changed_ = true;
  Apply();
}

void SettingsScreen::Apply() {
  if (auto* sound = dynamic_cast<platform::SdlAudioBackend*>(engine_.TryService<platform::AudioBackend>())) {
    platform::SoundVolumes volumes;
    volumes.music = static_cast<float>(live_.GetNumber(kMusicVolumeKey, 1.0));
    volumes.speech = static_cast<float>(live_.GetNumber(kSpeechVolumeKey, 1.0));
    volumes.effects = static_cast<float>(live_.GetNumber(kEffectsVolumeKey, 1.0));
    sound->SetVolumes(volumes);
  }
  if (window_) {
    const bool want = live_.GetBool(kFullScreenKey, false);
    const bool is = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (want != is) SDL_SetWindowFullscreen(window_, want ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  }
}

void SettingsScreen::UseLanguage(const std::string& locale_dir) {
  locale_dir_ = locale_dir;
  if (std::string warning = UseLanguageFrom(live_, locale_dir_); !warning.empty()) message_ = std::move(warning);
}

bool SettingsScreen::GearShows() const {
  // The menu's first screen, and the pause panel of a level.
  return ActiveByPath(engine_, "MenuCanvas/MainCanvas") || ActiveByPath(engine_, "Canvas/LevelPausePanal");
}

// Returns whether the screen is open after this call. A click on the gear already gives true,
// though the screen itself is first painted by the next call.
bool SettingsScreen::Paint(const platform::CanvasScaler& scaler) {
  if (open_) {
    PaintScreen(scaler);
  } else if (GearShows()) {
    PaintGear(scaler);
  }
  return open_;
}

void SettingsScreen::PaintGear(const platform::CanvasScaler& scaler) {
  // Reference coordinates grow upwards, so the window's top-left corner comes from the rectangle's
  // upper edge, 520 + 76 = 596.
  const glm::vec2 lo = scaler.ToWindow({kGearRect.x, kGearRect.y + kGearRect.w});
  const glm::vec2 size = glm::vec2(kGearRect.z, kGearRect.w) * scaler.scale();
  ImGui::SetNextWindowPos(ImVec2(lo.x, lo.y));
  ImGui::SetNextWindowSize(ImVec2(size.x, size.y));
  // Without padding the button starts in the window's corner and covers the whole gear square.
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
  ImGui::Begin("##settings_gear", nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                   ImGuiWindowFlags_NoBackground);
  if (ImGui::InvisibleButton("Settings", ImVec2(size.x, size.y))) open_ = true;
  // Asks about the item submitted last, so it has to come straight after the button.
  const bool hovered = ImGui::IsItemHovered();
  ImDrawList& draw = *ImGui::GetWindowDrawList();
  const ImVec2 a(lo.x, lo.y), b(lo.x + size.x, lo.y + size.y);
  draw.AddRectFilled(a, b, hovered ? IM_COL32(250, 200, 70, 255) : IM_COL32(242, 191, 51, 255), 6.0f);
  draw.AddRect(a, b, IM_COL32(255, 255, 255, 160), 6.0f, 0, 2.0f);
  DrawGear(draw, ImVec2((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f), size.x * 0.36f, IM_COL32(30, 30, 30, 255),
           IM_COL32(242, 191, 51, 255));
  ImGui::End();
  ImGui::PopStyleVar();
}

void SettingsScreen::PaintScreen(const platform::CanvasScaler& scaler) {
  const glm::vec2 window = scaler.window();
  const float s = scaler.scale();
  // The text at the player's size; the screen grows with it up to the
  // window, less a margin, and what does not fit then scrolls.
  const float text_scale = TextScale();
  const float margin = 10.0f * s;
  ImGui::SetNextWindowPos(ImVec2(window.x * 0.5f, window.y * 0.5f), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
  // A fixed size: a window that sizes itself is hidden on its first frame,
  // and fast-forward may draw only that one.
  ImGui::SetNextWindowSize(ImVec2(std::min(760.0f * s * text_scale, window.x - 2.0f * margin),
                                  std::min(640.0f * s * text_scale, window.y - 2.0f * margin)));
  ImGui::SetNextWindowBgAlpha(0.95f);
  const WidgetFont font(static_cast<float>(UiFonts::kWidgetSize) * std::max(0.5f, s) * text_scale);
  // The title is the first line of the screen's own text, so it takes the text size as the rows do.
  ImGui::Begin("###settings", nullptr,
               ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoMove |
                   ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoTitleBar);
  font.ScaleWindow();
  // A finger's controls: every frame (and so every slider, box, list and
  // button) padded to the finger's height on a small screen.
  finger_ = SettingsFingerSize(window, PixelsPerWindowUnit(window.x));
  drawn_controls_.clear();
  const ImVec2 padding = ImGui::GetStyle().FramePadding;
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding,
                      ImVec2(padding.x, std::max(padding.y, (finger_ - ImGui::GetFontSize()) * 0.5f)));
  ImGui::TextUnformatted(platform::Tr("Settings").c_str());
  ImGui::Separator();
  // Every row scrolls in what is left above the closing row, so Done is
  // always in reach, however many rows and however large the text.
  const ImGuiStyle& style = ImGui::GetStyle();
  const float footer = ImGui::GetFrameHeightWithSpacing() + style.ItemSpacing.y +
                       (user_.damaged() ? 2.0f * ImGui::GetTextLineHeightWithSpacing() : 0.0f);
  ImGui::BeginChild("##rows", ImVec2(0, -footer), false);
  ImGui::PushItemWidth(std::min(360.0f * s * text_scale, ImGui::GetContentRegionAvail().x * 0.5f));

  PaintSoundRows();
  PaintTextSize();
  PaintLanguage();
  bool hints = live_.GetBool(kHintsKey, true);
  if (Noted(ImGui::Checkbox(platform::Tr("Hints (a level's first play)").c_str(), &hints))) Set(kHintsKey, hints);
  PaintMinimapTurn();
  PaintDisplayRows();
  PaintRenderScale();
  PaintAssists();
  PaintControls(s * text_scale);

  ImGui::PopItemWidth();
  ImGui::EndChild();
  PaintClosingRow();
  ImGui::PopStyleVar();
  ImGui::End();
}

// The volumes and the subtitles.
void SettingsScreen::PaintSoundRows() {
  float music = static_cast<float>(live_.GetNumber(kMusicVolumeKey, 1.0));
  if (Noted(ImGui::SliderFloat(Labelled(platform::Tr("Music volume")).c_str(), &music, 0.0f, 1.0f, "%.2f")))
    Set(kMusicVolumeKey, platform::Settings::NumberAsTyped(music));
  float speech = static_cast<float>(live_.GetNumber(kSpeechVolumeKey, 1.0));
  if (Noted(ImGui::SliderFloat(Labelled(platform::Tr("Speech volume")).c_str(), &speech, 0.0f, 1.0f, "%.2f"))) {
    Set(kSpeechVolumeKey, platform::Settings::NumberAsTyped(speech));
  }
  float effects = static_cast<float>(live_.GetNumber(kEffectsVolumeKey, 1.0));
  if (Noted(ImGui::SliderFloat(Labelled(platform::Tr("Effects volume")).c_str(), &effects, 0.0f, 1.0f, "%.2f"))) {
    Set(kEffectsVolumeKey, platform::Settings::NumberAsTyped(effects));
  }
  bool subtitles = live_.GetBool(kSubtitlesKey, true);
  if (Noted(ImGui::Checkbox(platform::Tr("Subtitles").c_str(), &subtitles))) Set(kSubtitlesKey, subtitles);
}

// Full screen and the graphics quality.
void SettingsScreen::PaintDisplayRows() {
  bool full_screen = live_.GetBool(kFullScreenKey, false);
  if (Noted(ImGui::Checkbox(platform::Tr("Full screen").c_str(), &full_screen))) Set(kFullScreenKey, full_screen);
  const std::string quality_names[] = {platform::Tr("low (no shadows)"), platform::Tr("high")};
  const char* qualities[] = {quality_names[0].c_str(), quality_names[1].c_str()};
  int quality = GraphicsQualityFrom(live_) == GraphicsQuality::Low ? 0 : 1;
  if (Noted(ImGui::Combo(Labelled(platform::Tr("Graphics quality")).c_str(), &quality, qualities, 2))) {
    Set(std::string(kGraphicsQualityKey).c_str(),
        std::string(GraphicsQualityName(quality == 0 ? GraphicsQuality::Low : GraphicsQuality::High)));
    quality_changed_ = true;
  }
}

// Below the rows, always in reach: a damaged file's note and Done (or Escape).
void SettingsScreen::PaintClosingRow() {
  ImGui::Separator();
  if (user_.damaged())
    ImGui::TextWrapped("%s",
                       platform::Tr("Your settings file is damaged; it is kept aside when these are saved.").c_str());
  const bool escape = ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape)) && rebinding_ < 0 && !escape_taken_;
  escape_taken_ = false;
  if (RowButton(platform::Tr("Done").c_str(), false) || escape) Close();
}

// Whether the minimap turns with the vehicle (ahead up) or keeps north up.
void SettingsScreen::PaintMinimapTurn() {
  const std::string names[] = {platform::Tr("turns with the vehicle"), platform::Tr("north up")};
  const char* shown[] = {names[0].c_str(), names[1].c_str()};
  int chosen = live_.GetBool(kMinimapNorthUpKey, false) ? 1 : 0;
  if (Noted(ImGui::Combo(Labelled(platform::Tr("Minimap")).c_str(), &chosen, shown, 2)))
    Set(kMinimapNorthUpKey, chosen == 1);
}

float SettingsScreen::PixelsPerWindowUnit(float drawable_width) const {
  int width = 0, height = 0;
  if (window_) SDL_GetWindowSize(window_, &width, &height);
  return width > 0 ? std::max(1.0f, drawable_width / static_cast<float>(width)) : 1.0f;
}

bool SettingsScreen::Noted(bool pressed) {
  const ImVec2 size = ImGui::GetItemRectSize();
  drawn_controls_.emplace_back(size.x, size.y);
  return pressed;
}

// The rows' buttons are small (a line of text tall) for a mouse; for a
// finger every button is a frame at least the finger's size each way.
bool SettingsScreen::RowButton(const char* label, bool small) {
  if (finger_ > 0.0f) {
    const float natural = ImGui::CalcTextSize(label, nullptr, true).x + 2.0f * ImGui::GetStyle().FramePadding.x;
    return Noted(ImGui::Button(label, ImVec2(std::max(natural, finger_), 0.0f)));
  }
  return Noted(small ? ImGui::SmallButton(label) : ImGui::Button(label));
}

// The scene's share of the window's resolution; the UI keeps all of it.
void SettingsScreen::PaintRenderScale() {
  const std::string auto_name = platform::Tr("auto");
  const char* shown[] = {auto_name.c_str(), "100 %", "75 %", "50 %"};
  const RenderScaleChoice choices[] = {RenderScaleChoice::Auto, RenderScaleChoice::Full,
                                       RenderScaleChoice::ThreeQuarters, RenderScaleChoice::Half};
  int chosen = static_cast<int>(std::find(std::begin(choices), std::end(choices), RenderScaleFrom(live_)) - choices);
  if (Noted(ImGui::Combo(Labelled(platform::Tr("Render scale")).c_str(), &chosen, shown, 4))) {
    Set(std::string(kRenderScaleKey).c_str(), std::string(RenderScaleName(choices[chosen])));
    quality_changed_ = true;  // read again with the quality
  }
}

// Driving assists: how the drive controls are made, never what a level asks.
void SettingsScreen::PaintAssists() {
  bool hold_free = live_.GetBool(kHoldFreeDrivingKey, false);
  if (Noted(ImGui::Checkbox(platform::Tr("Hold-free driving").c_str(), &hold_free)))
    Set(kHoldFreeDrivingKey, hold_free);
  ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
  ImGui::TextWrapped("%s", platform::Tr("Tap the throttle to drive on, tap it again to stop; tap the brake twice at a "
                                        "standstill to reverse, once more to stop.")
                               .c_str());
  ImGui::PopStyleColor();
  int steering = static_cast<int>(std::lround(DriveAssistsFrom(live_).steering * 100.0f));
  if (Noted(ImGui::SliderInt(Labelled(platform::Tr("Steering sensitivity")).c_str(), &steering, kLeastSteeringPercent,
                             kMostSteeringPercent, "%d %%"))) {
    Set(kSteeringPercentKey, static_cast<double>(steering));
  }
}

// The gamepad's dead zone and rumble.
void SettingsScreen::PaintGamepadRows() {
  platform::Bindings& bindings = engine_.Service<platform::Input>().bindings();
  float dead_zone = bindings.deadZone();
  if (Noted(ImGui::SliderFloat(Labelled(platform::Tr("Gamepad dead zone")).c_str(), &dead_zone, 0.0f,
                               platform::Bindings::kMostDeadZone, "%.2f"))) {
    bindings.SetDeadZone(dead_zone);
    SaveBindings();
  }
  float rumble = static_cast<float>(live_.GetNumberIn(kRumbleKey, kDefaultRumble, 0.0, 1.0));
  if (Noted(ImGui::SliderFloat(Labelled(platform::Tr("Gamepad rumble (0 = off)")).c_str(), &rumble, 0.0f, 1.0f,
                               "%.2f"))) {
    Set(kRumbleKey, platform::Settings::NumberAsTyped(rumble));
  }
}

void SettingsScreen::PaintControls(float scale) {
  platform::Bindings& bindings = engine_.Service<platform::Input>().bindings();
  PaintGamepadRows();
  if (pending_swap_) {
    PaintPendingSwap();
  } else {
    ImGui::TextUnformatted(platform::Tr(rebinding_ >= 0
                                            ? platform::N_("Press the new key (Escape keeps the old one)")
                                            : platform::N_("Keys (two an action): press one, then the new key"))
                               .c_str());
  }
  // The three columns while they fit the screen's width; else each action's
  // name on a line of its own, its keys and Clear on the line below.
  const ImGuiStyle& style = ImGui::GetStyle();
  const bool columns =
      kSettingsButtonColumn * scale +
          std::max(finger_, ImGui::CalcTextSize(platform::Tr("Clear").c_str()).x + 2.0f * style.FramePadding.x) <=
      ImGui::GetContentRegionAvail().x;
  // Every row starts at the list's left edge (a row without a Clear leaves
  // the cursor in the Clear column).
  const float left = ImGui::GetCursorPosX();
  for (platform::Action action : platform::Bindings::AllActions()) {
    const int index = static_cast<int>(action);
    ImGui::PushID(index);
    // A row whose keys run longer than their column (a language's longer
    // key names) is stacked too, or its keys would run under its Clear.
    if (!columns || KeyButtonsWidth(action) > (kSettingsButtonColumn - kSettingsKeysColumn) * scale) {
      PaintStackedKeyRow(action);
      ImGui::PopID();
      continue;
    }
    const float top = ImGui::GetCursorPosY();
    const float line = ImGui::GetTextLineHeight();
    // The name's lines wrapped as the layout check measures them; the keys
    // column holds the primary and the secondary key, each its own button.
    const std::vector<std::string> name_lines = SettingsNameLines(platform::Bindings::Label(action));
    for (size_t i = 0; i < name_lines.size(); ++i) {
      ImGui::SetCursorPos(ImVec2(left, top + static_cast<float>(i) * line));
      ImGui::TextUnformatted(name_lines[i].c_str());
    }
    ImGui::SetCursorPos(ImVec2(left + kSettingsKeysColumn * scale, top));
    PaintKeyButtons(action);
    ImGui::SetCursorPos(ImVec2(left + kSettingsButtonColumn * scale, top));
    if (bindings.keys(action).size() > platform::Bindings::kSecondary && RowButton(platform::Tr("Clear").c_str())) {
      bindings.ClearSecondary(action);
      SaveBindings();
    }
    const size_t lines = std::max<size_t>(1, name_lines.size());
    // A finger's buttons stand taller than a line of text: the next row starts below them.
    const float row = std::max(static_cast<float>(lines) * line, finger_ > 0.0f ? ImGui::GetFrameHeight() : 0.0f);
    ImGui::SetCursorPos(ImVec2(left, top + row + ImGui::GetStyle().ItemSpacing.y));
    ImGui::PopID();
  }
}

void SettingsScreen::PaintStackedKeyRow(platform::Action action) {
  ImGui::TextWrapped("%s", platform::Tr(platform::Bindings::Label(action)).c_str());
  ImGui::Indent();
  PaintKeyButtons(action);
  platform::Bindings& bindings = engine_.Service<platform::Input>().bindings();
  if (bindings.keys(action).size() > platform::Bindings::kSecondary) {
    ImGui::SameLine();
    if (RowButton(platform::Tr("Clear").c_str())) {
      bindings.ClearSecondary(action);
      SaveBindings();
    }
  }
  ImGui::Unindent();
}

// The action, its primary key and its secondary (with any further keys the
// file gave it), each with its own Change; Clear leaves the primary alone.
float SettingsScreen::KeyButtonsWidth(platform::Action action) const {
  const platform::Bindings& bindings = engine_.Service<platform::Input>().bindings();
  const ImGuiStyle& style = ImGui::GetStyle();
  // As RowButton sizes them: the label and its padding, at least a finger wide.
  auto button = [&](const std::string& text) {
    return std::max(ImGui::CalcTextSize(text.c_str()).x + 2.0f * style.FramePadding.x, finger_);
  };
  return button(PrimaryKeyText(bindings, action)) + style.ItemSpacing.x + button(SecondaryKeysText(bindings, action)) +
         style.ItemSpacing.x;
}

void SettingsScreen::PaintKeyButtons(platform::Action action) {
  const platform::Bindings& bindings = engine_.Service<platform::Input>().bindings();
  const int index = static_cast<int>(action);
  auto waiting = [&](size_t slot) { return rebinding_ == index && rebinding_slot_ == slot; };
  // Each key is its own button: pressed, the screen waits for the new one.
  auto key_button = [&](size_t slot, const std::string& text) {
    const std::string shown = (waiting(slot) ? std::string("...") : text) + "##slot" + std::to_string(slot);
    if (!RowButton(shown.c_str())) return;
    rebinding_ = index;
    rebinding_slot_ = slot;
    pending_swap_.reset();
  };
  key_button(platform::Bindings::kPrimary, PrimaryKeyText(bindings, action));
  ImGui::SameLine();
  key_button(platform::Bindings::kSecondary, SecondaryKeysText(bindings, action));
}

void SettingsScreen::PaintPendingSwap() {
  PendingSwap& swap = *pending_swap_;
  if (swap.refused) {
    ImGui::TextUnformatted(platform::Tr("That key is the other action's only one: choose another").c_str());
    ImGui::SameLine();
    if (RowButton(platform::Tr("OK").c_str())) pending_swap_.reset();
    return;
  }
  ImGui::TextUnformatted(swap.question.c_str());
  ImGui::SameLine();
  if (RowButton(platform::Tr("Swap").c_str())) {
    platform::Bindings& bindings = engine_.Service<platform::Input>().bindings();
    if (bindings.BindSwapping(swap.action, swap.slot, swap.key)) {
      SaveBindings();
      pending_swap_.reset();
    } else {
      swap.refused = true;
    }
    return;
  }
  ImGui::SameLine();
  if (RowButton(platform::Tr("Cancel").c_str())) pending_swap_.reset();
}

bool SettingsScreen::TakeKey(const SDL_Event& event) {
  if (!open_ || rebinding_ < 0 || event.type != SDL_KEYDOWN || event.key.repeat) return false;
  platform::Key key;
  if (!KeyForScancode(event.key.keysym.scancode, key)) return true;  // a key the game has no name for
  escape_taken_ = key == platform::Key::Escape;
  if (!escape_taken_) Rebind(static_cast<platform::Action>(rebinding_), rebinding_slot_, key);
  rebinding_ = -1;
  return true;
}

// A key no action needed at the same moment holds is bound at once; one
// that would do two things waits for the player's answer.
void SettingsScreen::Rebind(platform::Action action, size_t slot, platform::Key key) {
  platform::Bindings& bindings = engine_.Service<platform::Input>().bindings();
  const std::vector<platform::Action> clashes = bindings.Clashes(action, key);
  if (clashes.empty()) {
    bindings.BindAt(action, slot, key);
    SaveBindings();
    return;
  }
  pending_swap_ = PendingSwap{action, slot, key, ClashQuestion(key, clashes)};
}

// Reading clears the flag, so one change is reported once.
bool SettingsScreen::TakeQualityChange() {
  const bool changed = quality_changed_;
  quality_changed_ = false;
  return changed;
}

// The whole table goes into the run's settings and the player's file, as
// the game reads it back: `controls.<action>` lists and the dead zone.
void SettingsScreen::SaveBindings() {
  const platform::Bindings& bindings = engine_.Service<platform::Input>().bindings();
  bindings.Save(live_);
  bindings.Save(user_.values());
  changed_ = true;
}

// Closing without a change writes no file.
void SettingsScreen::Close() {
  open_ = false;
  if (!changed_) return;
  changed_ = false;
  std::string error, note;
  if (!user_.Save(&error, &note)) message_ = error;
  if (!note.empty()) message_ = note;
}

std::string SettingsScreen::TakeMessage() { return std::exchange(message_, std::string()); }

void SettingsScreen::PaintSubtitle(const platform::CanvasScaler& scaler, bool look_now, float bottom_taken) {
  if (!live_.GetBool(kSubtitlesKey, true)) return;
  // Finding the playing voice looks through the whole scene, so it is done a
  // few times a second, not every frame; a line shows at most that late.
  if (subtitle_wait_-- <= 0 || look_now) {
    const game::Subtitle now = game::CurrentSubtitle(engine_);
    subtitle_speaker_ = platform::Tr(now.speaker);
    subtitle_ = platform::Tr(now.line);
    subtitle_wait_ = kFramesBetweenSubtitleLooks;
  }
  if (subtitle_.empty()) return;
  std::vector<glm::vec4> keep_clear = TouchControlRects(engine_);
  if (bottom_taken > 0.0f) keep_clear.push_back({0.0f, 0.0f, scaler.canvasSize().x, bottom_taken / scaler.scale()});
  const SubtitleBox laid = LayOutSubtitle(subtitle_speaker_, subtitle_, TextScale(), scaler.canvasSize(), keep_clear);
  const glm::vec4& r = laid.box;
  const glm::vec2 top_left = scaler.ToWindow({r.x, r.y + r.w});
  const glm::vec2 bottom_right = scaler.ToWindow({r.x + r.z, r.y});
  ImDrawList& draw = *ImGui::GetBackgroundDrawList();
  const float s = scaler.scale();
  draw.AddRectFilled(ImVec2(top_left.x, top_left.y), ImVec2(bottom_right.x, bottom_right.y), IM_COL32(0, 0, 0, 190),
                     6.0f * s);
  const float size = laid.font * s;
  float y = top_left.y + (r.w - laid.font * static_cast<float>(laid.lines.size())) * 0.5f * s;
  for (size_t i = 0; i < laid.lines.size(); ++i) {
    const std::string& text = laid.lines[i];
    float x = (top_left.x + bottom_right.x - platform::TextWidth(text, laid.font) * s) * 0.5f;
    std::string_view rest = text;
    if (i == 0 && laid.name_length > 0 && laid.name_length <= text.size()) {
      // The speaker's name in the HUD's warm yellow, the line in white.
      const std::string_view name = rest.substr(0, laid.name_length);
      AddUiText(draw, size, ImVec2(x, y), IM_COL32(255, 214, 90, 255), name);
      x += platform::TextWidth(name, laid.font) * s;
      rest.remove_prefix(laid.name_length);
    }
    AddUiText(draw, size, ImVec2(x, y), IM_COL32(255, 255, 255, 255), rest);
    y += size;
  }
}

// Text size: three steps, as a row of choices (each screen is checked to
// fit at every one of them).
void SettingsScreen::PaintTextSize() {
  const int now = static_cast<int>(live_.GetNumber(kTextSizeKey, 100.0));
  ImGui::AlignTextToFramePadding();
  ImGui::TextUnformatted(platform::Tr("Text size").c_str());
  for (int percent : {100, 150, 200}) {
    ImGui::SameLine();
    const std::string label = std::to_string(percent) + " %";
    if (Noted(ImGui::RadioButton(label.c_str(), now == percent))) Set(kTextSizeKey, static_cast<double>(percent));
  }
}

// Each language by its own name; a choice takes effect at once.
void SettingsScreen::PaintLanguage() {
  const std::vector<LanguageChoice>& choices = LanguageChoices();
  const std::string now = live_.GetString(kLanguageKey, "system");
  std::vector<std::string> names;
  std::vector<const char*> shown;
  int chosen = 0;
  for (size_t i = 0; i < choices.size(); ++i) {
    names.push_back(platform::Tr(choices[i].name));
    if (now == choices[i].setting) chosen = static_cast<int>(i);
  }
  for (const std::string& name : names) shown.push_back(name.c_str());
  if (Noted(ImGui::Combo(platform::Tr("Language").c_str(), &chosen, shown.data(), static_cast<int>(shown.size())))) {
    Set(kLanguageKey, std::string(choices[static_cast<size_t>(chosen)].setting));
    UseLanguage(locale_dir_);
  }
}

float SettingsFingerSize(glm::vec2 window, float pixels_per_unit) {
  const float ppu = std::max(pixels_per_unit, 0.01f);
  const glm::vec2 units = window / ppu;
  return std::min(units.x, units.y) < kSmallScreenSide ? kFingerSize * ppu : 0.0f;
}

float TextScaleFrom(const platform::Settings& settings) {
  return std::clamp(static_cast<float>(settings.GetNumber(kTextSizeKey, 100.0)), 100.0f, 200.0f) / 100.0f;
}

float SettingsScreen::TextScale() const { return TextScaleFrom(live_); }

}  // namespace farmapp::window
