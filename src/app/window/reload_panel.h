#pragma once
// The window's panel for `play --watch`: why the last save does not load,
// drawn over the game along the top of the window until a good save clears it.

namespace farmapp {
class SceneReload;
}

namespace farmapp::window {

// Paints nothing while the last save loads. The UI toolkit's frame is open.
void PaintReloadPanel(const SceneReload& reload, float width, float height);

}  // namespace farmapp::window
