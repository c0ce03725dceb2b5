/*
 * Draws the frame's see-through batches in their existing order, blended over the opaque scene.
 */
#include "app/render/see_through_pass.h"

#include "app/render/gl.h"

namespace farmapp::window {

void SeeThroughPass::Draw(const RenderFrame& frame, BatchDrawer& drawer) {
  bool blending = false;
  for (const Batch& batch : frame.batches.order()) {
    if (!batch.key->see_through) continue;
    // Switched once, at the first match; a frame without see-through batches leaves the depth mask
    // alone.
    if (!blending) {
      blending = true;
      glEnable(GL_BLEND);
      glDepthMask(GL_FALSE);
    }
    drawer.Draw(batch, 0, batch.list->size(), frame.shadowed);
  }
  glDisable(GL_BLEND);
}

}  // namespace farmapp::window
