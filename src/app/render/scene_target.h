#pragma once
// The offscreen picture the scene is drawn into below the full render
// scale (render_scale.h): a colour and a depth buffer of the scaled size,
// stretched over the window's own framebuffer with a linear filter once the
// scene is drawn. Made on first use as large as the window (and remade only
// when the window's size changes), the scaled picture drawn into its lower
// left corner: a software renderer takes tens of milliseconds to set up a
// new target, which a scale that moves must not cost each time.

namespace farmapp::window {

class SceneTarget {
 public:
  SceneTarget() = default;
  ~SceneTarget();
  SceneTarget(const SceneTarget&) = delete;
  SceneTarget& operator=(const SceneTarget&) = delete;

  // Binds the target for a window of the given pixels, for drawing into
  // its corner; returns its framebuffer.
  unsigned Use(int window_width, int window_height);
  // Stretches the corner's `width` x `height` pixels over the window's
  // framebuffer and binds that framebuffer again.
  void StretchOverWindow(int width, int height);

 private:
  void Release();

  unsigned fbo_ = 0;
  unsigned colour_ = 0;
  unsigned depth_ = 0;
  int width_ = 0, height_ = 0;
};

}  // namespace farmapp::window
