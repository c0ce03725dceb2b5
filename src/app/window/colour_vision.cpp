/*
 * Decodes sRGB to linear light, projects it by the matrix of the chosen deficiency and encodes it
 * again.
 */
#include "app/window/colour_vision.h"

#include <algorithm>
#include <cmath>

namespace farmapp::window {

namespace {

float ToLinear(float c) {
  c /= 255.0f;
  return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

float ToSrgb(float v) {
  // The projection can leave 0..1: pure green under kProtanopia gives a blue of -0.00401, held to
  // 0.
  v = std::clamp(v, 0.0f, 1.0f);
  return 255.0f * (v <= 0.0031308f ? 12.92f * v : 1.055f * std::pow(v, 1.0f / 2.4f) - 0.055f);
}

// Rows of the projection, applied to linear (r, g, b).
using Projection = float[3][3];
// Equal first two rows make red and green come out the same; rows summing to 1 leave greys
// unchanged.
constexpr Projection kProtanopia = {
    {0.11238f, 0.88762f, 0.0f}, {0.11238f, 0.88762f, 0.0f}, {0.00401f, -0.00401f, 1.0f}};
constexpr Projection kDeuteranopia = {
    {0.29275f, 0.70725f, 0.0f}, {0.29275f, 0.70725f, 0.0f}, {-0.02234f, 0.02234f, 1.0f}};

}  // namespace

glm::vec3 SimulateColourVision(glm::vec3 rgb, ColourVision vision) {
  const glm::vec3 linear(ToLinear(rgb.r), ToLinear(rgb.g), ToLinear(rgb.b));
  const Projection& m = vision == ColourVision::Protanopia ? kProtanopia : kDeuteranopia;
  glm::vec3 seen(0.0f);
  // Pure red under kProtanopia gets 0.11238 in red and green, about 94 of 255.
  for (int row = 0; row < 3; ++row) seen[row] = m[row][0] * linear.r + m[row][1] * linear.g + m[row][2] * linear.b;
  return {ToSrgb(seen.r), ToSrgb(seen.g), ToSrgb(seen.b)};
}

}  // namespace farmapp::window
