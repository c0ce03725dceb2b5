#include "app/autopilot/autopilot.h"

#include <algorithm>
#include <cmath>

#include "game/level/game_manager.h"
#include "game/menu/main_menu_manager.h"
#include "game/route/check_point.h"
#include "platform/input/input.h"
#include "platform/kits/kits.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "platform/ui/input_script.h"
#include "platform/ui/ui.h"

namespace farmapp {

namespace {

// A person takes a moment between two presses; panels need a frame to change.
constexpr double kPressGap = 0.35;
constexpr int kFingerId = 7;  // the joystick finger
constexpr float kCruise = 8.0f;
constexpr float kTurning = 4.0f;
constexpr float kSweepSpeed = 4.0f;
constexpr double kStuckSeconds = 3.0;
constexpr double kReverseSeconds = 1.6;

bool Live(const platform::Ref<platform::SceneObject>& object) { return object && object->activeInHierarchy(); }

// Signed angle from the nose to the target about the vertical axis, degrees; positive to the right.
float BearingDegrees(const platform::Transform& body, const glm::vec3& target) {
  const glm::vec3 f = body.forward();
  const glm::vec3 d = target - body.position();
  const float cross = f.z * d.x - f.x * d.z;
  const float dot = f.x * d.x + f.z * d.z;
  return glm::degrees(std::atan2(cross, dot));
}

float FlatDistance(const glm::vec3& a, const glm::vec3& b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

}  // namespace

Autopilot::Autopilot(platform::Engine& engine, AutopilotPlan plan) : engine_(engine), plan_(std::move(plan)) {
  engine_.AddSystem(this);
}

Autopilot::~Autopilot() { engine_.RemoveSystem(this); }

int Autopilot::current_level() const { return next_level_ < plan_.levels.size() ? plan_.levels[next_level_] : -1; }

void Autopilot::GiveUp(std::string reason) {
  if (gave_up_) return;
  gave_up_ = true;
  gave_up_reason_ = std::move(reason);
}

bool Autopilot::PressReady() const { return engine_.time().unscaledTime - last_press_real_ >= kPressGap; }

bool Autopilot::Press(const std::string& path) {
  if (!PressReady()) return false;
  last_press_real_ = engine_.time().unscaledTime;
  const platform::PressResult result = engine_.Service<platform::UISystem>().TryPressButton(path);
  if (result != platform::PressResult::Pressed) return false;
  platform::InputEvent event;
  event.kind = platform::InputEvent::Kind::Button;
  event.name = path;
  engine_.Service<platform::InputScript>().Record(std::move(event));
  return true;
}

void Autopilot::SetAxes(float throttle, float brake, float steer) {
  platform::Input& input = engine_.Service<platform::Input>();
  auto put = [&](const char* name, float value, float& last) {
    if (value == last) return;  // unchanged axes stay; recording them again would only add lines
    last = value;
    input.SetAxis(name, value);
    platform::InputEvent event;
    event.kind = platform::InputEvent::Kind::Axis;
    event.name = name;
    event.value = value;
    engine_.Service<platform::InputScript>().Record(std::move(event));
  };
  put("Throttle", throttle, throttle_);
  put("Brake", brake, brake_);
  put("Steer", steer, steer_);
}

void Autopilot::BeginFrame() {
  if (gave_up_ || (next_level_ >= plan_.levels.size() && !press_next_)) return;
  const std::string& name = engine_.ActiveScene().name();
  if (name != scene_) {
    if (scene_ == "SampleScene") press_next_ = false;  // "Next" took us on
    scene_ = name;
    scene_frame_ = 0;
    level_cached_ = false;
    finger_down_ = false;  // the joystick went with the old scene
    level_outcome_seen_ = false;
  }
  ++scene_frame_;
  if (scene_frame_ < 3) return;  // let the scene's first frames set it up
  if (name == "MainMenu") {
    InMenu();
  } else if (name == "CutScene") {
    InCutScene();
  } else if (name == "SampleScene") {
    InLevel();
  }
}

void Autopilot::InMenu() {
  auto& menu_ref = game::MainMenuManager::_instance;
  if (!menu_ref) return;
  game::MainMenuManager& menu = *menu_ref;
  const int level = plan_.levels[next_level_];
  const bool second_panel = level >= 12;
  if (Live(menu.loading)) return;  // the start control was pressed: the level is on its way
  if (!PressReady()) return;
  if (Live(menu.SelectionPanal)) {
    Press("MenuCanvas/SelectionPanal/Start");
    return;
  }
  const auto& wanted_panel = second_panel ? menu.LevelPanel2 : menu.LevelPanel1;
  const auto& other_panel = second_panel ? menu.LevelPanel1 : menu.LevelPanel2;
  if (Live(wanted_panel)) {
    const std::string path =
        std::string("MenuCanvas/") + (second_panel ? "LevelPanel2/" : "LevelPanel1/") + std::to_string(level);
    const platform::PressResult result = engine_.Service<platform::UISystem>().TryPressButton(path);
    last_press_real_ = engine_.time().unscaledTime;
    if (result == platform::PressResult::Pressed) {
      platform::InputEvent event;
      event.kind = platform::InputEvent::Kind::Button;
      event.name = path;
      engine_.Service<platform::InputScript>().Record(std::move(event));
    } else {
      GiveUp("level " + std::to_string(level) + " is locked (its button in the menu cannot be pressed)");
    }
    return;
  }
  if (Live(other_panel)) {
    Press(std::string("MenuCanvas/") + (second_panel ? "LevelPanel1/Back" : "LevelPanel2/Back"));
    return;
  }
  if (Live(menu.ModeSelection)) {
    Press(second_panel ? "MenuCanvas/ModeSelection/C1" : "MenuCanvas/ModeSelection/F1");
    return;
  }
  if (Live(menu.Quite)) {
    Press("MenuCanvas/Quite/No");
    return;
  }
  if (Live(menu.MainCanvas)) Press("MenuCanvas/MainCanvas/Play");
}

void Autopilot::InCutScene() {
  if (plan_.skip_cutscenes) Press("Skip");
}

void Autopilot::StartLevelCache() {
  game::GameManager& gm = *game::GameManager::instance;
  vehicle_ = gm.Vehicale.at(static_cast<size_t>(gm.vheno));
  car_ = vehicle_->GetComponent<platform::VehicleController>();
  joystick_ = {};
  if (auto* stick = engine_.FindObjectOfType<platform::FixedJoystick>(true)) {
    joystick_ = platform::Ref<platform::FixedJoystick>(stick);
    joystick_radius_ = stick->radius;
  }
  // The level's field: the array whose pieces hold live tiles.
  tiles_.clear();
  sweep_cursor_ = 0;
  sweep_ready_ = false;
  const bool east = gm.levelno <= 5;
  const std::vector<platform::Ref<platform::SceneObject>>& pieces = east ? gm.Field : gm.Field1;
  for (const auto& piece : pieces) {
    if (!piece || piece->transform().childCount() == 0) continue;
    platform::SceneObject& tile = piece->child(0);
    if (tile.activeSelf()) tiles_.emplace_back(&tile);
  }
  // Lane order: rows across the field by z, alternating direction along x.
  std::vector<std::pair<glm::vec3, platform::Ref<platform::SceneObject>>> placed;
  placed.reserve(tiles_.size());
  for (auto& t : tiles_) placed.emplace_back(t->transform().position(), t);
  std::sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) {
    if (std::fabs(a.first.z - b.first.z) > 0.5f) return a.first.z < b.first.z;
    return a.first.x < b.first.x;
  });
  tiles_.clear();
  size_t row_start = 0;
  int row = 0;
  for (size_t i = 0; i <= placed.size(); ++i) {
    if (i == placed.size() || std::fabs(placed[i].first.z - placed[row_start].first.z) > 0.5f) {
      std::vector<platform::Ref<platform::SceneObject>> lane;
      for (size_t k = row_start; k < i; ++k) lane.push_back(placed[k].second);
      if (row % 2 == 1) std::reverse(lane.begin(), lane.end());
      tiles_.insert(tiles_.end(), lane.begin(), lane.end());
      row_start = i;
      ++row;
    }
  }
  progress_time_ = engine_.time().time;
  progress_at_ = vehicle_->transform().position();
  reverse_until_ = -1.0;
  level_cached_ = true;
}

