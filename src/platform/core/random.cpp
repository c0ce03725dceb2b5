#include "platform/core/random.h"

namespace platform {

int Random::Range(int min, int max) {
  if (max <= min) return min;
  std::uniform_int_distribution<int> pick(min, max - 1);
  return pick(generator_);
}

float Random::Range(float min, float max) {
  if (max <= min) return min;
  std::uniform_real_distribution<float> pick(min, max);
  return pick(generator_);
}

}  // namespace platform
