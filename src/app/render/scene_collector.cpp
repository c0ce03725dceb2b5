#include "app/render/scene_collector.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "app/animation/figures.h"
#include "app/animation/poses.h"
#include "app/animation/walk_animation.h"
#include "app/animation/wheel_rolling.h"
#include "app/render/frustum.h"
#include "app/render/lane_markings.h"
#include "app/render/model_library.h"
#include "app/render/texture_cache.h"
#include "platform/core/trig.h"
#include "platform/engine.h"
#include "platform/render/render.h"

namespace trig = platform::trig;

namespace farmapp::window {
namespace {

// Boxes thinner than this, lying flat, show no sides worth their triangles.
constexpr float kSlabThickness = 0.1f;
// How much of a house standing between the eye and the vehicle is drawn: the
// vehicle shows through it, and the house stays there to be steered round.
constexpr float kSeeThroughAlpha = 0.3f;

bool Upright(const glm::vec3& height) { return height.y > 0.9f * glm::length(height); }

}  // namespace

SceneCollector::SceneCollector(MeshStore& meshes, TextureCache& textures, ModelLibrary& models, WalkAnimation& walk,
                               const WheelRolling& wheels)
    : meshes_(meshes), textures_(textures), models_(models), walk_(walk), wheels_(wheels) {
  for (const Figure& figure : Figures()) {
    FigureMeshes& figure_meshes = figure_meshes_[figure.shape];
    figure_meshes.figure = &figure;
    figure_meshes.body = meshes_.ForShape(figure.body);
    for (size_t i = 0; i < std::size(figure.limbs); ++i)
      figure_meshes.limbs[i] = meshes_.ForShape(figure.limbs[i].shape);
  }
}

void SceneCollector::Collect(platform::SceneObject& object, const Frustum& frustum, FrameBatches& batches,
                             DrawStats& stats) {
  if (!object.activeInHierarchy()) return;
  const platform::SceneObject::EngineState& state = object.engine_state();
  if (state.destroy_pending && state.in_destroy) return;
  // The subject and what it carries and tows are what the player must see.
  const Sightline* const line = sightline_;
  if (line && &object == line->subject_object) sightline_ = nullptr;
  for (const auto& component : object.components()) {
    auto* renderer = dynamic_cast<platform::MeshRenderer*>(component.get());
    if (!renderer || !component->alive() || !renderer->isVisible()) continue;
    const platform::Material* material = renderer->material.get();
    const platform::Texture* texture = material ? material->mainTexture.get() : nullptr;
    glm::vec4 color = material ? material->color : glm::vec4(0.8f, 0.8f, 0.8f, 1.0f);
    if (texture) color *= texture->tint;
    // Where the object stands, tipped over as a cut crop falls: its model
    // and its plain shape are both drawn from here.
    const glm::mat4 pose = object.transform().localToWorld() * FallPose(object);
    const glm::mat4 model = glm::scale(glm::translate(pose, renderer->offset), renderer->size);
    // Shapes fit the unit box, so half its scaled diagonal bounds them (a
    // model's parts may reach a little out of it: a drawbar, a mirror).
    const glm::vec3 width(model[0]), height(model[1]), depth(model[2]);
    const float radius = 0.6f * std::sqrt(glm::dot(width, width) + glm::dot(height, height) + glm::dot(depth, depth));
    if (!frustum.Sees(glm::vec3(model[3]), radius)) continue;
    ++stats.objects;
    if (sightline_ && StandsAcross(model, *sightline_)) color.a = std::min(color.a, kSeeThroughAlpha);
    // A mirroring scale turns every face inside out.
    const bool mirrored = glm::determinant(glm::mat3(model)) < 0.0f;
    CollectRenderer({object, *renderer, pose, model, color, mirrored}, texture, frustum, batches);
  }
  for (const auto& child : object.children()) Collect(*child, frustum, batches, stats);
  sightline_ = line;
}

void SceneCollector::CollectRenderer(const Placed& placed, const platform::Texture* texture, const Frustum& frustum,
                                     FrameBatches& batches) {
  const ModelData* data = placed.renderer.model ? models_.Find(*placed.renderer.model) : nullptr;
  if (!data) {
    AddShape(placed, texture, frustum, batches);
    return;
  }
  // Models carry their own colours; the scene's texture shows as its mean.
  Placed painted = placed;
  painted.color = placed.color * textures_.For(texture).mean;
  AddModel(painted, *data, BatchKey{painted.color.a < 0.999f, kStandingLayer, 0, 0, placed.mirrored}, batches);
}

void SceneCollector::AddShape(const Placed& placed, const platform::Texture* texture, const Frustum& frustum,
                              FrameBatches& batches) {
  const LoadedTexture& look = textures_.For(texture);
  const glm::vec3 height(placed.model[1]);
  int mesh = meshes_.ForShape(placed.renderer.shape);
  if (mesh == meshes_.box() && glm::length(height) < kSlabThickness && Upright(height)) mesh = meshes_.slab();
  // A field piece lies under the crop on it: drawn after the crop, the
  // soil the crop hides is never shaded.
  const int layer = GroundLayer(placed.model, mesh == meshes_.plane() || mesh == meshes_.slab());
  // The land's sides are at the world's edge, turned away from every eye
  // inside it: its top alone, a sixth of its vertices.
  if (layer == kLandLayer && mesh == meshes_.box() && Upright(height)) mesh = meshes_.slab();
  glm::vec4 color = placed.color;
  unsigned texture_id = look.id;
  if (layer == kLandLayer && texture_id != 0) {
    color *= look.mean;  // the land is seen mostly from afar, where its pattern blurs to this
    texture_id = 0;
  }
  const BatchKey key{color.a < 0.999f, layer, mesh, texture_id, placed.mirrored};
  if (auto figure = figure_meshes_.find(placed.renderer.shape); figure != figure_meshes_.end()) {
    Placed coloured = placed;
    coloured.color = color;
    AddFigure(coloured, figure->second, key, batches);
  } else {
    batches[key].push_back({placed.model, color});
  }
  if (texture && texture->pattern == "road" && layer != kLandLayer) {
    AddLaneMarkings(placed.model, frustum, meshes_.slab(), batches);
  }
}

void SceneCollector::AddModel(const Placed& placed, const ModelData& model, BatchKey key, FrameBatches& batches) {
  const std::vector<int>& meshes = meshes_.ForModel(model);
  const glm::vec3 size = placed.renderer.size;
  ObjectMotion motion;
  motion.height = size.y;
  glm::mat4 base = placed.pose;
  if (model.has_limbs) {
    const Figure& figure = FigureFor(placed.renderer.shape);
    const BodyPose body = PoseBody(walk_, placed.object, base, size, figure.stride, figure.bob);
    base = body.base;
    motion.swing = body.swing;
  }
  if (model.has_wheels) {
    motion.rolled = wheels_.Rolled(placed.object);
    motion.steer = SteerDegrees(placed.object);
  }
  base = glm::scale(glm::translate(base, placed.renderer.offset), size);
  for (const ModelPart& part : model.parts) {
    const PartMotion moves{part.role, part.swing, part.radius, part.rest[3].z < 0.0f};
    key.mesh = meshes[static_cast<size_t>(part.mesh)];
    batches[key].push_back({MovePart(base * part.rest, moves, motion), placed.color});
  }
}

void SceneCollector::AddFigure(const Placed& placed, const FigureMeshes& meshes, BatchKey key, FrameBatches& batches) {
  const Figure& figure = *meshes.figure;
  const glm::vec3 size = placed.renderer.size;
  const BodyPose body = PoseBody(walk_, placed.object, placed.pose, size, figure.stride, figure.bob);
  const glm::mat4 base = glm::translate(body.base, placed.renderer.offset);
  key.mesh = meshes.body;
  batches[key].push_back({glm::scale(base, size), placed.color});
  for (size_t i = 0; i < std::size(figure.limbs); ++i) {
    const Limb& limb = figure.limbs[i];
    // Turned about its pivot after the figure's size is applied, so a limb
    // swings as a limb and is not sheared by a figure taller than wide.
    glm::mat4 part = glm::translate(base, limb.pivot * size);
    part = trig::Rotate(part, glm::radians(limb.swing * body.swing), glm::vec3(1.0f, 0.0f, 0.0f));
    key.mesh = meshes.limbs[i];
    batches[key].push_back({glm::scale(part, size), placed.color});
  }
}

}  // namespace farmapp::window
