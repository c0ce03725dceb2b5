#pragma once
// Scenes for the kit tests: a road (a static ground slab), a vehicle on
// raycast wheels, and a probe that journals contacts.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/input/input.h"
#include "platform/kits/kits.h"
#include "platform/physics/physics.h"
#include "support/engine_fixture.h"

namespace kitstest {

using platform::BoxCollider;
using platform::Rigidbody;
using platform::SceneObject;
using platform::VehicleController;

class ContactJournal : public platform::Component {
 public:
  std::vector<std::string>* lines = nullptr;
  void OnTriggerEnter(platform::Collider& other) override { Note("enter", other); }
  void OnTriggerExit(platform::Collider& other) override { Note("exit", other); }
  void OnCollisionEnter(platform::Collision& c) override {
    if (lines) lines->push_back(sceneObject().name() + " hit " + c.sceneObject().name());
  }

 private:
  void Note(const char* what, platform::Collider& other) {
    if (lines) lines->push_back(sceneObject().name() + " " + what + " " + other.sceneObject().name());
  }
};

class KitsFixture : public farmtest::EngineFixture {
 protected:
  std::vector<std::string> journal;

  // The road's top face is at y = 0.
  SceneObject& Road(float half = 2000.0f) {
    SceneObject& g = engine.CreateObject("Road");
    g.transform().SetLocalPosition({0.0f, -0.5f, 0.0f});
    g.AddComponent<BoxCollider>().SetSize({2 * half, 1.0f, 2 * half});
    return g;
  }

  // A 1.2 t tractor: a 2 x 1 x 4 m body on the default wheels, facing +z.
  VehicleController& Vehicle(glm::vec3 at = {0, 1.4f, 0}, bool use_input = false) {
    SceneObject& v = engine.CreateObject("Tractor");
    v.transform().SetLocalPosition(at);
    v.AddComponent<BoxCollider>().SetSize({2, 1, 4});
    auto& rb = v.AddComponent<Rigidbody>();
    rb.mass = 1200.0f;
    auto& vc = v.AddComponent<VehicleController>();
    vc.useInput = use_input;
    return vc;
  }

  ContactJournal& Listen(SceneObject& o) {
    auto& j = o.AddComponent<ContactJournal>();
    j.lines = &journal;
    return j;
  }

  platform::Input& input() { return engine.Service<platform::Input>(); }
};

}  // namespace kitstest
