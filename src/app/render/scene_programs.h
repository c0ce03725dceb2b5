#pragma once
// The scene's GL program in its eight variants: with or without the fog,
// the texture and the shadow map's lookup (shaders/scene.*.glsl). Each
// variant leaves out what a batch does not need, which on a software
// rasteriser is time saved on every pixel: the nearest, untextured,
// unshadowed things are filled with the face's own colour.

#include <glm/glm.hpp>

namespace farmapp::window {

// What every variant reads the same in one frame.
struct SceneUniforms {
  glm::mat4 view_proj;
  glm::mat4 light_view_proj;
  glm::vec3 eye;
};

class ScenePrograms {
 public:
  // Needs the GL context current.
  ScenePrograms();
  ~ScenePrograms();
  ScenePrograms(const ScenePrograms&) = delete;
  ScenePrograms& operator=(const ScenePrograms&) = delete;

  // Sets this frame's uniforms in every variant (texture unit 0 the
  // pattern, unit 1 the shadow map).
  void SetFrame(const SceneUniforms& frame);
  unsigned For(bool fogged, bool textured, bool shadowed) const {
    return programs_[(fogged ? 4 : 0) + (textured ? 2 : 0) + (shadowed ? 1 : 0)].id;
  }

 private:
  struct Program {
    unsigned id = 0;
    int view_proj = -1;
    int light_view_proj = -1;
    int light = -1;
    int eye = -1;
    int fog_colour = -1;
    int fog = -1;
    int texture = -1;
    int shadow = -1;
  };
  static constexpr int kVariants = 8;
  Program programs_[kVariants];
};

}  // namespace farmapp::window
