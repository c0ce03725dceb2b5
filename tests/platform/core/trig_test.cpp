/*
 * Checks the engine's own float trigonometry in three ways: against the C library's double results
 * over wide input sets, against a table of exact bits, and against listed results for zeros,
 * infinities and NaNs. The input builders feed a table of functions, and one loop finds the worst
 * error of each. Comparisons by bits are used where the sign of a zero or the last place matters.
 * Quaternion and matrix turns are compared with glm's at the end.
 */
#include "platform/core/trig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

namespace {

namespace trig = platform::trig;

// Copying the bytes is the defined way to see a float as an integer; a pointer cast would break
// the aliasing rules.
uint32_t Bits(float x) {
  uint32_t b = 0;
  std::memcpy(&b, &x, sizeof b);
  return b;
}

float FromBits(uint32_t b) {
  float x = 0.0f;
  std::memcpy(&x, &b, sizeof x);
  return x;
}

// How far `got` is from the exact value (taken as the C library's double
// result, far more precise than a float), in units of the last place of a
// float of that size.
double UlpsFrom(float got, double exact) {
  const double size = std::fabs(exact);
  // Below the smallest normal float, 2^-126, the spacing stays at 2^-149 and no longer shrinks
  // with the value.
  double ulp = 0x1p-149;
  if (size >= 0x1p-126) {
    int exponent = 0;
    // frexp returns a fraction in [0.5, 1), so 1.0 is 0.5 x 2^1 and gives exponent 1. The unit is
    // then 2^(1 - 24) = 2^-23, the spacing of floats just above 1.
    std::frexp(size, &exponent);
    ulp = std::ldexp(1.0, exponent - 24);
  }
  return std::fabs(static_cast<double>(got) - exact) / ulp;
}

// Angles of every size a float holds: a fine sweep of the first turns, then
// a spread of magnitudes up to the largest float, with a few that sit next
// to multiples of pi/2, where the reduction of the angle is hardest.
std::vector<float> Angles() {
  std::vector<float> angles;
  // 4000 x 0.00314159 is about 12.57, so the sweep covers two full turns each way.
  for (int i = -4000; i <= 4000; ++i) angles.push_back(static_cast<float>(i) * 0.00314159f);
  uint32_t state = 12345;
  for (int i = 0; i < 20000; ++i) {
    // Unsigned arithmetic wraps, so the sequence is the same on each platform and a failure can be
    // repeated.
    state = state * 1664525u + 1013904223u;
    // The mask clears the sign and the lowest exponent bit. The exponent field can then not be all
    // ones, which rules out infinities and NaNs. The sign is put back from the top bit of state.
    const float x = FromBits(state & 0x7F7FFFFF);  // finite, any exponent
    angles.push_back((state >> 31) ? -x : x);
  }
  // 355 is very close to 113 pi, and 103993 to 33102 pi; there the sine is tiny and an error in
  // the reduction is large beside it.
  for (float x : {1.5707964f, 3.1415927f, 4.712389f, 6.2831855f, 355.0f, 103993.0f, 16777216.0f,
                  1e22f, 8.9e9f, 3.4028235e38f, 2.3509887e-38f, 1e-45f}) {
    angles.push_back(x);
    angles.push_back(-x);
  }
  return angles;
}

struct OneArgument {
  std::string name;
  std::function<float(float)> ours;
  std::function<double(double)> exact;
  std::vector<float> inputs;
};

std::vector<float> UnitInterval() {
  std::vector<float> xs;
  // Dividing whole numbers gives exactly -1 and 1 at the ends and nothing beyond them, so Asin and
  // Acos stay within their domain.
  for (int i = -20000; i <= 20000; ++i) xs.push_back(static_cast<float>(i) / 20000.0f);
  for (float x : {0.99999994f, -0.99999994f, 1e-30f, -1e-30f, 0.5f, 0.70710677f}) xs.push_back(x);
  return xs;
}

std::vector<float> Slopes() {
  std::vector<float> xs;
  // The sweep runs from -26 to 26; the values below add subnormal and huge slopes, where the
  // result is close to zero or to a quarter turn.
  for (int i = -20000; i <= 20000; ++i) xs.push_back(static_cast<float>(i) * 0.0013f);
  for (float x : {1e-40f, 1e-20f, 0.0625f, 0.1875f, 1.0f, 1e10f, 3.4028235e38f}) {
    xs.push_back(x);
    xs.push_back(-x);
  }
  return xs;
}

TEST(Trig, EveryFunctionIsWithinOneUlpOfTheExactValueOverItsWholeRange) {
  // The fixed arguments are written as floats and then widened, because -1.7f is not the double
  // -1.7. Both sides must get the same number, or the rounding of the input would be counted as an
  // error of the function.
  const std::vector<OneArgument> functions = {
      {"Sin", [](float x) { return trig::Sin(x); }, [](double x) { return std::sin(x); }, Angles()},
      {"Cos", [](float x) { return trig::Cos(x); }, [](double x) { return std::cos(x); }, Angles()},
      {"Tan", [](float x) { return trig::Tan(x); }, [](double x) { return std::tan(x); }, Angles()},
      {"Asin", [](float x) { return trig::Asin(x); }, [](double x) { return std::asin(x); }, UnitInterval()},
      {"Acos", [](float x) { return trig::Acos(x); }, [](double x) { return std::acos(x); }, UnitInterval()},
      {"Atan", [](float x) { return trig::Atan(x); }, [](double x) { return std::atan(x); }, Slopes()},
      {"Atan2 of (x, -1.7)", [](float y) { return trig::Atan2(y, -1.7f); },
       [](double y) { return std::atan2(y, static_cast<double>(-1.7f)); }, Slopes()},
      {"Atan2 of (0.3, x)", [](float x) { return trig::Atan2(0.3f, x); },
       [](double x) { return std::atan2(static_cast<double>(0.3f), x); }, Slopes()},
  };
  for (const auto& f : functions) {
    double worst = 0.0;
    float worst_at = 0.0f;
    for (float x : f.inputs) {
      const double error = UlpsFrom(f.ours(x), f.exact(static_cast<double>(x)));
      if (error > worst) worst = error, worst_at = x;
    }
    // Just the worst input is reported, so a broken function gives one failure and not thousands.
    // Hexadecimal shows the input exactly, ready to be used again.
    EXPECT_LE(worst, 1.0) << f.name << " is " << worst << " ulp off at " << std::hexfloat << worst_at;
  }
}

// The bits must match, so code may switch between the joint call and the single ones without
// changing a result.
TEST(Trig, SinAndCosTogetherAreTheSinAndCosAlone) {
  for (float x : Angles()) {
    float s = 0.0f, c = 0.0f;
    trig::SinCos(x, s, c);
    EXPECT_EQ(Bits(s), Bits(trig::Sin(x))) << x;
    EXPECT_EQ(Bits(c), Bits(trig::Cos(x))) << x;
  }
}

// The very bits, kept here: a change of these is a change of every replay's
// frames, on the desktop and in the browser alike.
TEST(Trig, GivesTheSameBitsForAFixedTable) {
  struct Pinned {
    const char* what;
    float got;
    uint32_t bits;
  };
  // The one-ulp test would let a result move to a neighbouring float; this table does not.
  const Pinned pinned[] = {
      {"Sin(1)", trig::Sin(1.0f), 0x3F576AA4},
      {"Sin(2.5)", trig::Sin(2.5f), 0x3F193578},
      {"Sin(-100)", trig::Sin(-100.0f), 0x3F01A12E},
      {"Sin(1e22)", trig::Sin(1e22f), 0xBF3BECC4},
      {"Cos(0.7)", trig::Cos(0.7f), 0x3F43CCB3},
      {"Cos(3)", trig::Cos(3.0f), 0xBF7D7026},
      {"Cos(12345.678)", trig::Cos(12345.678f), 0x3F35BE20},
      {"Tan(1.5)", trig::Tan(1.5f), 0x41619F6B},
      {"Tan(-0.3)", trig::Tan(-0.3f), 0xBE9E6153},
      {"Asin(0.4)", trig::Asin(0.4f), 0x3ED2B256},
      {"Asin(-0.999)", trig::Asin(-0.999f), 0xBFC35650},
      {"Acos(0.2)", trig::Acos(0.2f), 0x3FAF49C2},
      {"Acos(-0.75)", trig::Acos(-0.75f), 0x401ACE93},
      {"Atan(0.9)", trig::Atan(0.9f), 0x3F3B99C5},
      {"Atan2(1, -2)", trig::Atan2(1.0f, -2.0f), 0x402B6374},
      {"Atan2(-0.25, 0.5)", trig::Atan2(-0.25f, 0.5f), 0xBEED6338},
  };
  for (const auto& p : pinned) EXPECT_EQ(Bits(p.got), p.bits) << p.what << " = " << std::hexfloat << p.got;
}

TEST(Trig, ZerosInfinitiesAndNaNsGiveWhatTheCLibraryGives) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float pi = 3.14159274f, half_pi = 1.57079637f, quarter_pi = 0.785398185f;
  struct Case {
    const char* what;
    float got;
    float expected;  // NaN: a NaN is expected
  };
  // The sign of a zero matters to Atan2: for y = 0, an x of -0 counts as the negative side and
  // gives pi, while +0 gives 0.
  const Case cases[] = {
      {"Sin(0)", trig::Sin(0.0f), 0.0f},       {"Sin(-0)", trig::Sin(-0.0f), -0.0f},
      {"Cos(-0)", trig::Cos(-0.0f), 1.0f},     {"Tan(-0)", trig::Tan(-0.0f), -0.0f},
      {"Sin(inf)", trig::Sin(inf), nan},       {"Cos(-inf)", trig::Cos(-inf), nan},
      {"Tan(nan)", trig::Tan(nan), nan},       {"Sin(nan)", trig::Sin(nan), nan},
      {"Asin(-0)", trig::Asin(-0.0f), -0.0f},  {"Asin(1)", trig::Asin(1.0f), half_pi},
      {"Asin(1.0000001)", trig::Asin(1.0000001f), nan},
      {"Acos(-1)", trig::Acos(-1.0f), pi},     {"Acos(1)", trig::Acos(1.0f), 0.0f},
      {"Acos(0)", trig::Acos(0.0f), half_pi},  {"Acos(-2)", trig::Acos(-2.0f), nan},
      {"Atan(-0)", trig::Atan(-0.0f), -0.0f},  {"Atan(inf)", trig::Atan(inf), half_pi},
      {"Atan(-inf)", trig::Atan(-inf), -half_pi}, {"Atan(nan)", trig::Atan(nan), nan},
      {"Atan2(0, 0)", trig::Atan2(0.0f, 0.0f), 0.0f},
      {"Atan2(-0, 0)", trig::Atan2(-0.0f, 0.0f), -0.0f},
      {"Atan2(0, -0)", trig::Atan2(0.0f, -0.0f), pi},
      {"Atan2(-0, -0)", trig::Atan2(-0.0f, -0.0f), -pi},
      {"Atan2(-0, -3)", trig::Atan2(-0.0f, -3.0f), -pi},
      {"Atan2(2, 0)", trig::Atan2(2.0f, 0.0f), half_pi},
      {"Atan2(-2, -0)", trig::Atan2(-2.0f, -0.0f), -half_pi},
      {"Atan2(1, inf)", trig::Atan2(1.0f, inf), 0.0f},
      {"Atan2(-1, -inf)", trig::Atan2(-1.0f, -inf), -pi},
      {"Atan2(inf, 5)", trig::Atan2(inf, 5.0f), half_pi},
      {"Atan2(inf, inf)", trig::Atan2(inf, inf), quarter_pi},
      {"Atan2(-inf, -inf)", trig::Atan2(-inf, -inf), -2.3561945f},
      {"Atan2(nan, 1)", trig::Atan2(nan, 1.0f), nan},
      {"Atan2(1, nan)", trig::Atan2(1.0f, nan), nan},
  };
  for (const auto& c : cases) {
    // A NaN has many bit patterns and is unequal even to itself, so it is tested by kind and not
    // by value.
    if (std::isnan(c.expected)) {
      EXPECT_TRUE(std::isnan(c.got)) << c.what << " = " << c.got;
    } else {
      // As floats, 0 and -0 are equal; comparing the bits catches a zero with the wrong sign.
      EXPECT_EQ(Bits(c.got), Bits(c.expected)) << c.what << " = " << c.got;
    }
  }
}

