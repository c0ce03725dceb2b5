#pragma once
// How the window moves what it draws, from what the scene already shows: a
// cut crop tipping over while its "CropFall" clip plays, a walker's body
// bobbing with its step (or lying on its side when its animator says
// "Death"), limbs swinging, wheels rolling and steering. Nothing here
// changes the scene; the renderer places its meshes with these.

#include <glm/glm.hpp>

#include "platform/render/model_file.h"

namespace platform {
class SceneObject;
}

namespace farmapp::window {

class WalkAnimation;

using platform::PartRole;  // how a model's part moves, as its file says

// The turn a cut crop shows about its base this frame (none when it stands).
glm::mat4 FallPose(const platform::SceneObject& object);

// A walker this frame: where its body is placed (from `pose`, where the
// object stands) and how far its limbs swing, -1 .. 1 of a full stride.
struct BodyPose {
  glm::mat4 base{1.0f};
  float swing = 0.0f;
};
BodyPose PoseBody(WalkAnimation& walk, const platform::SceneObject& object, const glm::mat4& pose, glm::vec3 size,
                  float stride, float bob);

// What moves an object's parts this frame.
struct ObjectMotion {
  float swing = 0.0f;   // of the limbs, as BodyPose's
  float rolled = 0.0f;  // metres the wheels rolled, forwards positive
  float steer = 0.0f;   // degrees the steered wheels turn
  float height = 1.0f;  // metres the model's unit box is scaled to upwards
};

// One moving part of a model, in the model's unit box.
struct PartMotion {
  PartRole role = PartRole::Fixed;
  float swing = 0.0f;   // a limb's degrees at full stride
  float radius = 0.0f;  // a wheel's, as a fraction of the box's height
  bool behind_middle = false;
};

// `place` (the part at rest, placed in the world) turned as the part moves.
glm::mat4 MovePart(const glm::mat4& place, const PartMotion& part, const ObjectMotion& motion);

// How far a vehicle's steered wheels are turned, in degrees; 0 for anything else.
float SteerDegrees(const platform::SceneObject& object);

}  // namespace farmapp::window
