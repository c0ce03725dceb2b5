#pragma once
// Small tiling images for the ground's looks, made from a pattern name so the
// scenes need no image files.

#include <cstdint>
#include <string>
#include <vector>

namespace farmapp::window {

struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
};

// A 64 x 64 image for "soil", "ploughed", "seeds", "crop", "stubble", "road",
// "grass", "water"; plain white for any other name.
Pixels MakePatternTexture(const std::string& pattern);

}  // namespace farmapp::window