TEST(Trig, TurnsAgreeWithTheMathsLibrarysTurns) {
  const glm::vec3 axis = glm::normalize(glm::vec3(0.3f, -1.0f, 0.4f));
  for (float angle : {-7.0f, -1.0f, 0.0f, 0.25f, 1.5707964f, 3.0f, 40.0f}) {
    const glm::quat ours = trig::AngleAxis(angle, axis);
    const glm::quat theirs = glm::angleAxis(angle, axis);
    // Compared part by part, so the sign of the quaternion must agree too, not just the rotation
    // it stands for.
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(ours[i], theirs[i], 1e-6f) << angle;

    const glm::mat4 start = glm::translate(glm::mat4(1.0f), glm::vec3(1, 2, 3));
    // This axis is twice the unnormalized one above and not of unit length. glm::rotate normalizes
    // its axis, so agreement shows that ours does as well. Starting from a translation shows the
    // order: the turn is applied on the right and leaves (1, 2, 3) in place.
    const glm::mat4 ours_m = trig::Rotate(start, angle, glm::vec3(0.6f, -2.0f, 0.8f));
    const glm::mat4 theirs_m = glm::rotate(start, angle, glm::vec3(0.6f, -2.0f, 0.8f));
    for (int c = 0; c < 4; ++c)
      for (int r = 0; r < 4; ++r) EXPECT_NEAR(ours_m[c][r], theirs_m[c][r], 1e-5f) << angle;
  }
}

}  // namespace
