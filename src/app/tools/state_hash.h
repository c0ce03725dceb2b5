#pragma once
// A hash of what the game has decided at one moment: every active object's
// place and turn, every rigid body's velocities, and the saved keys. Two runs
// that agree on it agree on the game; the drawing (camera smoothing, the
// view's animation) writes nothing into the scene and so cannot move it.

#include <cstdint>
#include <map>
#include <string>

namespace platform {
class Engine;
}  // namespace platform

namespace farmapp {

// 64-bit FNV-1a: byte-order free, simple enough to write again in any tool.
class StateHasher {
 public:
  void Bytes(const void* data, size_t size);
  void Float(float value) { Bytes(&value, sizeof value); }
  void Int(int64_t value);
  void Text(const std::string& text);
  uint64_t value() const { return hash_; }

 private:
  uint64_t hash_ = 14695981039346656037ull;
};

// Each active object of the active scene, then of the one kept across loads,
// depth first in the scenes' own order (never a container's hash order): its
// name, world position and rotation, and its rigid body's velocities; then
// the saved keys, in key order.
uint64_t GameStateHash(platform::Engine& engine, const std::map<std::string, int>& keys);
// The keys the engine's store holds now (none without a store).
uint64_t GameStateHash(platform::Engine& engine);

// Sixteen lower-case hex digits, the summary's and the golden file's spelling.
std::string HashText(uint64_t hash);

}  // namespace farmapp
