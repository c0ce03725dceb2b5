#pragma once
// Model files: glTF binary files read into flat-shaded vertex lists, with
// no drawing of their own (the window uploads them; `farmgame check` and the
// fuzz target only read them). A model is its fixed parts merged into one
// mesh plus its moving parts (wheels, limbs), each drawn from a mesh it may
// share with its twins, so every vehicle of a kind is one instanced draw
// per mesh.
//
// What the files say beyond plain glTF (written by assets/tools/make_models.py):
// a material named "Paint..." takes the scene material's colour; a node's
// extras {"role": "wheel"[, "steer": true]} or {"role": "limb", "swing": deg}
// make it move; the scene's extras {"box": [lo, hi]} is the box the mesh
// renderer's size scales (the models' bounds otherwise).
//
// A file is read only from itself (no buffer or image it points to outside
// it), every count and offset it gives is checked against its data before
// anything is made from it, and a damaged file is an error, never an
// exception or a crash.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace platform {

struct ModelVertex {
  glm::vec3 position;
  glm::vec3 normal;
  // rgb the part's own colour; a = 1 where the scene's material colours it
  // (times rgb), 0 where the colour is the part's own.
  glm::vec4 colour;
};

enum class PartRole { Fixed, Wheel, SteeredWheel, Limb };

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

// The most a model may hold, in all its meshes: far past any the game draws,
// short of what would fill the memory.
inline constexpr size_t kMostModelVertices = 3'000'000;
// How deep a model's nodes may nest.
inline constexpr int kDeepestModelNode = 64;

// Reads a glTF binary file. On a file that cannot be read, is damaged or
// holds no triangles, returns nothing and says why in `error`.
std::optional<ModelData> ReadModelFile(const std::string& path, std::string* error);
// The same on a file's bytes already read.
std::optional<ModelData> ReadModelBytes(std::string_view bytes, std::string* error);

}  // namespace platform
