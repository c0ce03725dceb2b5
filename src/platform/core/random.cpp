#include "platform/core/random.h"

namespace platform {

// The generator's numbers are the same on every build, but the C++
// libraries' distributions turn them into ranges each their own way; these
// draws are the game's own, so a seed gives the same run everywhere.

int Random::Range(int min, int max) {
  if (max <= min) return min;
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
  // Numbers past the last whole multiple of the span are drawn again, so
  // every value of the range is as likely.
  const uint64_t limit = span * (UINT64_MAX / span);
  uint64_t x = generator_();
  while (x >= limit) x = generator_();
  return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(x % span));
}

float Random::Range(float min, float max) {
  if (max <= min) return min;
  // The top 24 bits as a fraction in [0, 1): every float step of it.
  const float unit = static_cast<float>(generator_() >> 40) * 0x1p-24f;
  return min + (max - min) * unit;
}

}  // namespace platform
