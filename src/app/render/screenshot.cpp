#include <cstdint>
#include <string>
#include <vector>

#include <stb_image_write.h>

#include "app/render/gl.h"
#include "app/render/screenshot.h"

namespace farmapp::window {

bool WriteBackBufferPng(const std::string& path, int width, int height) {
  if (width <= 0 || height <= 0) return false;
  const size_t row = static_cast<size_t>(width) * 4;
  std::vector<uint8_t> pixels(row * static_cast<size_t>(height));
  // Read before the swap: after it the back buffer's contents are undefined.
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // GL rows start at the bottom; PNG rows at the top.
  std::vector<uint8_t> flipped(pixels.size());
  for (int y = 0; y < height; ++y) {
    const uint8_t* from = &pixels[row * static_cast<size_t>(height - 1 - y)];
    std::copy(from, from + row, &flipped[row * static_cast<size_t>(y)]);
  }
  for (size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;  // the window is opaque
  return stbi_write_png(path.c_str(), width, height, 4, flipped.data(), static_cast<int>(row)) != 0;
}

}  // namespace farmapp::window