void Autopilot::ReleaseJoystick() {
  if (!finger_down_) return;
  finger_down_ = false;
  engine_.Service<platform::Input>().TouchUp(kFingerId);
  platform::InputEvent event;
  event.kind = platform::InputEvent::Kind::TouchUp;
  event.id = kFingerId;
  engine_.Service<platform::InputScript>().Record(std::move(event));
}

void Autopilot::Walk(const glm::vec3& target) {
  game::GameManager& gm = *game::GameManager::instance;
  if (!joystick_ || !joystick_->gameObject().activeInHierarchy()) return;
  const auto* rect = joystick_->gameObject().GetComponent<platform::UIRect>();
  if (!rect) return;
  const glm::vec4 r = rect->ScreenRect();
  joystick_centre_ = {r.x + 0.5f * r.z, r.y + 0.5f * r.w};
  // The stick moves the character along the camera's ground-plane axes.
  const platform::Transform& body = gm.Player->transform();
  glm::vec3 cam_forward{0.0f, 0.0f, 1.0f};
  if (gm.THpsCam && gm.THpsCam->activeInHierarchy()) cam_forward = gm.THpsCam->transform().forward();
  glm::vec2 f{cam_forward.x, cam_forward.z};
  if (glm::length(f) < 1e-3f) f = {0.0f, 1.0f};
  f = glm::normalize(f);
  const glm::vec2 right{f.y, -f.x};
  glm::vec2 d{target.x - body.position().x, target.z - body.position().z};
  if (glm::length(d) < 1e-3f) d = f;
  d = glm::normalize(d);
  const glm::vec2 stick{glm::dot(d, right), glm::dot(d, f)};
  // Rounded to whole pixels so the recording holds exactly what was touched.
  const glm::vec2 at = glm::round(joystick_centre_ + stick * (joystick_radius_ * 0.95f));
  platform::Input& input = engine_.Service<platform::Input>();
  platform::InputEvent event;
  event.id = kFingerId;
  event.position = at;
  if (!finger_down_) {
    // Press at the centre first: the stick takes the finger that pressed inside it.
    finger_down_ = true;
    finger_at_ = glm::round(joystick_centre_);
    input.TouchDown(kFingerId, finger_at_);
    event.kind = platform::InputEvent::Kind::TouchDown;
    event.position = finger_at_;
    engine_.Service<platform::InputScript>().Record(std::move(event));
    return;
  }
  if (at == finger_at_) return;
  finger_at_ = at;
  input.TouchMove(kFingerId, at);
  event.kind = platform::InputEvent::Kind::TouchMove;
  engine_.Service<platform::InputScript>().Record(std::move(event));
}

