/*
 * Paints the scene from above into an RGB pixel buffer and encodes that buffer as a PNG by hand.
 * Path points pile up through AddPathPoint until Clear. Write gathers the flat pieces of the
 * active scene, fits the picture's bounds and scale to the path and checkpoints, then paints
 * scenery, path and markers in that order. There is no depth test, so whatever is painted later
 * covers what came before. The finished pixels go to WritePng, which builds the whole file in
 * memory before a single write.
 */
#include "app/tools/run_map.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "platform/core/file_output.h"
#include "platform/core/trig.h"
#include "platform/engine.h"
#include "platform/render/render.h"

namespace trig = platform::trig;

namespace farmapp {

namespace {

// The table is built once, on the first call. The value is inverted on entry and again on exit, so
// passing one call's result as `crc` to the next carries on the same checksum.
uint32_t Crc32(const unsigned char* data, size_t size, uint32_t crc = 0) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  crc = ~crc;
  for (size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

// Highest byte first, the order PNG uses for its lengths, sizes and CRCs and zlib for its closing
// checksum.
void PutU32(std::vector<unsigned char>& out, uint32_t v) {
  out.push_back(static_cast<unsigned char>(v >> 24));
  out.push_back(static_cast<unsigned char>(v >> 16));
  out.push_back(static_cast<unsigned char>(v >> 8));
  out.push_back(static_cast<unsigned char>(v));
}

// The length counts the data alone while the CRC covers the type and the data, which is why
// `start` is taken after the length is written. `type` must point to at least four characters.
void PutChunk(std::vector<unsigned char>& out, const char* type, const std::vector<unsigned char>& data) {
  PutU32(out, static_cast<uint32_t>(data.size()));
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  PutU32(out, Crc32(out.data() + start, out.size() - start));
}

// Digits 0-9 in a 3 x 5 grid, a row per three bits, top row first.
constexpr std::array<std::array<uint8_t, 5>, 10> kDigits{{
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7},
}};

// Pixels are three bytes each, rows from the top. `rgb` has to be sized to width * height * 3
// before anything is drawn, because Put checks a pixel against width and height and not against
// the buffer.
struct Canvas {
  int width, height;
  glm::vec2 min_world;
  float pixels_per_metre;
  std::vector<unsigned char> rgb;

