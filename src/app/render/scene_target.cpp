#include "app/render/scene_target.h"

#include <algorithm>

#include "app/render/gl.h"

namespace farmapp::window {

SceneTarget::~SceneTarget() { Release(); }

void SceneTarget::Release() {
  if (fbo_ == 0) return;
  glDeleteFramebuffers(1, &fbo_);
  glDeleteRenderbuffers(1, &colour_);
  glDeleteRenderbuffers(1, &depth_);
  fbo_ = colour_ = depth_ = 0;
}

unsigned SceneTarget::Use(int window_width, int window_height) {
  const int width = window_width, height = window_height;
  if (fbo_ == 0 || width != width_ || height != height_) {
    Release();
    width_ = width;
    height_ = height;
    glGenRenderbuffers(1, &colour_);
    glBindRenderbuffer(GL_RENDERBUFFER, colour_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    // One stretch at once, into a corner of the window the frame draws over
    // anyway: a software renderer builds its stretching program on first
    // use, a stall the first drop of the scale would otherwise show.
    StretchOverWindow(std::min(width, 2), std::min(height, 2));
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  return fbo_;
}

void SceneTarget::StretchOverWindow(int width, int height) {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBlitFramebuffer(0, 0, width, height, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace farmapp::window
