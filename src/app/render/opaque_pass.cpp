#include "app/render/opaque_pass.h"

#include <vector>

#include "app/render/gl.h"
#include "app/render/screen_tiles.h"

namespace farmapp::window {

void OpaquePass::Draw(const RenderFrame& frame, BatchDrawer& drawer) {
  const std::vector<Batch>& order = frame.batches.order();
  for (size_t i = 0; i < order.size() && !order[i].key->see_through;) {
    const Batch& batch = order[i];
    if (batch.key->opaque_ground()) {
      i = DrawGround(frame, drawer, i);
      continue;
    }
    if (frame.shadowed) {
      drawer.DrawSplit(batch);
    } else {
      drawer.Draw(batch, 0, batch.list->size(), false);
    }
    // Sent on batch by batch while the standing things are drawn (the most
    // vertices): a software renderer's threads then draw one batch while
    // the next is being set up, instead of waiting for the whole scene.
    SendDrawingOn();
    ++i;
  }
}

size_t OpaquePass::DrawGround(const RenderFrame& frame, BatchDrawer& drawer, size_t first) {
  const std::vector<Batch>& order = frame.batches.order();
  size_t i = first;
  for (; i < order.size() && order[i].key->ground_layer == kLyingLayer && !order[i].key->see_through; ++i) {
    drawer.DrawSplit(order[i]);
  }
  size_t end = i;
  while (end < order.size() && order[end].key->opaque_ground()) ++end;
  // Still in their order: the depth test keeps throwing away what lies
  // under an earlier layer.
  glEnable(GL_SCISSOR_TEST);
  for (const ScreenTiles::Run& run : frame.tiles.Runs()) {
    glScissor(run.x, run.y, run.width, run.height);
    for (size_t b = i; b < end; ++b) {
      if (run.land_hidden && order[b].key->ground_layer == kLandLayer) continue;
      drawer.DrawAs(order[b], 0, order[b].list->size(), run.shadowed, run.fogged);
    }
  }
  glDisable(GL_SCISSOR_TEST);
  return end;
}

}  // namespace farmapp::window
