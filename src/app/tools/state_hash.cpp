/*
 * Folds the state of the scenes and the saved keys into one 64-bit number. GameStateHash walks the
 * objects through a single StateHasher, whose running value makes the result depend on the order
 * of everything fed to it. Changing what is hashed, or in which order, therefore changes every
 * stored hash.
 */
#include "app/tools/state_hash.h"

#include <cstdio>

#include "platform/engine.h"
#include "platform/physics/physics.h"
#include "platform/store/key_value_store.h"

namespace farmapp {

// The value carries over between calls, so feeding bytes in one call or in several gives the same
// hash.
void StateHasher::Bytes(const void* data, size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < size; ++i) {
    hash_ ^= bytes[i];
    hash_ *= 1099511628211ull;
  }
}

// Little-endian whatever the machine, so the golden hashes hold everywhere.
void StateHasher::Int(int64_t value) {
  unsigned char bytes[8];
  for (int i = 0; i < 8; ++i) bytes[i] = static_cast<unsigned char>(static_cast<uint64_t>(value) >> (8 * i));
  Bytes(bytes, sizeof bytes);
}

// The length first, so "ab"+"c" and "a"+"bc" differ.
void StateHasher::Text(const std::string& text) {
  Int(static_cast<int64_t>(text.size()));
  Bytes(text.data(), text.size());
}

namespace {

void HashVector(StateHasher& h, const glm::vec3& v) {
  h.Float(v.x);
  h.Float(v.y);
  h.Float(v.z);
}

void HashObject(StateHasher& h, const platform::SceneObject& object) {
  // An inactive object adds nothing, nor do its children, so switching one off changes the hash.
  if (!object.activeInHierarchy()) return;
  h.Text(object.name());
  const platform::Transform& t = object.transform();
  HashVector(h, t.position());
  const glm::quat q = t.rotation();
  h.Float(q.x);
  h.Float(q.y);
  h.Float(q.z);
  h.Float(q.w);
  if (const auto* body = object.GetComponent<platform::Rigidbody>()) {
    HashVector(h, body->velocity());
    HashVector(h, body->angularVelocity());
  }
  for (const auto& child : object.children()) HashObject(h, *child);
}

}  // namespace

uint64_t GameStateHash(platform::Engine& engine, const std::map<std::string, int>& keys) {
  StateHasher h;
  for (platform::Scene* scene : {&engine.ActiveScene(), &engine.PersistentScene()})
    for (const auto& root : scene->roots()) HashObject(h, *root);
  for (const auto& [name, value] : keys) {
    h.Text(name);
    h.Int(value);
  }
  return h.value();
}

uint64_t GameStateHash(platform::Engine& engine) {
  const auto* store = engine.TryService<platform::KeyValueStore>();
  return GameStateHash(engine, store ? store->All() : std::map<std::string, int>{});
}

std::string HashText(uint64_t hash) {
  // Sixteen digits and the closing zero. The padding keeps leading zeros, so a hash of 255 reads
  // 00000000000000ff.
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

}  // namespace farmapp
