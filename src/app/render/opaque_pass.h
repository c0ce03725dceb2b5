#pragma once
// Everything opaque, in the batches' order: what stands (with the shadow's
// lookup only on the instances a shadow may reach), then what lies on the
// ground the same way, then the wide ground and the land, which no such
// split fits, drawn screen run by screen run (ScreenTiles: shadowed or not,
// fogged or not). Drawn without blending, nearest first in each layer, so
// the depth test throws away what is hidden before it is shaded.

#include "app/render/batch_drawer.h"
#include "app/render/render_frame.h"

namespace farmapp::window {

class OpaquePass {
 public:
  void Draw(const RenderFrame& frame, BatchDrawer& drawer);

 private:
  // From the batch at `first`: the ground's batches; returns the one after them.
  size_t DrawGround(const RenderFrame& frame, BatchDrawer& drawer, size_t first);
};

}  // namespace farmapp::window
