#pragma once
// Where the subtitle stands and how it wraps: bottom centre, between the
// drive buttons, the speaker's name leading its line, on a dark box that
// grows with the text size (the box widens to the screen's width, less a
// margin, and takes as many lines as the text needs: nothing is cut). It
// keeps clear of the touch controls: narrowed to the gap between them while
// it takes a few lines there, else above them.

#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace farmapp::window {

struct SubtitleBox {
  float font = 0.0f;               // canvas units
  glm::vec4 box{0.0f};             // canvas rectangle: bottom-left corner, width, height
  std::vector<std::string> lines;  // the first starts with the speaker's name
  size_t name_length = 0;          // bytes of the first line that are the name and its colon
};

// `text_scale` is the player's text size (1 = 100 %); `keep_clear` the
// controls on screen, canvas rectangles as the box's.
SubtitleBox LayOutSubtitle(std::string_view speaker, std::string_view line, float text_scale, glm::vec2 canvas,
                           const std::vector<glm::vec4>& keep_clear = {});
// In the gap between the controls a subtitle takes at most this many lines.
inline constexpr size_t kMostSubtitleLinesInGap = 3;

}  // namespace farmapp::window
