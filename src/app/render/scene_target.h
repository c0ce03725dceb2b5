#pragma once
// The offscreen picture the scene is drawn into below the full render
// scale (render_scale.h): a colour and a depth buffer of the scaled size,
// stretched over the window's own framebuffer with a linear filter once the
// scene is drawn. Made on first use and remade when the size changes.

namespace farmapp::window {

class SceneTarget {
 public:
  SceneTarget() = default;
  ~SceneTarget();
  SceneTarget(const SceneTarget&) = delete;
  SceneTarget& operator=(const SceneTarget&) = delete;

  // Binds a target of the given pixels for drawing; returns its framebuffer.
  unsigned Use(int width, int height);
  // Stretches what was drawn over the window's framebuffer (width x height
  // pixels) and binds that framebuffer again.
  void StretchOverWindow(int width, int height);

 private:
  void Release();

  unsigned fbo_ = 0;
  unsigned colour_ = 0;
  unsigned depth_ = 0;
  int width_ = 0, height_ = 0;
};

}  // namespace farmapp::window
