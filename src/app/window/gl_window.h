#pragma once
// SDL with an OpenGL 3.3 core context (OpenGL ES 3 in a browser page) and
// Dear ImGui on it (its SDL backend for input, the window's own UiRenderer
// for drawing): what the window and its benchmark draw into, torn down in
// reverse.

#include <SDL.h>

#include <memory>
#include <string>

namespace farmapp::window {

class UiFonts;
class UiRenderer;

// Why no window the player could see would open here ("the display :7
// cannot be opened"), or empty when one would. With no display answering,
// SDL falls back to drawing off screen, a game nobody sees that runs until
// it is killed; that counts as no window unless SDL_VIDEODRIVER asked for it.
std::string WhyNoWindowOpens();

class GlWindow {
 public:
  GlWindow();
  GlWindow(const GlWindow&) = delete;
  GlWindow& operator=(const GlWindow&) = delete;
  ~GlWindow();

  // Empty when the window and its context are made, else SDL's error, or
  // what WhyNoWindowOpens says.
  // `flags` are added to SDL_WINDOW_OPENGL. Frames are not tied to the
  // display's refresh: the caller paces them.
  std::string Open(const char* title, int width, int height, Uint32 flags);
  // Dear ImGui on the window, with the game's font (read from
  // `font_path`) and colours: empty when it is set up, else why not.
  std::string StartUi(const std::string& font_path);
  // Bakes the font sizes the last frame asked for and did not have (true
  // when it did); call between frames.
  bool RefreshFonts();
  // The toolkit's frame (after ImGui::Render) over what is drawn.
  void DrawUi();

  SDL_Window* window() const { return window_; }

 private:
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  bool imgui_ = false;
  std::unique_ptr<UiFonts> fonts_;
  std::unique_ptr<UiRenderer> ui_renderer_;
};

}  // namespace farmapp::window