  // The result may lie off the canvas; Put and Box deal with that. With min_world (0, 0), 2 pixels
  // a metre and a height of 101, the point (10, 20) gives p = (20, 40) and so pixel (20, 60).
  glm::ivec2 ToPixel(glm::vec2 world) const {
    // North (+z) up, east (+x) right.
    const glm::vec2 p = (world - min_world) * pixels_per_metre;
    return {static_cast<int>(std::floor(p.x)), height - 1 - static_cast<int>(std::floor(p.y))};
  }
  void Put(int x, int y, glm::vec3 colour) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    const size_t i = (static_cast<size_t>(y) * width + x) * 3;
    rgb[i] = static_cast<unsigned char>(std::clamp(colour.r, 0.0f, 1.0f) * 255.0f);
    rgb[i + 1] = static_cast<unsigned char>(std::clamp(colour.g, 0.0f, 1.0f) * 255.0f);
    rgb[i + 2] = static_cast<unsigned char>(std::clamp(colour.b, 0.0f, 1.0f) * 255.0f);
  }
  // A rectangle of the ground turned by `yaw` degrees about the vertical.
  void Box(glm::vec2 centre, glm::vec2 half, float yaw, glm::vec3 colour) {
    // The scan covers a square reaching half the box's diagonal each way, which holds the box at
    // whatever yaw; each pixel in it is then tested against the turned box.
    const float c = trig::Cos(glm::radians(yaw)), s = trig::Sin(glm::radians(yaw));
    const float reach = glm::length(half);
    // `a` is the south-west corner and `b` the north-east one. As rows count downwards, b.y is the
    // smaller, so the loop runs from b.y to a.y.
    const glm::ivec2 a = ToPixel(centre - glm::vec2(reach)), b = ToPixel(centre + glm::vec2(reach));
    for (int y = std::max(0, b.y); y <= std::min(height - 1, a.y); ++y) {
      for (int x = std::max(0, a.x); x <= std::min(width - 1, b.x); ++x) {
        // The reverse of ToPixel, taken at the pixel's middle (the added 0.5) and measured from
        // the box's centre.
        const glm::vec2 w = min_world + glm::vec2(x + 0.5f, height - 1 - y + 0.5f) / pixels_per_metre - centre;
        // Into the box's own axes (a turn by yaw about +y maps local x to (cos, -sin) in x, z).
        const float lx = w.x * c - w.y * s;
        // At yaw 90, c is 0 and s is 1: a point 4 m north gives lx = -4, lz = 0 and lies inside a
        // box with half sizes (5, 1), while a point 4 m east gives lz = 4 and lies outside.
        const float lz = w.x * s + w.y * c;
        if (std::fabs(lx) <= half.x && std::fabs(lz) <= half.y) Put(x, y, colour);
      }
    }
  }
  // One step per pixel along the longer direction leaves no gaps. The minimum of 1 keeps the
  // division below valid when both ends fall on the same pixel.
  void Line(glm::vec2 from, glm::vec2 to, glm::vec3 colour) {
    const glm::ivec2 a = ToPixel(from), b = ToPixel(to);
    const int steps = std::max({std::abs(b.x - a.x), std::abs(b.y - a.y), 1});
    for (int i = 0; i <= steps; ++i) {
      const float t = static_cast<float>(i) / steps;
      const int x = static_cast<int>(std::lround(a.x + (b.x - a.x) * t));
      const int y = static_cast<int>(std::lround(a.y + (b.y - a.y) * t));
      Put(x, y, colour);
      // The second pixel to the right thickens steep lines; a level line stays one pixel high.
      Put(x + 1, y, colour);
    }
  }
  // `at` is the top left corner of the first digit. The value must not be negative, as a minus
  // sign has no entry in kDigits.
  void Number(glm::ivec2 at, int value, glm::vec3 colour) {
    const std::string text = std::to_string(value);
    const int scale = 2;
    for (size_t d = 0; d < text.size(); ++d) {
      // Each digit takes 4 * 2 = 8 pixels across, three columns and a blank one at scale 2. Bit 4
      // of a row is its left column, so a row of 5 lights the left and right ones.
      const auto& glyph = kDigits[static_cast<size_t>(text[d] - '0')];
      for (int row = 0; row < 5; ++row)
        for (int col = 0; col < 3; ++col)
          if (glyph[row] & (4 >> col))
            for (int sy = 0; sy < scale; ++sy)
              for (int sx = 0; sx < scale; ++sx)
                Put(at.x + static_cast<int>(d) * 4 * scale + col * scale + sx, at.y + row * scale + sy, colour);
    }
  }
};

// One rectangle of ground, in metres with z as the second coordinate. `height` serves only to sort
// the pieces, and `yaw` is in degrees.
struct Drawn {
  float height;
  glm::vec2 centre, half;
  float yaw;
  glm::vec3 colour;
};

// An inactive object ends the descent, so its children are left out with it. A renderer that is
// skipped does not stop the children from being collected.
void Collect(const platform::SceneObject& object, std::vector<Drawn>& out) {
  if (!object.activeSelf()) return;
  for (const platform::MeshRenderer* renderer : object.GetComponents<platform::MeshRenderer>()) {
    if (!renderer->isVisible() || !renderer->material) continue;
    if (renderer->shape != "Box" && renderer->shape != "Plane") continue;
    const platform::Transform& t = object.transform();
    const glm::vec3 p = t.position() + renderer->offset;
    const glm::vec3 euler = t.localEulerAngles();
    // Flat ground pieces only: tall boxes (houses, sheds) would hide the roads under their roofs' outline.
    if (renderer->size.y > 3.0f) continue;
    out.push_back({p.y, {p.x, p.z}, {0.5f * renderer->size.x, 0.5f * renderer->size.z}, euler.y,
                   glm::vec3(renderer->material->color)});
  }
  for (int i = 0; i < object.transform().childCount(); ++i) Collect(object.child(i), out);
}

}  // namespace

// Height is dropped. `driving` colours the stretch that ends at this point, not the one that
// leaves it.
void RunMap::AddPathPoint(const glm::vec3& where, bool driving) { path_.push_back({{where.x, where.z}, driving}); }

void RunMap::Clear() { path_.clear(); }

