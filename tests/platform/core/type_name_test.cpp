// A type's name as messages and the component registry spell it, read
// without run-time type information.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <typeinfo>

#include "platform/engine.h"

namespace farmgame_names {
struct Tractor {};
template <class A, class B>
struct Pair {};
}  // namespace farmgame_names

namespace {
struct Probe {};
}  // namespace

namespace {

using platform::DemangledTypeName;
using platform::TypeNameOf;

TEST(TypeName, ReadsAsTheRunTimeNameDoes) {
  // The component registry keys on these names, and messages quote them.
  EXPECT_EQ(TypeNameOf<farmgame_names::Tractor>(), DemangledTypeName(typeid(farmgame_names::Tractor).name()));
  EXPECT_EQ(TypeNameOf<Probe>(), DemangledTypeName(typeid(Probe).name()));
  EXPECT_EQ(TypeNameOf<platform::SceneObject>(), "platform::SceneObject");
  EXPECT_EQ((TypeNameOf<farmgame_names::Pair<int, Probe>>()),
            "farmgame_names::Pair<int, (anonymous namespace)::Probe>");
  EXPECT_EQ(platform::ShortTypeName(TypeNameOf<farmgame_names::Tractor>()), "Tractor");
}

}  // namespace
