#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/core/trig.h"

namespace {

namespace trig = platform::trig;

uint32_t Bits(float x) {
  uint32_t b = 0;
  std::memcpy(&b, &x, sizeof b);
  return b;
}

// Bullet calls the C library's sinf, acosf and the rest from its own
// compiled code. Called here through pointers, as a library's calls are
// bound, they must give the game's own bits, also at angles where the
// desktop's C library rounds otherwise (those below).
TEST(BulletMath, TheCLibrarysTrigonometryIsTheGamesOwn) {
  float (*volatile c_sin)(float) = &::sinf;
  float (*volatile c_cos)(float) = &::cosf;
  float (*volatile c_acos)(float) = &::acosf;
  float (*volatile c_atan2)(float, float) = &::atan2f;
  void (*volatile c_sincos)(float, float*, float*) = &::sincosf;
  for (float x : {0x1.012156p-3f, 0x1.04e5cap-3f, 0x1.7fb6f6p-3f, 0x1.9a1622p-3f, 2.5f, -40.0f}) {
    EXPECT_EQ(Bits(c_sin(x)), Bits(trig::Sin(x))) << std::hexfloat << x;
    EXPECT_EQ(Bits(c_cos(x)), Bits(trig::Cos(x))) << std::hexfloat << x;
    float s = 0.0f, c = 0.0f;
    c_sincos(x, &s, &c);
    EXPECT_EQ(Bits(s), Bits(trig::Sin(x))) << std::hexfloat << x;
    EXPECT_EQ(Bits(c), Bits(trig::Cos(x))) << std::hexfloat << x;
  }
  for (float x : {0x1.1b8082p-3f, 0x1.21e814p-3f, -0.5f}) EXPECT_EQ(Bits(c_acos(x)), Bits(trig::Acos(x)));
  for (float y : {0x1.006072p-3f, 0x1.0181c8p-3f}) EXPECT_EQ(Bits(c_atan2(y, 1.3f)), Bits(trig::Atan2(y, 1.3f)));
}

}  // namespace
