#pragma once
// Draws runs of a frame's batches through the scene's programs: each run
// one instanced call, with the variant it needs (its texture; the shadow's
// lookup where a shadow may fall; the fog only past the instances the fog
// cannot reach, which are put first by nearness anyway).

#include <cstddef>

#include "app/render/batches.h"
#include "app/render/render_frame.h"
#include "app/render/scene_programs.h"

namespace farmapp::window {

class BatchDrawer {
 public:
  BatchDrawer(const RenderFrame& frame, const ScenePrograms& programs) : frame_(frame), programs_(programs) {}

  // `count` instances from the batch's `skip`th, all with one variant.
  void DrawAs(const Batch& batch, size_t skip, size_t count, bool look_up_shadow, bool fogged);
  // The same, those before the first the fog may reach without it.
  void Draw(const Batch& batch, size_t skip, size_t count, bool look_up_shadow);
  // A split batch: its instances a shadow may reach with the lookup, the rest without.
  void DrawSplit(const Batch& batch);

 private:
  const RenderFrame& frame_;
  const ScenePrograms& programs_;
  unsigned in_use_ = 0;
};

}  // namespace farmapp::window
