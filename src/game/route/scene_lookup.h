#pragma once
// Lookups that the vehicle events and the check-post officer rely on. The
// scene is expected to hold what they look for; when it does not, the lookup
// raises SceneDataError, which the engine logs at the callback boundary,
// instead of handing back a null the next line would follow.

#include <string>
#include <string_view>

#include "platform/engine.h"

namespace game {

template <class T>
T& ComponentOf(platform::SceneObject& object) {
  if (T* component = object.GetComponent<T>()) return *component;
  throw platform::SceneDataError("no " + platform::ShortTypeName(platform::TypeNameOf<T>()) + " on \"" +
                                 object.Path() + "\"");
}

inline platform::SceneObject& ObjectWithTag(std::string_view tag) {
  if (platform::SceneObject* found = platform::FindWithTag(tag)) return *found;
  throw platform::SceneDataError("no active object tagged \"" + std::string(tag) + "\"");
}

}  // namespace game
