#include <cstdint>
#include <string>
#include <vector>

#include <stb_image_write.h>

#include "app/render/gl.h"
#include "app/render/screenshot.h"
#include "platform/core/file_output.h"

namespace farmapp::window {

bool WriteBackBufferPng(const std::string& path, int width, int height, std::string& reason) {
  if (width <= 0 || height <= 0) {
    reason = "the window has no pixels";
    return false;
  }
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
  // Encoded in memory, so the file is written by the one writer that sees every failure.
  std::string png;
  const auto append = [](void* to, void* bytes, int size) {
    static_cast<std::string*>(to)->append(static_cast<const char*>(bytes), static_cast<size_t>(size));
  };
  if (stbi_write_png_to_func(append, &png, width, height, 4, flipped.data(), static_cast<int>(row)) == 0) {
    reason = "the picture cannot be encoded";
    return false;
  }
  return platform::WriteFileWhole(path, png, reason);
}

}  // namespace farmapp::window
