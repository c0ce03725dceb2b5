#pragma once
// Where the subtitle stands and how it wraps: bottom centre, between the
// drive buttons, the speaker's name leading its line, on a dark box that
// grows with the text size (the box widens to the screen's width, less a
// margin, and takes as many lines as the text needs: nothing is cut).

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

// `text_scale` is the player's text size (1 = 100 %).
SubtitleBox LayOutSubtitle(std::string_view speaker, std::string_view line, float text_scale, glm::vec2 canvas);

}  // namespace farmapp::window
