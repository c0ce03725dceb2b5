#pragma once
// The engine's one random source, seeded so that a run can be replayed.

#include <cstdint>
#include <random>

namespace platform {

class Random {
 public:
  explicit Random(uint64_t seed = 1) : generator_(seed) {}
  void Seed(uint64_t seed) { generator_.seed(seed); }
  // An integer in [min, max); min itself when the range is empty.
  int Range(int min, int max);
  // A float in [min, max].
  float Range(float min, float max);

 private:
  std::mt19937_64 generator_;
};

}  // namespace platform
