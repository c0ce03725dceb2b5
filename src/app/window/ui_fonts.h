#pragma once
// The window's font: DejaVu Sans from the game's assets, baked into Dear
// ImGui's atlas at every pixel size the UI draws, so text is sharp at any
// window size (a glyph scaled from another size blurs or blocks). A size
// first asked for is drawn from the nearest baked one for that frame and
// baked before the next. The characters baked are those the scene checker
// measures (platform/ui/font_metrics.h), from the same file, so what the
// checker passes is what is drawn.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <imgui.h>

namespace farmapp::window {

class UiFonts {
 public:
  // The toolkit's own widgets (settings, panels) draw with the font at this
  // size, scaled by their window.
  static constexpr int kWidgetSize = 26;
  // Sizes kept baked at once: a resize asks for new ones, the oldest go.
  static constexpr size_t kMostSizes = 24;

  // Reads the font file; empty when it is read, else why not.
  std::string Load(const std::string& path);
  // Rebuilds `atlas` with the widgets' size and every size asked for since
  // (the most recent kMostSizes). The caller uploads the atlas again.
  void Bake(ImFontAtlas& atlas);
  // True when a size was asked for that is not baked yet.
  bool WantsBake() const { return wants_bake_; }
  // The baked font nearest `pixels` tall (the size is noted for the next bake).
  ImFont* At(float pixels);
  // The sizes baked, smallest first.
  std::vector<int> BakedSizes() const;
  // The player's text size (1 = 100 %) the window's own panels draw at,
  // set by the frame loop from the settings each frame.
  float text_scale() const { return text_scale_; }
  void set_text_scale(float scale) { text_scale_ = scale; }

 private:
  std::vector<unsigned char> file_;
  std::vector<ImWchar> ranges_;
  std::map<int, ImFont*> baked_;
  std::map<int, std::uint64_t> asked_;  // size -> when it was last asked for
  std::uint64_t asks_ = 0;
  bool wants_bake_ = false;
  float text_scale_ = 1.0f;
};

// The window's fonts, kept in the toolkit's context (null without them).
UiFonts* CurrentUiFonts();
void SetCurrentUiFonts(UiFonts* fonts);

// The font to draw text `pixels` tall with: the window's, or the toolkit's
// current one where the window has none (a test's bare context).
ImFont* UiFont(float pixels);

// The player's text size for the window's own panels (1 where the window
// has no fonts of its own).
float UiTextScale();

// One toolkit window's widgets drawn with the font `pixels` tall: made
// before the window's Begin (its title bar takes the font too), popped when
// it goes, after the window's End.
class WidgetFont {
 public:
  explicit WidgetFont(float pixels);
  ~WidgetFont();
  WidgetFont(const WidgetFont&) = delete;
  WidgetFont& operator=(const WidgetFont&) = delete;
  // After Begin: until the size is baked, a neighbouring size stands in,
  // scaled to `pixels`.
  void ScaleWindow() const;

 private:
  ImFont* font_;
  float pixels_;
};

// Draws one line of text `size` pixels tall with its top-left at `at`. The
// pen moves by the font's own advances (what the checker measures), but
// each glyph stands on the whole pixel nearest its place: drawn at its baked
// size, every pixel then reads one texel of the atlas whole, so text is sharp
// and a picture of it does not depend on where in the atlas the glyph lies
// (which depends on the sizes baked before).
void AddUiText(ImDrawList& draw, float size, ImVec2 at, ImU32 ink, std::string_view text);

// Light text over the 3D view (HUD labels, the goal's name) gets a dark
// shadow beneath it, so it reads on bright sky and pale soil alike.
void AddShadowedUiText(ImDrawList& draw, float size, ImVec2 at, ImU32 ink, std::string_view text);

}  // namespace farmapp::window
