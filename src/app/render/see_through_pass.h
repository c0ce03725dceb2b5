#pragma once
// The few see-through things (glows, ghosts of what may be placed), after
// every opaque one: blended over what is drawn, tested against its depth
// but not hiding what is drawn behind them later.

#include "app/render/batch_drawer.h"
#include "app/render/render_frame.h"

namespace farmapp::window {

class SeeThroughPass {
 public:
  void Draw(const RenderFrame& frame, BatchDrawer& drawer);
};

}  // namespace farmapp::window
