#pragma once
// The renderer (src/app/render): draws the scene's mesh renderers from a
// view point. It owns the GL side of the window's picture: the shaders
// (shaders/*.glsl, embedded at build time), the meshes (mesh_builder,
// mesh_store), the pattern textures, the culling (frustum.h, screen_tiles,
// the shadow's reach) and the passes, one file each. The view's animation
// (wheels, limbs, falling crops) comes from src/app/animation; the window
// (src/app/window) calls Draw once a frame and paints its UI over it.
//
// A frame: the scene is collected into batches (scene_collector: objects
// that share a mesh and a texture are one instanced call, so a field of
// hundreds of pieces costs the calls of one), ordered and culled, uploaded
// once, then drawn by the passes in this order:
//   1. shadow_pass       the sun's depth map (high quality only)
//   2. opaque_pass       what stands, what lies, the ground, the land
//   3. see_through_pass  blended over the opaque
//   4. sky_pass          where nothing else was drawn, above the horizon
//   5. overlay_pass      marks over the finished scene (AddMarker)
// all into the window, or below the full render scale (render_scale.h) into
// a smaller target (scene_target) stretched over it after.
// Adding a pass: a class in its own <name>_pass.{h,cpp} with a
// Draw(const RenderFrame&, ...) that leaves the GL state as it found it
// (depth test on, blending off), a member of SceneRenderer, and a call in
// SceneRenderer::DrawPasses at its place in the order above. Drawing over
// the scene (markers, pointers in the world) belongs in the overlay pass.
//
// The window often runs on a software rasteriser, where every covered pixel
// costs shader time: the per-face work (lighting, which way the texture is
// laid) is done per vertex, opaque batches are drawn without blending, and
// flat things are drawn after everything standing on them (field pieces
// after their crops, roads and yards after those, the land last), so the
// depth test throws away what is hidden before it is shaded; the sky is
// drawn last, behind everything, and only above the horizon, for the same
// reason. At the high quality the shadow map takes only the casters over
// its square (low ones only near the eye), and everything opaque looks the
// map up only where a shadow may fall on screen (see ScreenTiles).
//
// A mesh renderer that names a model is drawn with it, the model's box
// scaled to the renderer's size; without a model, or when the model's file
// is missing, its plain shape is drawn (the missing file warned of once).

#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "app/animation/walk_animation.h"
#include "app/animation/wheel_rolling.h"
#include "app/render/batches.h"
#include "app/render/graphics_quality.h"
#include "app/render/ground_cover.h"
#include "app/render/mesh_store.h"
#include "app/render/model_library.h"
#include "app/render/opaque_pass.h"
#include "app/render/overlay_pass.h"
#include "app/render/render_frame.h"
#include "app/render/render_scale.h"
#include "app/render/scene_collector.h"
#include "app/render/scene_programs.h"
#include "app/render/scene_target.h"
#include "app/render/screen_tiles.h"
#include "app/render/see_through_pass.h"
#include "app/render/shadow_pass.h"
#include "app/render/sky_pass.h"
#include "app/render/texture_cache.h"
#include "app/render/view_point.h"

namespace platform {
class Engine;
}

namespace farmapp::window {

class SceneRenderer {
 public:
  // Models are read from files under `assets_root` (the folder holding
  // models/). Needs the GL context current.
  explicit SceneRenderer(std::string assets_root = "assets");
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  // Clears the frame and draws every visible mesh renderer of the engine's
  // scenes into a viewport of the given pixels, from the active camera.
  DrawStats Draw(platform::Engine& engine, int width, int height);
  // The same from a given view point.
  DrawStats Draw(platform::Engine& engine, int width, int height, const ViewPoint& view);

  // For a frame the game stepped but the window did not draw (fast-forward):
  // wheels roll on as far as they do in a run that draws every frame, so the
  // frames that are drawn show the same.
  void FollowUndrawnFrame(platform::Engine& engine);

  // A mark over the next drawn frame only: one of the window's shapes
  // ("Arrow", "Sphere", ...) placed by `model` (its unit box scaled and
  // placed in the world), in `colour` (its alpha blends it).
  void AddMarker(const std::string& shape, const glm::mat4& model, const glm::vec4& colour);

  // From the next drawn frame on.
  void SetQuality(GraphicsQuality quality) { quality_ = quality; }
  GraphicsQuality quality() const { return quality_; }
  // The scene's share of the window's resolution, told each drawn frame's time.
  RenderScale& render_scale() { return scale_; }
  const RenderScale& render_scale() const { return scale_; }

 private:
  // Every wheeled model's roll, seen or not, every frame the game steps.
  void FollowWheels(platform::Engine& engine);
  void CollectScene(platform::Engine& engine, const ViewPoint& view, const glm::mat4& view_proj, DrawStats& stats);
  // Orders, culls and uploads the frame's batches.
  void PrepareBatches(const RenderFrame& frame);
  void DrawPasses(const RenderFrame& frame);
  void BeginScene(const RenderFrame& frame);
  void EndScene();

  GraphicsQuality quality_ = GraphicsQuality::High;
  RenderScale scale_;
  SceneTarget target_;
  ModelLibrary models_;
  ScenePrograms programs_;
  MeshStore meshes_;
  TextureCache textures_;
  FrameBatches batches_;
  ScreenTiles screen_tiles_;
  GroundCover ground_cover_;
  WalkAnimation walk_;
  WheelRolling wheels_;
  SceneCollector collector_;
  ShadowPass shadow_;
  OpaquePass opaque_;
  SeeThroughPass see_through_;
  SkyPass sky_;
  OverlayPass overlays_;
};

}  // namespace farmapp::window
