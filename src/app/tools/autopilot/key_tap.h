#pragma once
// A key is held on a frame or not. A wish between the two (steer a little,
// keep a speed) is met on average, the way a player taps a key: the share
// of the wish not yet given is carried on, and the key is held on each frame
// that brings the carry to half a frame or more. Over a few frames the key
// is held on just the wished share of them, spread as evenly as frames allow.

#include <algorithm>

namespace farmapp {

class KeyTap {
 public:
  // Whether the key is held this frame, for a wish in [0, 1] (more is 1).
  // No wish lets go and forgets what was owed.
  bool Next(float wish) {
    if (wish <= 0.0f) {
      carry_ = 0.0f;
      return false;
    }
    carry_ += std::min(wish, 1.0f);
    if (carry_ < 0.5f) return false;
    carry_ -= 1.0f;
    return true;
  }
  // Starts afresh (steering the other way owes nothing of the last turn).
  void Reset() { carry_ = 0.0f; }

 private:
  float carry_ = 0.0f;
};

}  // namespace farmapp
