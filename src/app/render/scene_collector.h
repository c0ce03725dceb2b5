#pragma once
// Turns the scene's visible mesh renderers into the frame's batched
// instances: each renderer the frustum sees as its model's meshes (posed by
// the view's animation: wheels, limbs, a falling crop) or as the window's
// own shape, a figure as its body and limbs, a road with its lane
// markings. Walks the active objects itself rather than through the
// engine's visitor, so a frame makes no lists: the draw runs every frame.

#include <map>
#include <string>

#include <glm/glm.hpp>

#include "app/render/batches.h"
#include "app/render/render_frame.h"
#include "app/render/sightline.h"

namespace platform {
class MeshRenderer;
class SceneObject;
class Texture;
struct ModelData;
}  // namespace platform

namespace farmapp::window {

class Frustum;
class ModelLibrary;
class TextureCache;
class WalkAnimation;
class WheelRolling;
struct Figure;
using platform::ModelData;

class SceneCollector {
 public:
  SceneCollector(MeshStore& meshes, TextureCache& textures, ModelLibrary& models, WalkAnimation& walk,
                 const WheelRolling& wheels);

  // The object and its children, into `batches`.
  void Collect(platform::SceneObject& object, const Frustum& frustum, FrameBatches& batches, DrawStats& stats);
  // For the frame's Collect calls: what stands across this sightline is drawn
  // see-through (none: everything as its material says). Kept by address.
  void KeepInSight(const Sightline* line) { sightline_ = line; }

 private:
  // The meshes a figure (a person, a cow) without a model is drawn with.
  struct FigureMeshes {
    const Figure* figure = nullptr;
    int body = 0;
    int limbs[4] = {};
  };
  // One mesh renderer: what it draws with, and where.
  struct Placed {
    const platform::SceneObject& object;
    const platform::MeshRenderer& renderer;
    glm::mat4 pose;  // where the object stands this frame (tipped over while a cut crop falls)
    glm::mat4 model;
    glm::vec4 color;
    bool mirrored;
  };
  void CollectRenderer(const Placed& placed, const platform::Texture* texture, const Frustum& frustum,
                       FrameBatches& batches);
  void AddShape(const Placed& placed, const platform::Texture* texture, const Frustum& frustum, FrameBatches& batches);
  void AddFigure(const Placed& placed, const FigureMeshes& meshes, BatchKey key, FrameBatches& batches);
  void AddModel(const Placed& placed, const ModelData& model, BatchKey key, FrameBatches& batches);

  MeshStore& meshes_;
  TextureCache& textures_;
  ModelLibrary& models_;
  WalkAnimation& walk_;
  const WheelRolling& wheels_;
  const Sightline* sightline_ = nullptr;  // none while collecting the subject and what it carries
  std::map<std::string, FigureMeshes, std::less<>> figure_meshes_;
};

}  // namespace farmapp::window
