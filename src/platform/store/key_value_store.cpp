/*
 * Supplies the in-memory default store, and looks up the current engine's store on each call.
 */
#include "platform/store/key_value_store.h"

#include "platform/core/engine.h"

namespace platform {

std::shared_ptr<KeyValueStore> KeyValueStore::CreateDefault(Engine&) { return std::make_shared<MemoryStore>(); }

KeyValueStore& store::Current() { return Engine::Current().Service<KeyValueStore>(); }

}  // namespace platform
