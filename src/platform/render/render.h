#pragma once
// Drawing-side data: textures, materials, mesh renderers, animators, cameras.
// Nothing here draws; the desktop window reads these to draw the scene.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/engine.h"

namespace platform {

// An image by name. `pattern` names a procedural look the window can make
// when no file is given ("soil", "ploughed", "seeds", "crop", "stubble",
// "road", "grass", "water", ...).
class Texture : public Asset {
 public:
  std::string file;
  std::string pattern;
  glm::vec4 tint{1.0f};
  static void Describe(Fields<Texture>& f);
};

class Material : public Asset {
 public:
  glm::vec4 color{1.0f};
  std::shared_ptr<Texture> mainTexture;
  static void Describe(Fields<Material>& f);
};

// A low-poly model file (glTF binary, under the assets folder). Reading and
// drawing it is the window's business; a headless run only carries the name.
class Model : public Asset {
 public:
  std::string file;  // relative to the assets folder, e.g. "models/tractor.glb"
  static void Describe(Fields<Model>& f);
};

// A primitive shape with a material, or a model drawn in the shape's place
// (its box scaled to `size`; the shape is drawn when the model's file is
// missing). `shape` is one of "Box", "Plane",
// "Sphere", "Capsule", "Cylinder", "Arrow", "Person", "Cow", "Tractor" ...;
// the window draws what it knows and a box for the rest.
class MeshRenderer : public Component {
 public:
  std::shared_ptr<Material> material;
  std::shared_ptr<Model> model;
  std::string shape = "Box";
  glm::vec3 size{1.0f};
  glm::vec3 offset{0.0f};
  // Drawn only while enabled on an active object (a disabled renderer keeps
  // its object, colliders and children; only its look goes).
  bool isVisible() const { return isActiveAndEnabled(); }
  static void Describe(Fields<MeshRenderer>& f);
};

// Boolean parameters by name; the animation states behind them are the
// window's business.
class Animator : public Component {
 public:
  void SetBool(const std::string& name, bool value) { bools_[name] = value; }
  bool GetBool(const std::string& name) const {
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
  }
  const std::map<std::string, bool>& bools() const { return bools_; }
  void Awake() override {
    for (const auto& name : initial_true_) bools_[name] = true;
  }
  static void Describe(Fields<Animator>& f);

 private:
  std::map<std::string, bool> bools_;
  std::vector<std::string> initial_true_;
};

// An object's default clip: plays for `length` seconds of game time, and is
// off the Update pass while it does not play.
class Animation : public Component {
 public:
  std::string clip = "default";
  float length = 1.0f;
  bool playAutomatically = false;
  bool loop = false;

  void Play();
  void Stop();
  bool isPlaying() const { return playing_; }
  float time() const { return time_; }

  void Start() override;
  void Update() override;
  static void Describe(Fields<Animation>& f);

 private:
  bool playing_ = false;
  float time_ = 0.0f;
};

// A view into the scene. The main camera is the first live camera tagged
// "MainCamera", else the first live camera, in hierarchy order.
class Camera : public Component {
 public:
  float fieldOfView = 60.0f;
  float nearClip = 0.1f;
  float farClip = 1000.0f;
  int depth = 0;
  static Camera* Main();
  static void Describe(Fields<Camera>& f);
};

}  // namespace platform
