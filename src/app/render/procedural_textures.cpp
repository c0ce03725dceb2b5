/*
 * Paints a 64 x 64 RGBA image by working out a colour for each pixel from a pattern name.
 * MakePatternTexture walks the rows, PatternPixel blends two shades by hashed noise or a wave, and
 * Byte turns each channel into 8 bits. No state is kept between calls, so a name gives the same
 * pixels each time.
 */
#include "app/render/procedural_textures.h"

#include <algorithm>
#include <cmath>

#include "platform/core/trig.h"

namespace trig = platform::trig;

namespace farmapp::window {

namespace {

constexpr int kSide = 64;

// A repeatable noise value in [0, 1) for a pixel, so every run looks the same.
float Noise(int x, int y, uint32_t salt) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + salt * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  // The low 16 bits are at most 65535, so the result stays just under 1.
  return static_cast<float>(h & 0xffffu) / 65536.0f;
}

struct Rgb {
  float r, g, b;
};

Rgb Mix(Rgb a, Rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

Rgb PatternPixel(const std::string& p, int x, int y) {
  const float n = Noise(x, y, 7);
  if (p == "soil") return Mix({0.45f, 0.32f, 0.20f}, {0.36f, 0.25f, 0.15f}, n);
  if (p == "ploughed") {
    // Furrows run along the texture's v axis.
    const float furrow = 0.5f + 0.5f * trig::Sin(static_cast<float>(x) * 6.2831853f / 8.0f);
    // The wave repeats every 8 pixels, so 8 whole furrows fit the 64-pixel side and the left and
    // right edges meet. The weights add up to 1, which keeps the blend between the two shades.
    return Mix({0.25f, 0.16f, 0.09f}, {0.42f, 0.29f, 0.17f}, furrow * 0.8f + n * 0.2f);
  }
  if (p == "seeds") {
    const Rgb ground = Mix({0.30f, 0.20f, 0.12f}, {0.38f, 0.26f, 0.15f}, n);
    return (x % 8 == 3 && y % 6 == 2) ? Rgb{0.85f, 0.78f, 0.45f} : ground;
  }
  if (p == "crop") {
    // A different salt from n's keeps the scattered stalks independent of the shading noise. With
    // stalk at 0.25 the blend stays below 0.55.
    const float stalk = (x % 4 == 0 || Noise(x, y, 3) > 0.8f) ? 0.25f : 0.0f;
    return Mix({0.80f, 0.68f, 0.22f}, {0.62f, 0.50f, 0.12f}, stalk + n * 0.3f);
  }
  if (p == "stubble") {
    const Rgb ground = Mix({0.55f, 0.45f, 0.25f}, {0.48f, 0.38f, 0.20f}, n);
    return (x % 5 == 0 && y % 3 == 0) ? Rgb{0.75f, 0.65f, 0.35f} : ground;
  }
  // Bare asphalt: the lane markings are drawn along each road by the renderer.
  if (p == "road") return Mix({0.28f, 0.28f, 0.30f}, {0.34f, 0.34f, 0.36f}, n);
  if (p == "grass") return Mix({0.25f, 0.55f, 0.20f}, {0.32f, 0.65f, 0.25f}, n);
  if (p == "water") {
    const float wave = 0.5f + 0.5f * trig::Sin(static_cast<float>(x + y) * 0.4f);
    return Mix({0.15f, 0.35f, 0.65f}, {0.25f, 0.50f, 0.80f}, wave * 0.6f + n * 0.2f);
  }
  return {1.0f, 1.0f, 1.0f};
}

// The clamp keeps the cast within a byte's range, and adding 0.5 rounds to the nearest: 0.45 gives
// 115.25, stored as 115 rather than 114.
uint8_t Byte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

}  // namespace

Pixels MakePatternTexture(const std::string& pattern) {
  Pixels out;
  out.width = kSide;
  out.height = kSide;
  out.rgba.resize(static_cast<size_t>(kSide * kSide * 4));
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      const Rgb c = PatternPixel(pattern, x, y);
      uint8_t* px = &out.rgba[static_cast<size_t>((y * kSide + x) * 4)];
      px[0] = Byte(c.r);
      px[1] = Byte(c.g);
      px[2] = Byte(c.b);
      px[3] = 255;
    }
  }
  return out;
}

}  // namespace farmapp::window
