/*
 * Turns its object by a fixed step each frame: 18 degrees a second at 60 frames a second.
 */
#include "game/controls/gr_cam_rotate.h"

namespace game {

void GRCamRotate::Update() { transform().Rotate(glm::vec3(0.0f, 1.0f, 0.0f), kDegreesPerFrame, platform::Space::Self); }

FARM_REGISTER_TYPE(GRCamRotate);

}  // namespace game
