#pragma once
// The window's models: glTF binary files read once each into flat-shaded
// vertex lists the renderer uploads. A model is its fixed parts merged into
// one mesh plus its moving parts (wheels, limbs), each drawn from a mesh it
// may share with its twins, so every vehicle of a kind is one instanced draw
// per mesh.
//
// What the files say beyond plain glTF (written by assets/tools/make_models.py):
// a material named "Paint..." takes the scene material's colour; a node's
// extras {"role": "wheel"[, "steer": true]} or {"role": "limb", "swing": deg}
// make it move; the scene's extras {"box": [lo, hi]} is the box the mesh
// renderer's size scales (the models' bounds otherwise).

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "app/animation/poses.h"  // PartRole: how a part moves

namespace platform {
class Model;
}

namespace farmapp::window {

struct ModelVertex {
  glm::vec3 position;
  glm::vec3 normal;
  // rgb the part's own colour; a = 1 where the scene's material colours it
  // (times rgb), 0 where the colour is the part's own.
  glm::vec4 colour;
};

struct ModelPart {
  int mesh = 0;  // into ModelData::meshes
  // The part at rest, in the model's unit box (the box -0.5 .. 0.5 that the
  // mesh renderer's size scales, like the window's own shapes).
  glm::mat4 rest{1.0f};
  PartRole role = PartRole::Fixed;
  float swing = 0.0f;   // a limb's degrees at full stride, signed by which half of the cycle it leads
  float radius = 0.0f;  // a wheel's radius as a fraction of the box's height
};

struct ModelData {
  std::vector<std::vector<ModelVertex>> meshes;  // mesh 0 holds every fixed part
  std::vector<ModelPart> parts;                  // parts[0] the fixed ones
  glm::vec3 box_size{1.0f};                      // metres, as made
  bool has_wheels = false;
  bool has_limbs = false;
};

// Reads a glTF binary file. On a file that cannot be read, or that holds no
// triangles, returns nothing and says why in `error`.
std::optional<ModelData> ReadModel(const std::string& path, std::string* error);

// Models by file, each read the first time it is asked for. A model whose
// file is missing or unreadable logs one warning and is asked for again
// never: the renderer then draws the mesh renderer's own shape.
class ModelLibrary {
 public:
  explicit ModelLibrary(std::string assets_root);
  const ModelData* Find(const platform::Model& model);
  std::string PathOf(const platform::Model& model) const;

 private:
  std::string assets_root_;
  std::map<std::string, std::unique_ptr<ModelData>, std::less<>> by_file_;  // null: missing
};

}  // namespace farmapp::window
