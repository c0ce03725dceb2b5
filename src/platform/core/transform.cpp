#include "platform/core/transform.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/scene_object.h"

namespace platform {

namespace {

float WrapDegrees(float d) {
  float r = std::fmod(d, 360.0f);
  if (r < 0.0f) r += 360.0f;
  if (r >= 360.0f - 1e-4f) r = 0.0f;
  return r;
}

}  // namespace

const std::shared_ptr<Liveness>& Transform::life_token() const { return owner_.life_token(); }

Transform* Transform::parent() const {
  SceneObject* p = owner_.parent();
  return p ? &p->transform() : nullptr;
}

int Transform::childCount() const { return static_cast<int>(owner_.children().size()); }

Transform& Transform::child(int index) const { return owner_.child(index).transform(); }

glm::quat Transform::QuatFromEuler(const glm::vec3& degrees) {
  const glm::vec3 r = glm::radians(degrees);
  const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
  const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
  const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
  // Z first, then X, then Y: the rightmost factor acts first.
  return glm::normalize(qy * qx * qz);
}

glm::vec3 Transform::EulerFromQuat(const glm::quat& q_in) {
  const glm::quat q = glm::normalize(q_in);
  const glm::mat3 m = glm::mat3_cast(q);
  // m = Ry * Rx * Rz; m[col][row] in glm.
  const float sx = -m[2][1];
  float x, y, z;
  if (std::fabs(sx) < 0.999999f) {
    x = std::asin(std::clamp(sx, -1.0f, 1.0f));
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Gimbal lock: looking straight up or down, fold the roll into the heading.
    x = sx > 0 ? glm::half_pi<float>() : -glm::half_pi<float>();
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0.0f;
  }
  return {WrapDegrees(glm::degrees(x)), WrapDegrees(glm::degrees(y)), WrapDegrees(glm::degrees(z))};
}

glm::mat4 Transform::localToWorld() const {
  glm::mat4 local = glm::translate(glm::mat4(1.0f), local_position_) * glm::mat4_cast(local_rotation_) *
                    glm::scale(glm::mat4(1.0f), local_scale_);
  if (const Transform* p = parent()) return p->localToWorld() * local;
  return local;
}

glm::vec3 Transform::position() const {
  if (const Transform* p = parent()) return p->TransformPoint(local_position_);
  return local_position_;
}

void Transform::SetPosition(const glm::vec3& world) {
  if (const Transform* p = parent()) {
    local_position_ = p->InverseTransformPoint(world);
  } else {
    local_position_ = world;
  }
}

glm::quat Transform::rotation() const {
  if (const Transform* p = parent()) return glm::normalize(p->rotation() * local_rotation_);
  return local_rotation_;
}

void Transform::SetRotation(const glm::quat& world) {
  if (const Transform* p = parent()) {
    local_rotation_ = glm::normalize(glm::inverse(p->rotation()) * world);
  } else {
    local_rotation_ = glm::normalize(world);
  }
}

void Transform::LookAt(const glm::vec3& world_point) {
  glm::vec3 dir = world_point - position();
  if (glm::dot(dir, dir) < 1e-12f) return;
  dir = glm::normalize(dir);
  glm::vec3 up(0, 1, 0);
  if (std::fabs(glm::dot(dir, up)) > 0.9999f) up = glm::vec3(0, 0, 1);
  const glm::vec3 right = glm::normalize(glm::cross(up, dir));
  const glm::vec3 true_up = glm::cross(dir, right);
  glm::mat3 basis(right, true_up, dir);  // columns: x, y, z axes
  SetRotation(glm::quat_cast(basis));
}

void Transform::Rotate(const glm::vec3& axis, float degrees, Space space) {
  if (glm::dot(axis, axis) < 1e-12f) return;
  const glm::quat turn = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
  if (space == Space::Self) {
    local_rotation_ = glm::normalize(local_rotation_ * turn);
  } else {
    SetRotation(glm::normalize(turn * rotation()));
  }
}

void Transform::Rotate(const glm::vec3& euler_degrees, Space space) {
  const glm::quat turn = QuatFromEuler(euler_degrees);
  if (space == Space::Self) {
    local_rotation_ = glm::normalize(local_rotation_ * turn);
  } else {
    SetRotation(glm::normalize(turn * rotation()));
  }
}

void Transform::Translate(const glm::vec3& offset, Space space) {
  if (space == Space::Self) {
    SetPosition(position() + rotation() * offset);
  } else {
    SetPosition(position() + offset);
  }
}

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
  return glm::vec3(localToWorld() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
  return glm::vec3(glm::inverse(localToWorld()) * glm::vec4(world, 1.0f));
}

glm::vec3 Transform::lossyScale() const {
  if (const Transform* p = parent()) return p->lossyScale() * local_scale_;
  return local_scale_;
}

}  // namespace platform
