#include "app/render/scene_renderer.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "app/render/batch_drawer.h"
#include "app/render/frustum.h"
#include "app/render/gl.h"
#include "app/render/sky_light.h"
#include "app/render/world_box.h"
#include "platform/engine.h"
#include "platform/render/render.h"

namespace farmapp::window {
namespace {

// The land is left out under roads and fields only this near the eye:
// further off the depth buffer cannot tell a road's top from the land a few
// centimetres under it, and what shows there is whichever the depth test
// lets through.
constexpr float kLandCoverReach = 60.0f;

// The bottom of the lowest thing lying on the ground; none: no ground.
std::optional<float> LowestGround(const FrameBatches& batches, const MeshStore& meshes) {
  std::optional<float> lowest;
  for (const Batch& batch : batches.order()) {
    if (!batch.key->opaque_ground()) continue;
    const Mesh& mesh = meshes[batch.key->mesh];
    for (const Instance& instance : *batch.list) {
      const float bottom = BoxOf(mesh, instance.model).lo.y;
      lowest = lowest ? std::min(*lowest, bottom) : bottom;
    }
  }
  return lowest;
}

glm::mat4 ViewProjection(const ViewPoint& view, int width, int height) {
  const glm::mat4 look = glm::lookAtLH(view.eye, view.eye + view.forward, view.up);
  const float aspect = static_cast<float>(width) / static_cast<float>(height);
  const glm::mat4 projection =
      glm::perspectiveLH_NO(glm::radians(view.field_of_view), aspect, view.near_clip, view.far_clip);
  return projection * look;
}

}  // namespace

SceneRenderer::SceneRenderer(std::string assets_root)
    : models_(std::move(assets_root)), collector_(meshes_, textures_, models_, walk_, wheels_) {}

void SceneRenderer::FollowWheels(platform::Engine& engine) {
  wheels_.Follow(engine, [this](const platform::MeshRenderer& renderer) {
    const ModelData* model = models_.Find(*renderer.model);
    return model && model->has_wheels;
  });
}

void SceneRenderer::FollowUndrawnFrame(platform::Engine& engine) { FollowWheels(engine); }

void SceneRenderer::AddMarker(const std::string& shape, const glm::mat4& model, const glm::vec4& colour) {
  overlays_.Add(meshes_.ForShape(shape), model, colour);
}

DrawStats SceneRenderer::Draw(platform::Engine& engine, int width, int height) {
  if (const std::optional<ViewPoint> view = CameraView(engine)) return Draw(engine, width, height, *view);
  glViewport(0, 0, width, height);
  glClearColor(kHorizon.r, kHorizon.g, kHorizon.b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  return {};
}

DrawStats SceneRenderer::Draw(platform::Engine& engine, int width, int height, const ViewPoint& view) {
  DrawStats stats;
  FollowWheels(engine);
  if (width <= 0 || height <= 0) return stats;
  // Below the full scale the scene is drawn into a smaller target of the
  // window's shape, then stretched over the window. Where the scale may move
  // it is drawn there at the full scale too: a software renderer sets its
  // programs up anew for each kind of target the first time it draws into
  // one, a stall of tens of milliseconds the first drop would otherwise cost.
  const float scale = scale_.scale();
  const bool scaled = scale < 1.0f || scale_.moves();
  const int target_width = scaled ? std::max(1, static_cast<int>(std::lround(width * scale))) : width;
  const int target_height = scaled ? std::max(1, static_cast<int>(std::lround(height * scale))) : height;
  const unsigned target = scaled ? target_.Use(width, height) : 0;
  const bool shadowed = quality_ == GraphicsQuality::High;
  const RenderFrame frame{ViewProjection(view, width, height),
                          ShadowPass::LightViewProj(view),
                          view.eye,
                          target_width,
                          target_height,
                          target,
                          shadowed,
                          batches_,
                          meshes_,
                          screen_tiles_,
                          stats};
  CollectScene(engine, view, frame.view_proj, stats);
  PrepareBatches(frame);
  DrawPasses(frame);
  if (scaled) target_.StretchOverWindow(target_width, target_height);
  return stats;
}

void SceneRenderer::CollectScene(platform::Engine& engine, const ViewPoint& view, const glm::mat4& view_proj,
                                 DrawStats& stats) {
  batches_.Clear();
  const Frustum frustum(view_proj);
  collector_.KeepInSight(view.sightline ? &*view.sightline : nullptr);
  walk_.BeginFrame(engine.time().time);
  for (platform::Scene* scene : {&engine.ActiveScene(), &engine.PersistentScene()}) {
    for (const auto& root : scene->roots()) collector_.Collect(*root, frustum, batches_, stats);
  }
  walk_.EndFrame();
}

void SceneRenderer::PrepareBatches(const RenderFrame& frame) {
  batches_.Order(frame.eye);
  screen_tiles_.Reset(frame.width, frame.height);
  const std::optional<float> lowest = LowestGround(batches_, meshes_);
  if (lowest) screen_tiles_.MarkFar(frame.view_proj, frame.eye, *lowest, kFogStart);
  ground_cover_.Collect(batches_, meshes_);
  screen_tiles_.MarkLandHidden(frame.view_proj, frame.eye, ground_cover_.rects(), kLandCoverReach);
  if (frame.shadowed) shadow_.Cull(frame, lowest);
  batches_.Upload();
  batches_.MarkFogged(meshes_, frame.eye, kFogStart);
}

void SceneRenderer::DrawPasses(const RenderFrame& frame) {
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  if (frame.shadowed) shadow_.Draw(frame);
  BeginScene(frame);
  BatchDrawer drawer(frame, programs_);
  opaque_.Draw(frame, drawer);
  see_through_.Draw(frame, drawer);
  sky_.Draw(frame);
  overlays_.Draw(frame, programs_);
  frame.stats.draw_calls += frame.stats.shadow_draw_calls;
  EndScene();
}

void SceneRenderer::BeginScene(const RenderFrame& frame) {
  glViewport(0, 0, frame.width, frame.height);
  glClearColor(kHorizon.r, kHorizon.g, kHorizon.b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // The shapes are closed and wound alike (a face's corners turn clockwise
  // on screen seen from outside, as the view is left-handed), so the faces
  // turned away are dropped before they are shaded.
  glCullFace(GL_BACK);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // Every variant at the high quality too: the ground where no shadow falls
  // is drawn without the lookup, and what is near without the fog.
  programs_.SetFrame({frame.view_proj, frame.light_view_proj, frame.eye});
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, frame.shadowed ? shadow_.map() : 0);
  glActiveTexture(GL_TEXTURE0);
}

void SceneRenderer::EndScene() {
  glBindVertexArray(0);
  glUseProgram(0);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, 0);
  glActiveTexture(GL_TEXTURE0);
  glDepthMask(GL_TRUE);
  glDisable(GL_CULL_FACE);
  glFrontFace(GL_CCW);
  glDisable(GL_DEPTH_TEST);
  // Sent on now, so a software renderer draws the scene while the frame's
  // UI is built.
  glFlush();
}

}  // namespace farmapp::window
