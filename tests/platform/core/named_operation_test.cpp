// Named operations: the table a component declares once in Describe, used by
// scheduled calls and button bindings.

#include <gtest/gtest.h>

#include "support/engine_fixture.h"

namespace {

using platform::OpArg;

// Checks that a component's methods can be called by name, and that the type table describes them.
// Panel declares one field and five operations in Describe, and each operation appends a line to
// calls, which shows the method that ran and the argument it received. NamedOperations reaches
// them through CallOperation and through an OperationBinding that holds its target by Ref. The
// TypeTable tests read the registered information without an engine fixture.
class Panel : public platform::Component {
 public:
  std::vector<std::string> calls;
  int Levels = 0;
  void Resume() { calls.push_back("Resume"); }
  void GamePlayUIFunc(std::string name) { calls.push_back("GamePlayUIFunc " + name); }
  void Level(int index) { calls.push_back("Level " + std::to_string(index)); }
  void Volume(float v) { calls.push_back("Volume " + std::to_string(v)); }
  void Mute(bool on) { calls.push_back(on ? "Mute on" : "Mute off"); }
  static void Describe(platform::Fields<Panel>& f) {
    f.field("Levels", &Panel::Levels)
        .call("Resume", &Panel::Resume)
        .call("GamePlayUIFunc", &Panel::GamePlayUIFunc)
        .call("Level", &Panel::Level)
        .call("Volume", &Panel::Volume)
        .call("Mute", &Panel::Mute);
  }
};
FARM_REGISTER_TYPE(Panel);

// These three types give the update flags their cases: no override, LateUpdate alone and Update
// alone. Members of a class are private by default, so finding an override must not depend on its
// being accessible.
class NoUpdate : public platform::Component {};
class WithLateUpdate : public platform::Component {
  void LateUpdate() override {}  // private, as game classes often have it
};
class WithPrivateUpdate : public platform::Component {
  void Update() override {}
};

class NamedOperations : public farmtest::EngineFixture {
 protected:
  // The initializer runs after the EngineFixture base is constructed, and gtest builds a new
  // fixture for each test, so each one starts with a fresh panel.
  Panel& panel = Spawn<Panel>("Panel");
};

TEST_F(NamedOperations, CallPassesAFittingArgument) {
  struct Case {
    const char* operation;
    OpArg argument;
    bool accepted;
    const char* call;  // what the panel records, when accepted
  };
  // An operation without a parameter takes no argument or an empty string, but not a number. A
  // missing string argument arrives as an empty string, and 2.0f reaches an int parameter as 2.
  // Text is not parsed into a number, so "7" is refused for Level. A refused call returns false
  // and runs nothing.
  const Case cases[] = {
      {"Resume", {}, true, "Resume"},
      {"Resume", std::string(), true, "Resume"},  // a button with an empty argument
      {"Resume", 3, false, nullptr},
      {"GamePlayUIFunc", std::string("Skip"), true, "GamePlayUIFunc Skip"},
      {"GamePlayUIFunc", {}, true, "GamePlayUIFunc "},
      {"GamePlayUIFunc", 2, false, nullptr},
      {"Level", 7, true, "Level 7"},
      {"Level", 2.0f, true, "Level 2"},
      {"Level", std::string("7"), false, nullptr},
      {"Volume", 0.5f, true, "Volume 0.500000"},
      {"Mute", true, true, "Mute on"},
      {"gameplayuifunc", std::string("Skip"), false, nullptr},  // names match exactly
      {"Nothing", {}, false, nullptr},
  };
  for (const Case& c : cases) {
    // One panel serves all the rows, so records left from an earlier row would break the exact
    // comparison below.
    panel.calls.clear();
    EXPECT_EQ(panel.CallOperation(c.operation, c.argument), c.accepted) << c.operation;
    if (c.accepted) {
      EXPECT_EQ(panel.calls, (std::vector<std::string>{c.call})) << c.operation;
    } else {
      EXPECT_TRUE(panel.calls.empty()) << c.operation;
    }
  }
}

TEST_F(NamedOperations, BindingCallsItsTargetUntilTheTargetIsGone) {
  platform::OperationBinding skip{platform::Ref<platform::Component>(panel), "GamePlayUIFunc", std::string("Skip")};
  EXPECT_TRUE(skip.Call());
  EXPECT_EQ(panel.calls, (std::vector<std::string>{"GamePlayUIFunc Skip"}));
  // Destroying the owning object takes the panel with it. After Step the panel reference dangles,
  // so only the binding, whose Ref notices the loss, is used.
  engine.Destroy(panel.sceneObject());
  Step();
  EXPECT_FALSE(skip.Call());
}

TEST(TypeTable, RegisteredTypesAreFoundByNameWithTheirFieldsAndOperations) {
  const platform::TypeInfo* info = platform::TypeRegistry::Get().Find("Panel");
  // A fatal check, because the lines below dereference info.
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->kind, platform::TypeInfo::Kind::Component);
  ASSERT_NE(info->FindField("Levels"), nullptr);
  EXPECT_EQ(info->FindField("Levels")->type_name, "int");
  EXPECT_NE(info->FindOperation("GamePlayUIFunc"), nullptr);
  EXPECT_EQ(info->FindOperation("Levels"), nullptr);
  ASSERT_TRUE(info->make_component);
  // The created component is a temporary that lives until the end of this expression. The cast
  // shows that the factory builds a Panel and not just some Component.
  EXPECT_NE(dynamic_cast<Panel*>(info->make_component().get()), nullptr);
}

TEST(TypeTable, OnlyComponentsThatOverrideUpdateJoinTheUpdateLists) {
  EXPECT_FALSE(platform::TypeInfoFor<NoUpdate>().has_update);
  EXPECT_FALSE(platform::TypeInfoFor<NoUpdate>().has_late_update);
  EXPECT_FALSE(platform::TypeInfoFor<WithLateUpdate>().has_update);
  EXPECT_TRUE(platform::TypeInfoFor<WithLateUpdate>().has_late_update);
  EXPECT_TRUE(platform::TypeInfoFor<WithPrivateUpdate>().has_update);
}

}  // namespace
