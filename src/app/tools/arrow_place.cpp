/*
 * Works out which parts of the reference screen must stay clear and reports the UI that overlaps
 * them. GuideArrowPlaces finds the arrow and driving camera of each vehicle and has ArrowRect
 * project them to a bounding rectangle. CheckGuideArrowClear tests those rectangles against the
 * objects HudWhileDriving accepts; CheckSettingsGearClear tests a given gear rectangle against
 * those ShownWith accepts. Heights are measured from the bottom throughout and turned to distances
 * from the top only in the messages.
 */
#include "app/tools/arrow_place.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include <glm/gtc/matrix_transform.hpp>

#include "game/level/game_manager.h"
#include "game/route/check_point.h"
#include "platform/engine.h"
#include "platform/kits/kits.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"

namespace farmapp {

namespace {

using platform::SceneObject;

// The arrow turns to face its checkpoint: round the whole compass, and
// tipped a little up or down by the checkpoint's height against the vehicle's.
constexpr float kTurnStepDegrees = 15.0f;
constexpr float kTipDegrees = 15.0f;
// A rectangle this much of the screen or more is a panel over the game.
constexpr float kWholeScreenShare = 0.85f;

// Searches depth first, the object itself included, for one that carries both components.
// GuideArrowPlaces relies on that pairing when it dereferences the Camera beside the returned
// FollowCamera. Whether an object is active plays no part.
platform::FollowCamera* DrivingCamera(SceneObject& object) {
  if (auto* follow = object.GetComponent<platform::FollowCamera>(); follow && object.GetComponent<platform::Camera>()) {
    return follow;
  }
  for (const auto& child : object.children()) {
    if (auto* found = DrivingCamera(*child)) return found;
  }
  return nullptr;
}

// The arrow's model box turned every way, seen from the driving camera in
// the vehicle's own frame (the camera only follows the vehicle's heading).
glm::vec4 ArrowRect(const SceneObject& vehicle, const SceneObject& arrow, const platform::MeshRenderer& model,
                    const platform::FollowCamera& follow, const platform::Camera& camera) {
  const glm::vec2 screen = platform::UIRect::kReferenceScreen;
  // The eye sits at the follow offset and looks at the origin, which is the vehicle itself, so
  // points must be in the vehicle's frame before this matrix is applied.
  const glm::mat4 look = glm::lookAtLH(follow.offset, glm::vec3(0.0f), glm::vec3(0.0f, 1.0f, 0.0f));
  const glm::mat4 view_proj =
      glm::perspectiveLH_NO(glm::radians(camera.fieldOfView), screen.x / screen.y, 0.1f, 1000.0f) * look;
  const glm::vec3 arrow_at = glm::vec3(glm::inverse(vehicle.transform().localToWorld()) *
                                       glm::vec4(arrow.transform().position(), 1.0f));
  const glm::vec3 model_at = arrow_at + model.sceneObject().transform().localPosition() + model.offset;
  // The bounds start inside out, so the first projected corner sets both of them.
  glm::vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
  // 24 headings by 3 tips by 8 corners make 576 points. The result bounds the whole sweep, so it
  // can be much larger than the arrow in any one pose.
  for (float yaw = 0.0f; yaw < 360.0f; yaw += kTurnStepDegrees) {
    for (float tip : {-kTipDegrees, 0.0f, kTipDegrees}) {
      // Applied from right to left: a point is tipped about x, then turned about y, then moved to
      // the arrow's place. The tip therefore follows the heading.
      const glm::mat4 turn = glm::rotate(glm::rotate(glm::translate(glm::mat4(1.0f), arrow_at), glm::radians(yaw),
                                                     glm::vec3(0, 1, 0)),
                                         glm::radians(tip), glm::vec3(1, 0, 0));
      for (int corner = 0; corner < 8; ++corner) {
        // Bits 0, 1 and 2 choose the side on x, y and z: corner 5 is (0.5, -0.5, 0.5).
        const glm::vec3 c((corner & 1 ? 0.5f : -0.5f), (corner & 2 ? 0.5f : -0.5f), (corner & 4 ? 0.5f : -0.5f));
        // The corner is measured from the arrow's origin, since `turn` pivots there and adds
        // arrow_at back itself.
        const glm::vec4 clip = view_proj * turn * glm::vec4(model_at - arrow_at + c * model.size, 1.0f);
        // A corner level with the camera or behind it has no place on the screen, and dividing by
        // its w would mirror it or fail.
        if (clip.w <= 0.0f) continue;
        const glm::vec2 ndc = glm::vec2(clip) / clip.w;
        // Maps -1..1 to 0..screen, so an ndc.x of 0.5 lands at three quarters of the width. y
        // keeps pointing up, as in UI rectangles.
        const glm::vec2 p((ndc.x * 0.5f + 0.5f) * screen.x, (ndc.y * 0.5f + 0.5f) * screen.y);
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
      }
    }
  }
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

// The comparisons are strict, so rectangles that only share an edge, such as x 0..10 and x 10..20,
// do not overlap.
bool Overlap(const glm::vec4& a, const glm::vec4& b) {
  return a.x < b.x + b.z && b.x < a.x + a.z && a.y < b.y + b.w && b.y < a.y + a.w;
}

// Judged by area: a bar of full width and half the height has a share of 0.5 and is not a panel.
bool FillsScreen(const glm::vec4& r) {
  const glm::vec2 screen = platform::UIRect::kReferenceScreen;
  return r.z * r.w >= kWholeScreenShare * screen.x * screen.y;
}

// Something a player sees there: a control, a label with words, a visible fill.
bool Shows(const SceneObject& object) {
  if (object.GetComponent<platform::Button>() || object.GetComponent<platform::Slider>() ||
      object.GetComponent<platform::DriveButton>()) {
    return true;
  }
  if (const auto* text = object.GetComponent<platform::Text>(); text && !text->text.empty()) return true;
  const auto* image = object.GetComponent<platform::Image>();
  // A nearly clear image, with an alpha of 0.02 or less, counts as unseen unless a control or
  // words on the same object already made it count.
  return image && image->color.a > 0.02f;
}

// Shown while driving: on the driving canvas, or active in the scene as it
// loads; not a whole-screen panel nor on one.
bool HudWhileDriving(const SceneObject& object, const SceneObject* driving_canvas) {
  bool on_driving_canvas = false;
  for (const SceneObject* o = &object; o; o = o->parent()) {
    // Tested before the break below, or the walk would end at the driving canvas without
    // recognising it. With a null driving_canvas this never matches, and being active decides
    // alone.
    if (o == driving_canvas) on_driving_canvas = true;
    if (o->GetComponent<platform::Canvas>()) break;
    const auto* rect = o->GetComponent<platform::UIRect>();
    if (rect && FillsScreen(rect->ScreenRect())) return false;
  }
  return on_driving_canvas || object.activeInHierarchy();
}

}  // namespace

std::vector<ArrowPlace> GuideArrowPlaces(platform::Engine& scene) {
  std::vector<ArrowPlace> places;
  auto* director = scene.FindObjectOfType<game::GameManager>(true);
  if (!director) return places;
  for (const auto& ref : director->Vehicale) {
    SceneObject* vehicle = ref.TryGet();
    // The child count is tested before child(0) is taken. A vehicle that lacks any part needed
    // here is passed over without a fault.
    if (!vehicle || !vehicle->GetComponent<game::CheckPoint>() || vehicle->transform().childCount() == 0) continue;
    // The vehicle events take the arrow as the vehicle's first child, its model as the arrow's.
    const SceneObject& arrow = vehicle->child(0);
    if (arrow.transform().childCount() == 0) continue;
    const auto* model = arrow.child(0).GetComponent<platform::MeshRenderer>();
    platform::FollowCamera* follow = DrivingCamera(*vehicle);
    if (!model || !follow) continue;
    places.push_back({vehicle->Path(), ArrowRect(*vehicle, arrow, *model, *follow,
                                                 *follow->sceneObject().GetComponent<platform::Camera>())});
  }
  return places;
}

std::vector<platform::LayoutFault> CheckGuideArrowClear(platform::Engine& scene) {
  std::vector<platform::LayoutFault> faults;
  const std::vector<ArrowPlace> places = GuideArrowPlaces(scene);
  if (places.empty()) return faults;
  const auto* director = scene.FindObjectOfType<game::GameManager>(true);
  const SceneObject* driving_canvas = director ? director->KartCanvas.TryGet() : nullptr;
  for (platform::UIRect* rect : scene.FindObjectsOfType<platform::UIRect>(true)) {
    const SceneObject& object = rect->sceneObject();
    if (object.GetComponent<platform::Canvas>() || !Shows(object) || !HudWhileDriving(object, driving_canvas)) continue;
    const glm::vec4 r = rect->ScreenRect();
    for (const ArrowPlace& place : places) {
      if (!Overlap(r, place.rect)) continue;
      char where[160];
      // Turned to distances from the top, where the upper edge comes first: on a screen 1000 high,
      // y 700 with height 100 would read 200..300.
      std::snprintf(where, sizeof where, "lies over the guide arrow of %s, drawn at %.0f..%.0f x %.0f..%.0f",
                    place.vehicle.c_str(), place.rect.x, place.rect.x + place.rect.z,
                    platform::UIRect::kReferenceScreen.y - place.rect.y - place.rect.w,
                    platform::UIRect::kReferenceScreen.y - place.rect.y);
      faults.push_back({object.Path(), std::string(where) + " (from the top) by its driving camera"});
    }
  }
  return faults;
}

namespace {

// Shown while `screen` is: every object from it up to its canvas active, the
// screen itself counted as shown; not a whole-screen backdrop.
bool ShownWith(const SceneObject& object, const SceneObject& screen) {
  if (object.GetComponent<platform::Canvas>() || !Shows(object)) return false;
  // The UIRect is used without a null test, so callers must pass an object that has one, as
  // CheckSettingsGearClear does.
  if (FillsScreen(object.GetComponent<platform::UIRect>()->ScreenRect())) return false;
  for (const SceneObject* o = &object; o; o = o->parent()) {
    // Returning here leaves the screen's own state and its ancestors unasked. An object outside
    // the screen never meets it and must be active all the way to the root.
    if (o == &screen) return true;
    if (!o->activeSelf()) return false;
  }
  return true;
}

}  // namespace

std::vector<platform::LayoutFault> CheckSettingsGearClear(platform::Engine& scene, const glm::vec4& gear) {
  std::vector<platform::LayoutFault> faults;
  for (const char* path : kSettingsGearScreens) {
    const SceneObject* screen = scene.FindByPath(path);
    // A screen that this scene does not have is skipped, so one list of paths can serve different
    // scenes.
    if (!screen) continue;
    for (platform::UIRect* rect : scene.FindObjectsOfType<platform::UIRect>(true)) {
      const SceneObject& object = rect->sceneObject();
      // The screen's own rectangle is the ground the gear is drawn on, so it is left out.
      if (&object == screen || !ShownWith(object, *screen) || !Overlap(rect->ScreenRect(), gear)) continue;
      char where[160];
      std::snprintf(where, sizeof where,
                    "lies under the settings gear of %s, drawn at %.0f..%.0f x %.0f..%.0f (from the top)", path, gear.x,
                    gear.x + gear.z, platform::UIRect::kReferenceScreen.y - gear.y - gear.w,
                    platform::UIRect::kReferenceScreen.y - gear.y);
      faults.push_back({object.Path(), where});
    }
  }
  return faults;
}

}  // namespace farmapp
