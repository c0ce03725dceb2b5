#pragma once
// The game's own trigonometry. The C libraries of the desktop and of the
// browser build round sines, arc tangents and the rest differently in the
// last bit now and then; over thousands of frames of driving those bits
// become frames more or fewer to finish a level. These give the same bits on
// every build, within one unit in the last place of the exact value.
//
// They take and give floats, as the game computes: each is evaluated in
// double precision (series on a small interval after an exact reduction of
// the angle) and rounded once. The double overloads are deleted so that a
// double argument is a compile error, not a quiet narrowing.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace platform::trig {

float Sin(float radians);
float Cos(float radians);
float Tan(float radians);
// Both at once, from one reduction of the angle.
void SinCos(float radians, float& sine, float& cosine);

float Asin(float x);
float Acos(float x);
float Atan(float x);
// The angle of the point (x, y) from the x axis, in (-pi, pi], with the C
// library's signs for zeros and infinities.
float Atan2(float y, float x);

double Sin(double) = delete;
double Cos(double) = delete;
double Tan(double) = delete;
double Asin(double) = delete;
double Acos(double) = delete;
double Atan(double) = delete;
double Atan2(double, double) = delete;

// A turn of `radians` about `axis` (of unit length), as glm::angleAxis but
// with the functions above.
glm::quat AngleAxis(float radians, const glm::vec3& axis);
// `m` followed by a turn of `radians` about `axis` (any length but zero), as
// glm::rotate but with the functions above.
glm::mat4 Rotate(const glm::mat4& m, float radians, const glm::vec3& axis);

}  // namespace platform::trig
