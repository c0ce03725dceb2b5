#pragma once
// Where the flat opaque things lying on the land (roads, yards, a field's
// pieces) cover it whole, as upright rectangles of the world: on a screen
// tile that sees only such a rectangle the land under it is hidden, and a
// software rasteriser would spend its time on every one of its pixels all
// the same (it rasterises and runs the shader's depth test per pixel), so
// the land is not drawn there (ScreenTiles::MarkLandHidden).
//
// A rectangle is one axis-aligned flat piece, or a run of pieces at one
// height that tile their bounding box without a gap (a field's grid).

#include <vector>

namespace farmapp::window {

class FrameBatches;
class MeshStore;

struct CoverRect {
  float x0, z0, x1, z1;  // the world's x and z
  float top;             // the height the rectangle's top lies at
};

class GroundCover {
 public:
  // This frame's rectangles from the ordered batches; none without land.
  void Collect(const FrameBatches& batches, const MeshStore& meshes);
  // The rectangles from flat pieces' outlines over land whose top is at `land_top`.
  void FromPieces(std::vector<CoverRect> pieces, float land_top);
  const std::vector<CoverRect>& rects() const { return rects_; }

 private:
  void AddGroup(std::vector<CoverRect>& group);

  std::vector<CoverRect> pieces_;  // kept, so a frame allocates nothing
  std::vector<CoverRect> group_;
  std::vector<CoverRect> rects_;
};

}  // namespace farmapp::window