bool RunMap::Write(platform::Engine& engine, const std::vector<glm::vec3>& checkpoints, const std::string& path,
                   std::string* error) const {
  std::vector<Drawn> drawn;
  for (const auto& root : engine.ActiveScene().roots()) Collect(*root, drawn);
  // The bounds start inside out, so the first point sets both corners. If they are still inside
  // out after growing, there was neither path nor checkpoint, and a 100 m square about the origin
  // is drawn.
  glm::vec2 lo{1e9f}, hi{-1e9f};
  auto grow = [&](glm::vec2 p, float margin) {
    lo = glm::min(lo, p - margin);
    hi = glm::max(hi, p + margin);
  };
  // The level's own area: where the player went and the route leads, with room around for the roads beside them.
  for (const auto& p : path_) grow(p.at, 40.0f);
  for (const auto& c : checkpoints) grow({c.x, c.z}, 40.0f);
  if (lo.x > hi.x) lo = {-50, -50}, hi = {50, 50};
  // Aims at 1024 pixels on the longer side, within limits. The 100 m fallback would give 10.24 and
  // is held to 8, an 801 pixel picture; 4000 m would give 0.256 and is raised to 0.5, or 2001
  // pixels.
  const float ppm = std::clamp(1024.0f / std::max(hi.x - lo.x, hi.y - lo.y), 0.5f, 8.0f);
  // The extra pixel each way makes room for a point lying exactly on the far edge.
  Canvas canvas{static_cast<int>((hi.x - lo.x) * ppm) + 1, static_cast<int>((hi.y - lo.y) * ppm) + 1, lo, ppm, {}};
  canvas.rgb.assign(static_cast<size_t>(canvas.width) * canvas.height * 3, 40);
  // Lower first; at one height the larger first, so a field piece lies over the ground it sits on.
  std::stable_sort(drawn.begin(), drawn.end(), [](const Drawn& a, const Drawn& b) {
    if (std::fabs(a.height - b.height) > 1e-3f) return a.height < b.height;
    return a.half.x * a.half.y > b.half.x * b.half.y;
  });
  for (const auto& d : drawn) canvas.Box(d.centre, d.half, d.yaw, d.colour);
  // Starts at the second point because each line needs the one before it; a path of one point
  // draws nothing.
  for (size_t i = 1; i < path_.size(); ++i) {
    canvas.Line(path_[i - 1].at, path_[i].at,
                path_[i].driving ? glm::vec3(1.0f, 0.55f, 0.0f) : glm::vec3(0.2f, 0.5f, 1.0f));
  }
  for (size_t i = 0; i < checkpoints.size(); ++i) {
    const glm::vec2 c{checkpoints[i].x, checkpoints[i].z};
    // A 3 m square turned by 45 degrees, so it shows as a diamond.
    canvas.Box(c, glm::vec2(1.5f), 45.0f, glm::vec3(1.0f, 0.1f, 0.1f));
    // The offset is in pixels, right and up from the marker, so it stays the same at every scale.
    // Numbers count from 1.
    canvas.Number(canvas.ToPixel(c) + glm::ivec2(6, -6), static_cast<int>(i + 1), glm::vec3(1.0f));
  }
  std::string reason;
  if (!WritePng(path, canvas.width, canvas.height, canvas.rgb, reason)) {
    if (error) *error = platform::CannotBeWritten("the map", path, reason);
    return false;
  }
  return true;
}

// `rgb` must hold width * height * 3 bytes, top row first, since the rows are copied by offset
// without a check.
bool WritePng(const std::string& path, int width, int height, const std::vector<unsigned char>& rgb,
              std::string& reason) {
  std::vector<unsigned char> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<unsigned char> header;
  PutU32(header, static_cast<uint32_t>(width));
  PutU32(header, static_cast<uint32_t>(height));
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no filter, no interlace
  PutChunk(png, "IHDR", header);

  std::vector<unsigned char> raw;
  const size_t row = static_cast<size_t>(width) * 3;
  raw.reserve((row + 1) * height);
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);  // no filter
    raw.insert(raw.end(), rgb.begin() + static_cast<long>(y * row), rgb.begin() + static_cast<long>((y + 1) * row));
  }
  std::vector<unsigned char> z = {0x78, 0x01};
  // The two halves of zlib's Adler-32, summed over the raw bytes, filter bytes included, and not
  // over the stored blocks.
  uint32_t a = 1, b = 0;
  for (unsigned char byte : raw) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  // A stored block's length has 16 bits, hence the step. 100000 raw bytes become blocks of 65535
  // and 34465, the second flagged as last. The `at == 0` test lets empty input still write one
  // final block, which the stream needs.
  for (size_t at = 0; at < raw.size() || at == 0; at += 65535) {
    const size_t len = std::min<size_t>(65535, raw.size() - at);
    const bool last = at + len >= raw.size();
    z.push_back(last ? 1 : 0);
    z.push_back(static_cast<unsigned char>(len));
    z.push_back(static_cast<unsigned char>(len >> 8));
    // Deflate wants the length again with its bits inverted, as a check on the first copy.
    z.push_back(static_cast<unsigned char>(~len));
    z.push_back(static_cast<unsigned char>(~len >> 8));
    z.insert(z.end(), raw.begin() + static_cast<long>(at), raw.begin() + static_cast<long>(at + len));
    if (last) break;
  }
  PutU32(z, (b << 16) | a);
  PutChunk(png, "IDAT", z);
  PutChunk(png, "IEND", {});
  return platform::WriteFileWhole(path, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()),
                                  reason);
}

}  // namespace farmapp
