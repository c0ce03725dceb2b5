#pragma once
// The screen cut into tiles, each marked when a sun shadow may fall on it,
// and when the ground seen there may lie as far as the fog. Looking the
// shadow map up, and working out the fog, are a good part of a software
// rasteriser's time per pixel, and a shader does them on every pixel it
// shades whether a shadow or fog is there or not: the ground (most of the
// screen) is drawn with each only on the tiles marked for it. Tiles that
// see only the roads, yards and fields lying on the land are marked too:
// there the land under them is not drawn at all.

#include <vector>

#include <glm/glm.hpp>

#include "app/render/ground_cover.h"

namespace farmapp::window {

class ScreenTiles {
 public:
  struct Run {
    int x, y, width, height;  // window pixels, from the bottom left as GL counts them
    bool shadowed;
    bool fogged;
    bool land_hidden;
  };

  // Every tile unmarked, over a screen of the given pixels.
  void Reset(int width, int height);
  // Marks the tiles a world-space box covers on screen; all of them when
  // the box reaches behind the eye.
  void Mark(const glm::vec3& lo, const glm::vec3& hi, const glm::mat4& view_proj);
  void MarkAll();
  // Marks for the fog the tiles where ground no lower than `ground` may be
  // `distance` or further from the eye (or where it meets no ground at all).
  void MarkFar(const glm::mat4& view_proj, const glm::vec3& eye, float ground, float distance);
  // Marks the tiles whose every pixel sees one of the rectangles (their
  // corners' sight lines meet its top inside it, convex as it is) no
  // further than `reach` from the eye: the land is hidden there.
  void MarkLandHidden(const glm::mat4& view_proj, const glm::vec3& eye, const std::vector<CoverRect>& rects,
                      float reach);
  // Whether any tile the box covers on screen is marked for a shadow.
  bool AnyMarked(const glm::vec3& lo, const glm::vec3& hi, const glm::mat4& view_proj) const;
  // The screen as rectangles of tiles alike, covering every pixel once.
  std::vector<Run> Runs() const;

  // About this many pixels a side.
  static constexpr int kTilePixels = 80;

 private:
  struct Span {
    int column0, column1, row0, row1;  // inclusive
  };
  enum class Cover { None, Span, All };
  Cover Covered(const glm::vec3& lo, const glm::vec3& hi, const glm::mat4& view_proj, Span& span) const;
  // The sight line from the eye through a corner of the tiles (in pixels), normalised.
  glm::vec3 SightAt(const glm::mat4& inverse_view_proj, const glm::vec3& eye, int x, int y) const;
  // The sight lines through every tile corner, by row from the bottom, then column.
  void CornerSights(const glm::mat4& view_proj, const glm::vec3& eye);
  const glm::vec3& CornerSight(int column, int row) const {
    return sights_[static_cast<size_t>(row * (columns_ + 1) + column)];
  }

  int width_ = 0, height_ = 0;
  int columns_ = 0, rows_ = 0;
  int tile_width_ = 0, tile_height_ = 0;
  // By row from the bottom, then column: what each tile is marked for.
  static constexpr unsigned char kShadow = 1, kFar = 2, kLandHidden = 4;
  std::vector<unsigned char> marked_;
  std::vector<glm::vec3> sights_;
};

}  // namespace farmapp::window
