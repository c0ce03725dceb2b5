/*
 * Brings up SDL, a window, its GL context and then Dear ImGui, and takes them down in the opposite
 * order. Open has to succeed before StartUi, which hands the window and context to ImGui's SDL
 * backend; after that DrawUi paints each finished frame and RefreshFonts bakes missing sizes
 * between frames. Open and StartUi report failure as text, empty meaning success, and the
 * destructor checks which stages were reached.
 */
#include "app/window/gl_window.h"

#include <backends/imgui_impl_sdl.h>
#include <imgui.h>
#include <stb/stb_image.h>

#include <cstdlib>

#include "app/render/gl.h"
#include "app/window/ui_fonts.h"
#include "app/window/ui_renderer.h"
#include "window_icon.h"

namespace farmapp::window {

// Defined here because the header only forward-declares UiFonts and UiRenderer, and their
// unique_ptr members need the full types.
GlWindow::GlWindow() = default;

GlWindow::~GlWindow() {
  if (imgui_) {
    // The renderer goes first, while the GL context and ImGui still exist; the SDL backend must
    // likewise shut down before ImGui's context is destroyed.
    ui_renderer_.reset();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
  }
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_Quit();
}

namespace {

// An unset variable and an empty one read the same, as "".
std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::string DisplayNamed() {
  if (const std::string x = Variable("DISPLAY"); !x.empty()) return x;
  return Variable("WAYLAND_DISPLAY");
}

// With only an X display named, only X is tried: a dead one is then not
// followed by the other drivers' own complaints and SDL's off-screen
// fallback. SDL_VIDEODRIVER, when set, chooses for itself.
void ChooseVideoDriver() {
  if (!Variable("SDL_VIDEODRIVER").empty()) return;
  // SDL reads this hint when video starts, so it has to be set before any SDL_Init.
  if (!Variable("DISPLAY").empty() && Variable("WAYLAND_DISPLAY").empty()) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
}

// Why the display cannot be had, once SDL_Init(`started`) has returned.
std::string WhyNoDisplay(bool started) {
  const std::string display = DisplayNamed();
  if (!started) {
    const bool chosen = !Variable("SDL_VIDEODRIVER").empty();
    // With DISPLAY=:7 and no driver chosen this gives "the display :7 cannot be opened". SDL's own
    // error is kept when a driver was asked for or there is no display to name.
    return chosen || display.empty() ? SDL_GetError() : "the display " + display + " cannot be opened";
  }
  if (!Variable("SDL_VIDEODRIVER").empty()) return "";  // asked for by name: the caller knows what it gets
  const char* driver = SDL_GetCurrentVideoDriver();
  const std::string name = driver ? driver : "";
  // SDL can start successfully on a driver that shows nothing, so success alone does not prove a
  // visible display.
  if (name != "offscreen" && name != "dummy") return "";
  return display.empty() ? "no display" : "the display " + display + " cannot be opened";
}

// The menu entry's icon on the window too (a page's icon is its favicon).
void SetWindowIcon(SDL_Window* window) {
#ifndef __EMSCRIPTEN__
  int width = 0, height = 0, channels = 0;
  stbi_uc* pixels = stbi_load_from_memory(kWindowIconPng, sizeof kWindowIconPng, &width, &height, &channels, 4);
  if (!pixels) return;
  // The surface borrows `pixels` instead of copying them, so they are freed only after it. Four
  // channels were requested, hence 32 bits and a row of width * 4 bytes.
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(pixels, width, height, 32, width * 4, SDL_PIXELFORMAT_RGBA32);
  if (icon) {
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
  }
  stbi_image_free(pixels);
#else
  (void)window;
#endif
}

}  // namespace

std::string WhyNoWindowOpens() {
  ChooseVideoDriver();
  const bool started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  // Asked before the subsystem is quit, because the answer depends on the current video driver.
  const std::string why = WhyNoDisplay(started);
  if (started) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return why;
}

std::string GlWindow::Open(const char* title, int width, int height, Uint32 flags) {
  PreferFastSoftwareTextures();
  ChooseVideoDriver();
  const bool started = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) == 0;
  // A failed return here or below leaves the clean-up to the destructor.
  if (const std::string why = WhyNoDisplay(started); !why.empty()) return why;
  // These attributes count only if set before the window and context are created.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, kGlVersion.major);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, kGlVersion.minor);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                      kGlVersion.es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  window_ = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                             SDL_WINDOW_OPENGL | flags);
  if (!window_) return SDL_GetError();
  SetWindowIcon(window_);
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) return SDL_GetError();
  SDL_GL_MakeCurrent(window_, context_);
  SDL_GL_SetSwapInterval(0);
  return {};
}

std::string GlWindow::StartUi(const std::string& font_path) {
  fonts_ = std::make_unique<UiFonts>();
  // Loaded before ImGui's context is made, so a bad font leaves `imgui_` false and the destructor
  // skips the ImGui teardown.
  if (std::string error = fonts_->Load(font_path); !error.empty()) return error;
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  imgui_ = true;
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // no layout file left behind
  SetCurrentUiFonts(fonts_.get());
  fonts_->Bake(*io.Fonts);
  ImGui::StyleColorsDark();
  ImGui_ImplSDL2_InitForOpenGL(window_, context_);
  ui_renderer_ = std::make_unique<UiRenderer>();
  return {};
}

bool GlWindow::RefreshFonts() {
  if (!imgui_ || !fonts_ || !fonts_->WantsBake() || !ui_renderer_) return false;
  fonts_->Bake(*ImGui::GetIO().Fonts);
  // Baking alters the atlas in memory; the renderer needs it uploaded again before the next draw.
  ui_renderer_->UploadFontAtlas();
  return true;
}

void GlWindow::DrawUi() {
  // ImGui has no draw data until a frame has been rendered, so an early call draws nothing.
  if (const ImDrawData* data = ImGui::GetDrawData(); data && ui_renderer_) ui_renderer_->Draw(*data);
}

}  // namespace farmapp::window
