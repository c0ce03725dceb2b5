#include "app/render/screen_tiles.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/render/world_box.h"

namespace farmapp::window {

void ScreenTiles::Reset(int width, int height) {
  width_ = std::max(width, 1);
  height_ = std::max(height, 1);
  columns_ = std::max(1, (width_ + kTilePixels / 2) / kTilePixels);
  rows_ = std::max(1, (height_ + kTilePixels / 2) / kTilePixels);
  tile_width_ = (width_ + columns_ - 1) / columns_;
  tile_height_ = (height_ + rows_ - 1) / rows_;
  marked_.assign(static_cast<size_t>(columns_ * rows_), 0);
}

void ScreenTiles::MarkAll() {
  for (unsigned char& mark : marked_) mark |= kShadow;
}

// The fog grows with the distance from the eye, and over the ground a screen
// tile shows, which is a four-sided piece of a plane, the distance is
// greatest at one of its corners: a tile is marked when one of its corners'
// sight lines meets the plane that far off, or never meets it. Ground above
// that plane along the same sight line is nearer still.
glm::vec3 ScreenTiles::SightAt(const glm::mat4& inverse_view_proj, const glm::vec3& eye, int x, int y) const {
  const glm::vec2 ndc(2.0f * static_cast<float>(std::min(x, width_)) / static_cast<float>(width_) - 1.0f,
                      2.0f * static_cast<float>(std::min(y, height_)) / static_cast<float>(height_) - 1.0f);
  const glm::vec4 point = inverse_view_proj * glm::vec4(ndc, 1.0f, 1.0f);
  return glm::normalize(glm::vec3(point) / point.w - eye);
}

void ScreenTiles::CornerSights(const glm::mat4& view_proj, const glm::vec3& eye) {
  const glm::mat4 inverse = glm::inverse(view_proj);
  sights_.resize(static_cast<size_t>((columns_ + 1) * (rows_ + 1)));
  for (int row = 0; row <= rows_; ++row) {
    for (int column = 0; column <= columns_; ++column) {
      sights_[static_cast<size_t>(row * (columns_ + 1) + column)] =
          SightAt(inverse, eye, column * tile_width_, row * tile_height_);
    }
  }
}

// The fog grows with the distance from the eye, and over the ground a screen
// tile shows, which is a four-sided piece of a plane, the distance is
// greatest at one of its corners: a tile is marked when one of its corners'
// sight lines meets the plane that far off, or never meets it. Ground above
// that plane along the same sight line is nearer still.
void ScreenTiles::MarkFar(const glm::mat4& view_proj, const glm::vec3& eye, float ground, float distance) {
  CornerSights(view_proj, eye);
  const float height = eye.y - ground;
  auto corner = [&](int column, int row) {
    const glm::vec3& sight = CornerSight(column, row);
    return height <= 0.0f || sight.y >= 0.0f || height / -sight.y >= distance;
  };
  for (int row = 0; row < rows_; ++row) {
    for (int column = 0; column < columns_; ++column) {
      if (corner(column, row) || corner(column + 1, row) || corner(column, row + 1) || corner(column + 1, row + 1)) {
        marked_[static_cast<size_t>(row * columns_ + column)] |= kFar;
      }
    }
  }
}

void ScreenTiles::MarkLandHidden(const glm::mat4& view_proj, const glm::vec3& eye, const std::vector<CoverRect>& rects,
                                 float reach) {
  if (rects.empty()) return;
  CornerSights(view_proj, eye);
  // Whether the corner's sight line meets the rectangle's top inside it, a
  // centimetre in from its edges, within the reach.
  auto meets = [&](const CoverRect& r, int column, int row) {
    const glm::vec3& sight = CornerSight(column, row);
    const float drop = eye.y - r.top;
    if (drop <= 0.0f || sight.y >= 0.0f || drop / -sight.y > reach) return false;
    const glm::vec3 at = eye + sight * (drop / -sight.y);
    return at.x >= r.x0 + 0.01f && at.x <= r.x1 - 0.01f && at.z >= r.z0 + 0.01f && at.z <= r.z1 - 0.01f;
  };
  for (int row = 0; row < rows_; ++row) {
    for (int column = 0; column < columns_; ++column) {
      const bool hidden = std::any_of(rects.begin(), rects.end(), [&](const CoverRect& r) {
        return meets(r, column, row) && meets(r, column + 1, row) && meets(r, column, row + 1) &&
               meets(r, column + 1, row + 1);
      });
      if (hidden) marked_[static_cast<size_t>(row * columns_ + column)] |= kLandHidden;
    }
  }
}

ScreenTiles::Cover ScreenTiles::Covered(const glm::vec3& lo, const glm::vec3& hi, const glm::mat4& view_proj,
                                        Span& span) const {
  glm::vec2 low(std::numeric_limits<float>::max()), high(std::numeric_limits<float>::lowest());
  for (int corner = 0; corner < 8; ++corner) {
    const glm::vec4 clip = view_proj * glm::vec4(BoxCorner(lo, hi, corner), 1.0f);
    if (clip.w <= 1e-4f) return Cover::All;  // reaching behind the eye: anywhere on screen
    const glm::vec2 screen = glm::vec2(clip) / clip.w;
    low = glm::min(low, screen);
    high = glm::max(high, screen);
  }
  // To pixels, a pixel wider each way, and on to tiles (the screen's edge included).
  const float x0 = (low.x * 0.5f + 0.5f) * static_cast<float>(width_) - 1.0f;
  const float x1 = (high.x * 0.5f + 0.5f) * static_cast<float>(width_) + 1.0f;
  const float y0 = (low.y * 0.5f + 0.5f) * static_cast<float>(height_) - 1.0f;
  const float y1 = (high.y * 0.5f + 0.5f) * static_cast<float>(height_) + 1.0f;
  if (x1 < 0.0f || y1 < 0.0f || x0 > static_cast<float>(width_) || y0 > static_cast<float>(height_)) {
    return Cover::None;
  }
  auto tile = [](float pixel, int size, int count) {
    return std::clamp(static_cast<int>(std::floor(pixel / static_cast<float>(size))), 0, count - 1);
  };
  span = {tile(x0, tile_width_, columns_), tile(x1, tile_width_, columns_), tile(y0, tile_height_, rows_),
          tile(y1, tile_height_, rows_)};
  return Cover::Span;
}

void ScreenTiles::Mark(const glm::vec3& lo, const glm::vec3& hi, const glm::mat4& view_proj) {
  Span span{};
  switch (Covered(lo, hi, view_proj, span)) {
    case Cover::None: return;
    case Cover::All: MarkAll(); return;
    case Cover::Span: break;
  }
  for (int row = span.row0; row <= span.row1; ++row) {
    for (int column = span.column0; column <= span.column1; ++column) {
      marked_[static_cast<size_t>(row * columns_ + column)] |= kShadow;
    }
  }
}

bool ScreenTiles::AnyMarked(const glm::vec3& lo, const glm::vec3& hi, const glm::mat4& view_proj) const {
  auto shadowed = [](unsigned char mark) { return (mark & kShadow) != 0; };
  Span span{};
  switch (Covered(lo, hi, view_proj, span)) {
    case Cover::None: return false;
    case Cover::All: return std::any_of(marked_.begin(), marked_.end(), shadowed);
    case Cover::Span: break;
  }
  for (int row = span.row0; row <= span.row1; ++row) {
    const auto begin = marked_.begin() + row * columns_;
    if (std::any_of(begin + span.column0, begin + span.column1 + 1, shadowed)) return true;
  }
  return false;
}

// Row by row from the bottom, tiles alike side by side make one run, and a
// run just like one ending under it makes that one taller: every draw per
// run costs the renderer its vertices again, so the fewer the better.
std::vector<ScreenTiles::Run> ScreenTiles::Runs() const {
  std::vector<Run> runs;
  for (int row = 0; row < rows_; ++row) {
    const int y = row * tile_height_;
    const int height = std::min(tile_height_, height_ - y);
    if (height <= 0) break;
    for (int column = 0; column < columns_;) {
      const unsigned char mark = marked_[static_cast<size_t>(row * columns_ + column)];
      int end = column + 1;
      while (end < columns_ && marked_[static_cast<size_t>(row * columns_ + end)] == mark) ++end;
      const Run run{column * tile_width_,
                    y,
                    std::min(end * tile_width_, width_) - column * tile_width_,
                    height,
                    (mark & kShadow) != 0,
                    (mark & kFar) != 0,
                    (mark & kLandHidden) != 0};
      auto below = std::find_if(runs.begin(), runs.end(), [&](const Run& r) {
        return r.y + r.height == y && r.x == run.x && r.width == run.width && r.shadowed == run.shadowed &&
               r.fogged == run.fogged && r.land_hidden == run.land_hidden;
      });
      if (below != runs.end()) {
        below->height += height;
      } else {
        runs.push_back(run);
      }
      column = end;
    }
  }
  return runs;
}

}  // namespace farmapp::window