void Autopilot::Drive(const glm::vec3& target, float cruise) {
  const platform::Transform& body = vehicle_->transform();
  const double now = engine_.time().time;
  const auto* rigid = vehicle_->GetComponent<platform::Rigidbody>();
  const bool frozen = rigid && (rigid->isKinematic() || rigid->constraints() != platform::RigidbodyConstraints::None);
  if (frozen) {
    // Held at a gate while the officer inspects: wait with the brake on.
    SetAxes(0.0f, 0.0f, 0.0f);
    progress_time_ = now;
    progress_at_ = body.position();
    return;
  }
  if (now < reverse_until_) {
    SetAxes(0.0f, 1.0f, reverse_steer_);
    return;
  }
  const float bearing = BearingDegrees(body, target);
  const float distance = FlatDistance(body.position(), target);
  float wanted = std::fabs(bearing) > 25.0f ? kTurning : cruise;
  if (distance < 6.0f) wanted = std::min(wanted, kTurning);
  const float steer = glm::clamp(bearing / 25.0f, -1.0f, 1.0f);
  const float speed = car_ ? car_->speed() : 0.0f;
  const float throttle = speed < wanted ? 0.7f : 0.0f;
  const float brake = speed > wanted + 1.0f ? 0.6f : 0.0f;
  SetAxes(throttle, brake, steer);
  // No headway for a while: back off with the wheel turned away, then try again.
  if (FlatDistance(body.position(), progress_at_) > 2.0f) {
    progress_at_ = body.position();
    progress_time_ = now;
  } else if (now - progress_time_ > kStuckSeconds) {
    reverse_until_ = now + kReverseSeconds;
    reverse_steer_ = bearing > 0.0f ? -1.0f : 1.0f;
    progress_time_ = now + kReverseSeconds;
    progress_at_ = body.position();
  }
}

