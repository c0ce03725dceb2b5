// Bullet takes its sines, cosines and arc functions from the C library,
// whose last bits differ between the desktop and the browser build; over a
// level those bits become a vehicle a little further along here than there.
// These definitions stand in for the C library's, for Bullet and everything
// else in the game, with the game's own functions (platform/core/trig.h).

#include <cmath>

#include "platform/core/trig.h"

// glibc declares its functions noexcept in C++; the browser's C library does not.
#ifdef __GLIBC__
#define FARM_AS_DECLARED noexcept
#else
#define FARM_AS_DECLARED
#endif

namespace trig = platform::trig;

extern "C" {
float sinf(float x) FARM_AS_DECLARED { return trig::Sin(x); }
float cosf(float x) FARM_AS_DECLARED { return trig::Cos(x); }
float tanf(float x) FARM_AS_DECLARED { return trig::Tan(x); }
void sincosf(float x, float* sine, float* cosine) FARM_AS_DECLARED { trig::SinCos(x, *sine, *cosine); }
float asinf(float x) FARM_AS_DECLARED { return trig::Asin(x); }
float acosf(float x) FARM_AS_DECLARED { return trig::Acos(x); }
float atanf(float x) FARM_AS_DECLARED { return trig::Atan(x); }
float atan2f(float y, float x) FARM_AS_DECLARED { return trig::Atan2(y, x); }
}
