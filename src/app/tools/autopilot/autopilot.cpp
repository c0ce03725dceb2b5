#include "app/tools/autopilot/autopilot.h"

#include <algorithm>
#include <cmath>

#include "app/tools/autopilot/bearing.h"
#include "game/level/game_manager.h"
#include "game/menu/main_menu_manager.h"
#include "game/route/check_point.h"
#include "game/shared/level_rules.h"
#include "platform/ads/ad_screen.h"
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
constexpr int kFingerId = 7;   // the joystick finger
constexpr int kTapFinger = 3;  // the finger that taps buttons
constexpr float kCruise = 8.0f;
constexpr float kTurning = 4.0f;
constexpr float kSweepSpeed = 7.0f;
constexpr float kBackingSpeed = 3.5f;  // metres per second
// A lane's end: swing out for at most this long, until the target is this
// far round behind.
constexpr double kSwingSeconds = 3.2;
constexpr float kSwungOutDegrees = 158.0f;
constexpr double kStuckSeconds = 3.0;
constexpr double kReverseSeconds = 1.6;

bool Live(const platform::Ref<platform::SceneObject>& object) { return object && object->activeInHierarchy(); }

float FlatDistance(const glm::vec3& a, const glm::vec3& b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

// The pieces of the field the level works, by the level's rules; none for a
// level that works no field (or whose setup stopped at a bad level index).
const std::vector<platform::Ref<platform::SceneObject>>& WorkedField(const game::GameManager& gm) {
  static const std::vector<platform::Ref<platform::SceneObject>> kNoField;
  if (gm.levelno < 0 || gm.levelno >= game::kLevelCount) return kNoField;
  const game::LevelRules& rules = game::RulesOf(gm.levelno);
  if (!rules.works_field()) return kNoField;
  return rules.field == game::FieldArray::Field1 ? gm.Field1 : gm.Field;
}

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

bool Autopilot::PressReady() const {
  // A player cannot reach the game's buttons under a full-screen ad or the
  // consent form; the front end's player answers those first.
  if (const auto* ads = engine_.TryService<platform::ads::AdScreen>();
      ads && (ads->OpenFullScreenAd() || ads->OpenConsentForm())) {
    return false;
  }
  return engine_.time().unscaledTime - last_press_real_ >= kPressGap;
}

// The UI is dispatched before the autopilot's turn in the frame; a finger
// that went down or up is handed to it again at once, so it reaches the UI
// in this frame, as the same event replayed from the recording does.
void Autopilot::Note(platform::InputEvent event) {
  const bool pointer = event.kind == platform::InputEvent::Kind::TouchDown ||
                       event.kind == platform::InputEvent::Kind::TouchMove ||
                       event.kind == platform::InputEvent::Kind::TouchUp;
  engine_.Service<platform::InputScript>().Record(std::move(event));
  if (pointer) engine_.Service<platform::UISystem>().DispatchPointers();
}

platform::SceneObject* Autopilot::FindOnScreen(const std::string& path) const {
  return path.find('/') != std::string::npos ? engine_.FindByPath(path) : engine_.Find(path);
}

bool Autopilot::Tappable(platform::SceneObject& object, glm::vec2& at) const {
  const auto* rect = object.GetComponent<platform::UIRect>();
  if (!rect || !object.activeInHierarchy()) return false;
  const glm::vec4 r = rect->ScreenRect();
  at = glm::round(glm::vec2(r.x + 0.5f * r.z, r.y + 0.5f * r.w));
  // Look before tapping: a button under a panel is not there to tap.
  platform::UIRect* hit = engine_.Service<platform::UISystem>().HitTest(at);
  return hit && platform::UISystem::PointerReceiver(*hit) == &object;
}

void Autopilot::TapAt(glm::vec2 at) {
  // Down and up in one frame: the UI takes it as a tap.
  platform::Input& input = engine_.Service<platform::Input>();
  input.TouchDown(kTapFinger, at);
  Note({.kind = platform::InputEvent::Kind::TouchDown, .id = kTapFinger, .position = at});
  input.TouchUp(kTapFinger);
  Note({.kind = platform::InputEvent::Kind::TouchUp, .id = kTapFinger, .position = at});
}

bool Autopilot::Press(const std::string& path) {
  if (!PressReady()) return false;
  platform::SceneObject* object = FindOnScreen(path);
  glm::vec2 at;
  if (!object || !Tappable(*object, at)) return false;
  last_press_real_ = engine_.time().unscaledTime;
  TapAt(at);
  return true;
}

void Autopilot::HoldKey(DriveKey which, bool held) {
  const size_t index = static_cast<size_t>(which);
  if (held_[index] == held) return;  // a key stays as it is until changed
  held_[index] = held;
  static constexpr platform::Action kActions[] = {platform::Action::Throttle, platform::Action::Brake,
                                                  platform::Action::SteerLeft, platform::Action::SteerRight};
  platform::Input& input = engine_.Service<platform::Input>();
  const std::vector<platform::Key>& keys = input.bindings().keys(kActions[index]);
  if (keys.empty()) return;  // nothing bound: a player could not do it either
  const platform::Key key = keys.front();
  input.SetKeyHeld(key, held);
  Note({.kind = held ? platform::InputEvent::Kind::KeyHold : platform::InputEvent::Kind::KeyRelease, .key = key});
}

void Autopilot::SetDrive(float throttle, float brake, float steer) {
  if ((steer > 0.0f) != steer_right_) steer_tap_.Reset();
  steer_right_ = steer > 0.0f;
  const bool steering = steer_tap_.Next(std::fabs(steer));
  HoldKey(DriveKey::Throttle, throttle_tap_.Next(throttle));
  HoldKey(DriveKey::Brake, brake_tap_.Next(brake));
  HoldKey(DriveKey::Left, steering && !steer_right_);
  HoldKey(DriveKey::Right, steering && steer_right_);
}

void Autopilot::ReleaseDrive() { SetDrive(0.0f, 0.0f, 0.0f); }

// As a player backs: the brake held brings the vehicle to a stand and then
// drives it backwards. Let go once it backs fast enough (letting go while
// backing brakes), so it backs at a walking pace rather than at full speed.
void Autopilot::Back(float steer) {
  const float speed = car_ ? car_->speed() : 0.0f;
  SetDrive(0.0f, speed > -kBackingSpeed ? 1.0f : 0.0f, steer);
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
  const bool second_panel = level > game::kLastLevelOfFirstPanel;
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
    // A locked level's button shows, but does not take a press.
    platform::SceneObject* object = FindOnScreen(path);
    const auto* button = object ? object->GetComponent<platform::Button>() : nullptr;
    glm::vec2 at;
    if (!button || !button->interactable || !Tappable(*object, at)) {
      GiveUp("level " + std::to_string(level) + " is locked (its button in the menu cannot be pressed)");
      return;
    }
    last_press_real_ = engine_.time().unscaledTime;
    TapAt(at);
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
  // The field the level works: lanes of live tiles, one per row of pieces.
  lanes_.clear();
  lane_order_.clear();
  lane_cursor_ = 0;
  lane_direction_chosen_ = false;
  const std::vector<platform::Ref<platform::SceneObject>>& pieces = WorkedField(gm);
  for (const auto& piece : pieces) {
    if (!piece || piece->transform().childCount() == 0) continue;
    platform::SceneObject& tile = piece->child(0);
    if (!tile.activeSelf()) continue;
    const glm::vec3 at = tile.transform().position();
    const float z = at.z;
    auto lane = std::find_if(lanes_.begin(), lanes_.end(), [z](const Lane& l) { return std::fabs(l.z - z) < 0.5f; });
    if (lane == lanes_.end()) {
      lanes_.push_back({z, {}});
      lane = lanes_.end() - 1;
    }
    lane->tiles.push_back({platform::Ref<platform::SceneObject>(&tile), at.x});
  }
  std::sort(lanes_.begin(), lanes_.end(), [](const Lane& a, const Lane& b) { return a.z < b.z; });
  for (Lane& lane : lanes_) {
    std::sort(lane.tiles.begin(), lane.tiles.end(), [](const LaneTile& a, const LaneTile& b) { return a.x < b.x; });
  }
  constexpr size_t kLaneStride = 4;
  for (size_t first = 0; first < kLaneStride; ++first)
    for (size_t i = first; i < lanes_.size(); i += kLaneStride) lane_order_.push_back(i);
  has_field_ = !lanes_.empty();
  progress_time_ = engine_.time().time;
  progress_at_ = vehicle_->transform().position();
  manoeuvre_until_ = -1.0;
  level_cached_ = true;
}

void Autopilot::ReleaseJoystick() {
  if (!finger_down_) return;
  finger_down_ = false;
  engine_.Service<platform::Input>().TouchUp(kFingerId);
  Note({.kind = platform::InputEvent::Kind::TouchUp, .id = kFingerId});
}

void Autopilot::Walk(const glm::vec3& target) {
  game::GameManager& gm = *game::GameManager::instance;
  if (!joystick_ || !joystick_->sceneObject().activeInHierarchy()) return;
  const auto* rect = joystick_->sceneObject().GetComponent<platform::UIRect>();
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
  if (!finger_down_) {
    // Press at the centre first: the stick takes the finger that pressed inside it.
    finger_down_ = true;
    finger_at_ = glm::round(joystick_centre_);
    input.TouchDown(kFingerId, finger_at_);
    Note({.kind = platform::InputEvent::Kind::TouchDown, .id = kFingerId, .position = finger_at_});
    return;
  }
  if (at == finger_at_) return;
  finger_at_ = at;
  input.TouchMove(kFingerId, at);
  Note({.kind = platform::InputEvent::Kind::TouchMove, .id = kFingerId, .position = at});
}

// At turning pace with the wheel at full lock away from the target: a touch of
// throttle below that pace, since a vehicle let go slows to a stop under its
// engine's braking long before the swing is done.
void Autopilot::SwingOut(float speed) {
  SetDrive(speed < kTurning ? 0.5f : 0.0f, speed > kTurning + 1.0f ? 1.0f : 0.0f, manoeuvre_steer_);
}

void Autopilot::Drive(const glm::vec3& target, float cruise) {
  const platform::Transform& body = vehicle_->transform();
  const double now = engine_.time().time;
  const auto* rigid = vehicle_->GetComponent<platform::Rigidbody>();
  const bool frozen =
      rigid && (rigid->isKinematic() || rigid->constraints() == platform::RigidbodyConstraints::FreezeAll);
  if (frozen) {
    // Held at a gate while the officer inspects: wait, hands off.
    ReleaseDrive();
    progress_time_ = now;
    progress_at_ = body.position();
    return;
  }
  const float bearing = BearingDegrees(body, target);
  const float distance = FlatDistance(body.position(), target);
  const float speed = car_ ? car_->speed() : 0.0f;
  if (now < manoeuvre_until_) {
    if (swinging_ && std::fabs(bearing) < kSwungOutDegrees) {
      // Swinging out: slowly, the wheel turned away from the target, until
      // the target is behind enough for a full-lock turn to come round onto it.
      SwingOut(speed);
      return;
    }
    if (!swinging_) {
      // Backing off an obstacle with the wheel turned away.
      Back(manoeuvre_steer_);
      return;
    }
    manoeuvre_until_ = -1.0;
  }
  // A target close beside the vehicle lies inside its turning circle: driving
  // on would only circle it. A player swings out the other way first.
  if (distance < 14.0f && std::fabs(bearing) > 65.0f && std::fabs(bearing) < kSwungOutDegrees) {
    manoeuvre_until_ = now + kSwingSeconds;
    swinging_ = true;
    manoeuvre_steer_ = bearing > 0.0f ? -1.0f : 1.0f;
    SwingOut(speed);
    return;
  }
  float wanted = std::fabs(bearing) > 25.0f ? kTurning : cruise;
  if (distance < 6.0f) wanted = std::min(wanted, kTurning);
  const float steer = glm::clamp(bearing / 25.0f, -1.0f, 1.0f);
  const float throttle = speed < wanted ? 0.7f : 0.0f;
  const float brake = speed > wanted + 1.0f ? 0.6f : 0.0f;
  SetDrive(throttle, brake, steer);
  // No headway for a while: back off with the wheel turned away, then try again.
  if (FlatDistance(body.position(), progress_at_) > 2.0f) {
    progress_at_ = body.position();
    progress_time_ = now;
  } else if (now - progress_time_ > kStuckSeconds) {
    manoeuvre_until_ = now + kReverseSeconds;
    swinging_ = false;
    manoeuvre_steer_ = bearing > 0.0f ? -1.0f : 1.0f;
    progress_time_ = now + kReverseSeconds;
    progress_at_ = body.position();
  }
}

bool Autopilot::LaneHasLiveTiles(size_t lane) const {
  for (const LaneTile& t : lanes_[lane].tiles)
    if (t.tile && t.tile->activeSelf()) return true;
  return false;
}

// Follows the current lane with a point a few metres ahead on its line, so
// the tool runs down the row of tiles; a lane is done when the vehicle is
// past its last live tile, and the sweep goes round the lanes until none is left.
bool Autopilot::NextSweepTarget(glm::vec3& out) {
  constexpr float kLookAhead = 7.0f;
  constexpr float kRunUp = 10.0f;  // metres before the lane's first tile to line up
  const glm::vec3 at = vehicle_->transform().position();
  for (size_t tries = 0; tries <= lane_order_.size(); ++tries) {
    if (lane_cursor_ >= lane_order_.size()) lane_cursor_ = 0;
    const size_t lane = lane_order_[lane_cursor_];
    if (!LaneHasLiveTiles(lane)) {
      ++lane_cursor_;
      lane_direction_chosen_ = false;
      continue;
    }
    const Lane& l = lanes_[lane];
    float lo = 1e9f, hi = -1e9f;
    for (const LaneTile& t : l.tiles) {
      if (!t.tile || !t.tile->activeSelf()) continue;
      lo = std::min(lo, t.x);
      hi = std::max(hi, t.x);
    }
    if (!lane_direction_chosen_) {
      // Start from the lane's nearer end.
      lane_direction_ = std::fabs(at.x - lo) <= std::fabs(at.x - hi) ? 1.0f : -1.0f;
      lane_direction_chosen_ = true;
    }
    const float start = lane_direction_ > 0.0f ? lo : hi;
    const float end = lane_direction_ > 0.0f ? hi : lo;
    const float progress = lane_direction_ * (at.x - start);
    const float length = lane_direction_ * (end - start);
    const bool on_line = std::fabs(at.z - l.z) < 2.0f;
    if (on_line && progress > length + 2.0f) {
      // Past the last live tile: on to the next lane (a missed tile brings this one round again).
      ++lane_cursor_;
      lane_direction_chosen_ = false;
      continue;
    }
    const float along = std::max(progress, -kRunUp) + kLookAhead;
    out = glm::vec3(start + lane_direction_ * along, at.y, l.z);
    return true;
  }
  return false;
}

void Autopilot::Sweep() {
  glm::vec3 target;
  if (!NextSweepTarget(target)) {
    ReleaseDrive();  // the field is done: roll to a stop and wait for the level to complete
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
    ReleaseDrive();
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
    const auto* model = arrow->child(0).sceneObject().GetComponent<platform::MeshRenderer>();
    route_done = model && !model->enabled();
  }
  if (route_done && has_field_) {
    Sweep();
    return;
  }
  Drive(ThroughTheJunction(game::CheckPoint::inst->trans->position()), kCruise);
}

glm::vec3 Autopilot::ThroughTheJunction(const glm::vec3& target) {
  constexpr float kTurnsOff = 8.0f;   // metres ahead and aside that make a leg turn
  constexpr float kCornerMet = 5.0f;  // metres from the junction that count as there
  const platform::Transform& body = vehicle_->transform();
  if (FlatDistance(target, leg_target_) > 0.5f) {
    // A new leg: it runs on along the way the vehicle heads now, and turns
    // where the target lies square to the side.
    leg_target_ = target;
    leg_corner_.reset();
    // The roads run north-south and east-west: the way on is the one of
    // those the vehicle heads nearest to.
    const glm::vec3 forward = body.forward();
    const glm::vec2 ahead = std::fabs(forward.x) > std::fabs(forward.z)
                                ? glm::vec2(forward.x > 0.0f ? 1.0f : -1.0f, 0.0f)
                                : glm::vec2(0.0f, forward.z > 0.0f ? 1.0f : -1.0f);
    const glm::vec2 to_target(target.x - body.position().x, target.z - body.position().z);
    const float along = glm::dot(to_target, ahead);
    const float aside = std::fabs(ahead.x * to_target.y - ahead.y * to_target.x);
    // A target well to the side (not one a little off the line ahead).
    if (along > kTurnsOff && aside > kTurnsOff && aside > along * 0.5f) {
      const glm::vec2 corner = glm::vec2(body.position().x, body.position().z) + ahead * along;
      leg_corner_ = glm::vec3(corner.x, target.y, corner.y);
    }
  }
  if (leg_corner_ && (FlatDistance(body.position(), *leg_corner_) < kCornerMet ||
                      std::fabs(BearingDegrees(body, *leg_corner_)) > 90.0f)) {
    leg_corner_.reset();
  }
  return leg_corner_ ? *leg_corner_ : target;
}

}  // namespace farmapp
