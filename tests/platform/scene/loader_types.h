/*
 * Gives the loader tests assets and components that a scene file can name and fill. The static
 * Describe of a type pairs the keys used in the files with its members and operations. A TestProbe
 * can refer to a TestPartner and a TestClip, so the links between objects, components and assets
 * can be followed from one component.
 */
#pragma once
// Small component and asset types the loader tests build scenes from; they
// hold one field of every kind a scene file can set.

#include <memory>
#include <string>
#include <vector>

#include "platform/engine.h"

namespace loadertest {

class TestClip : public platform::Asset {
 public:
  float length = 0.0f;
  // Lets one asset refer to another in the same table.
  std::shared_ptr<TestClip> next;
  static void Describe(platform::Fields<TestClip>& f) {
    f.field("length", &TestClip::length).field("next", &TestClip::next);
  }
};

class TestSkin : public platform::Asset {
 public:
  // Has no fields of its own; the tests use it where an asset of the wrong kind is needed.
  static void Describe(platform::Fields<TestSkin>&) {}
};

class TestPartner : public platform::Component {
 public:
  int id = 0;
  std::vector<std::string> calls;
  // Keeps the arguments in order of the calls, so a test can see what a binding passed.
  void Poke(std::string what) { calls.push_back(what); }
  static void Describe(platform::Fields<TestPartner>& f) {
    // Besides its field it offers an operation, which a binding finds by the name "Poke".
    f.field("id", &TestPartner::id).call("Poke", &TestPartner::Poke);
  }
};

class TestProbe : public platform::Component {
 public:
  // Shared by all probes and not reset between tests, so a test sets it to 0 before it counts.
  // Being inline, it can be defined in a header that several test files include.
  static inline int awakened = 0;
  void Awake() override { ++awakened; }

  int count = 0;
  float speed = 0.0f;
  bool flag = false;
  std::string label;
  glm::vec2 v2{0.0f};
  glm::vec3 v3{0.0f};
  glm::vec4 v4{0.0f};
  platform::Ref<platform::SceneObject> target;
  platform::Ref<platform::Transform> point;
  platform::Ref<TestPartner> partner;
  std::shared_ptr<TestClip> clip;
  std::vector<int> numbers;
  std::vector<float> floats;
  // A vector of bool hands out proxies, not references to bool, so setting it is a case apart from
  // the other lists.
  std::vector<bool> flags;
  std::vector<std::string> names;
  std::vector<glm::vec3> points;
  std::vector<platform::Ref<platform::SceneObject>> objects;
  std::vector<platform::Ref<platform::Transform>> transforms;
  std::vector<platform::Ref<TestPartner>> partners;
  std::vector<std::shared_ptr<TestClip>> clips;
  platform::OperationBinding button;

  static void Describe(platform::Fields<TestProbe>& f) {
    // The error tests quote these keys: "counts" has to lead to the suggestion "count", so a new
    // key with a closer name would change what they expect.
    f.field("count", &TestProbe::count)
        .field("speed", &TestProbe::speed)
        .field("flag", &TestProbe::flag)
        .field("label", &TestProbe::label)
        .field("v2", &TestProbe::v2)
        .field("v3", &TestProbe::v3)
        .field("v4", &TestProbe::v4)
        .field("target", &TestProbe::target)
        .field("point", &TestProbe::point)
        .field("partner", &TestProbe::partner)
        .field("clip", &TestProbe::clip)
        .field("numbers", &TestProbe::numbers)
        .field("floats", &TestProbe::floats)
        .field("flags", &TestProbe::flags)
        .field("names", &TestProbe::names)
        .field("points", &TestProbe::points)
        .field("objects", &TestProbe::objects)
        .field("transforms", &TestProbe::transforms)
        .field("partners", &TestProbe::partners)
        .field("clips", &TestProbe::clips)
        .field("button", &TestProbe::button);
  }
};

}  // namespace loadertest
