#pragma once
// SDL with an OpenGL 3.3 core context (OpenGL ES 3 in a browser page) and
// Dear ImGui on it (its SDL backend for input, the window's own UiRenderer
// for drawing): what the window and its benchmark draw into, torn down in
// reverse.

#include <SDL.h>

#include <memory>
#include <string>

namespace farmapp::window {

class UiRenderer;

class GlWindow {
 public:
  GlWindow();
  GlWindow(const GlWindow&) = delete;
  GlWindow& operator=(const GlWindow&) = delete;
  ~GlWindow();

  // Empty when the window and its context are made, else SDL's error.
  // `flags` are added to SDL_WINDOW_OPENGL. Frames are not tied to the
  // display's refresh: the caller paces them.
  std::string Open(const char* title, int width, int height, Uint32 flags);
  // Dear ImGui on the window, with the game's font and colours.
  void StartUi();
  // The toolkit's frame (after ImGui::Render) over what is drawn.
  void DrawUi();

  SDL_Window* window() const { return window_; }

 private:
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  bool imgui_ = false;
  std::unique_ptr<UiRenderer> ui_renderer_;
};

}  // namespace farmapp::window