bool Autopilot::NextSweepTarget(glm::vec3& out) {
  while (sweep_cursor_ < tiles_.size() && !(tiles_[sweep_cursor_] && tiles_[sweep_cursor_]->activeSelf())) ++sweep_cursor_;
  if (sweep_cursor_ >= tiles_.size()) {
    // A tile passed by on the way may remain: start over from the first live one.
    sweep_cursor_ = 0;
    while (sweep_cursor_ < tiles_.size() && !(tiles_[sweep_cursor_] && tiles_[sweep_cursor_]->activeSelf())) ++sweep_cursor_;
    if (sweep_cursor_ >= tiles_.size()) return false;
  }
  out = tiles_[sweep_cursor_]->transform().position();
  // Aim a little ahead along the lane, so the tool passes over the tile instead of stopping on it.
  if (sweep_cursor_ + 2 < tiles_.size() && tiles_[sweep_cursor_ + 2]) {
    const glm::vec3 ahead = tiles_[sweep_cursor_ + 2]->transform().position();
    if (std::fabs(ahead.z - out.z) < 0.5f) out = ahead;
  }
  return true;
}

void Autopilot::Sweep() {
  glm::vec3 target;
  if (!NextSweepTarget(target)) {
    SetAxes(0.0f, 1.0f, 0.0f);  // the field is done: wait for the level to complete
    return;
  }
  Drive(target, kSweepSpeed);
}

void Autopilot::InLevel() {
  auto& gm_ref = game::GameManager::instance;
  if (!gm_ref) return;
  game::GameManager& gm = *gm_ref;
  if (!level_cached_) StartLevelCache();

  if (Live(gm.LevelCompPanal) || Live(gm.LevelFailedPanal)) {
    ReleaseJoystick();
    SetAxes(0.0f, 0.0f, 0.0f);
    if (!level_outcome_seen_) {
      level_outcome_seen_ = true;
      if (Live(gm.LevelFailedPanal)) {
        GiveUp("level " + std::to_string(plan_.levels[next_level_]) + " failed");
        return;
      }
      ++next_level_;
      // A campaign goes on through "Next", after its last level too (back to the menu); a single level ends here.
      press_next_ = plan_.levels.size() > 1;
      last_press_real_ = engine_.time().unscaledTime;  // a look at the panel before "Next"
    }
    if (press_next_) Press("Next");
    return;
  }
  if (Live(gm.LevelPausePanal)) {
    Press("Resume");
    return;
  }
  if (Live(gm.InstructionPanal)) {
    Press("Skip");
    return;
  }
  if (!game::CheckPoint::inst) return;
  if (Live(gm.Player)) {
    Walk(game::CheckPoint::inst->trans->position());
    return;
  }
  ReleaseJoystick();
  if (!Live(vehicle_)) return;
  // Sweeping starts once the route has nothing more to show (its arrow is hidden) and the field has tiles left.
  const auto& arrow = game::CheckPoint::inst->arrow;
  bool route_done = false;
  if (arrow && arrow->childCount() > 0) {
    const auto* model = arrow->child(0).gameObject().GetComponent<platform::MeshRenderer>();
    route_done = model && !model->enabled();
  }
  if (route_done && !tiles_.empty()) {
    Sweep();
    return;
  }
  Drive(game::CheckPoint::inst->trans->position(), kCruise);
}

}  // namespace farmapp
