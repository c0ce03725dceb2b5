#pragma once
// Small physics scenes built in code: a ground plane, boxes with and without
// bodies, and a probe that writes every contact it hears into a journal, so
// tests read enter and leave step by step.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/physics/physics.h"
#include "support/engine_fixture.h"

namespace physicstest {

using platform::BoxCollider;
using platform::Collider;
using platform::Rigidbody;
using platform::SceneObject;

// One physics step per frame: the default fixed step is 0.02 s.
inline constexpr float kStep = 0.02f;

class ContactProbe : public platform::Component {
 public:
  std::vector<std::string>* journal = nullptr;
  std::function<void(Collider&)> on_enter;
  std::function<void(platform::Collision&)> on_collision;

  void OnTriggerEnter(Collider& other) override {
    Note("enter", other.sceneObject().name());
    if (on_enter) on_enter(other);
  }
  void OnTriggerExit(Collider& other) override { Note("exit", other.sceneObject().name()); }
  void OnCollisionEnter(platform::Collision& c) override {
    Note("hit", c.sceneObject().name());
    if (on_collision) on_collision(c);
  }

 private:
  void Note(const char* what, const std::string& other) {
    if (journal) journal->push_back(sceneObject().name() + " " + what + " " + other);
  }
};

class PhysicsFixture : public farmtest::EngineFixture {
 protected:
  std::vector<std::string> journal;

  PhysicsFixture() { frame_time = kStep; }

  platform::PhysicsWorld& world() { return engine.Service<platform::PhysicsWorld>(); }

  // A static ground slab whose top face is at y = 0.
  SceneObject& Ground(float half = 50.0f) {
    SceneObject& g = engine.CreateObject("Ground");
    g.transform().SetLocalPosition({0.0f, -0.5f, 0.0f});
    g.AddComponent<BoxCollider>().SetSize({2 * half, 1.0f, 2 * half});
    return g;
  }

  SceneObject& StaticBox(const std::string& name, glm::vec3 at, glm::vec3 size, bool trigger) {
    SceneObject& o = engine.CreateObject(name);
    o.transform().SetLocalPosition(at);
    auto& box = o.AddComponent<BoxCollider>();
    box.SetSize(size);
    box.SetTrigger(trigger);
    return o;
  }

  // A 1 m box with a body; floats unless gravity is asked for.
  SceneObject& BodyBox(const std::string& name, glm::vec3 at, bool gravity = false, float mass = 1.0f) {
    SceneObject& o = engine.CreateObject(name);
    o.transform().SetLocalPosition(at);
    o.AddComponent<BoxCollider>();
    auto& rb = o.AddComponent<Rigidbody>();
    rb.useGravity = gravity;
    rb.mass = mass;
    return o;
  }

  ContactProbe& Listen(SceneObject& o) {
    auto& p = o.AddComponent<ContactProbe>();
    p.journal = &journal;
    return p;
  }

  std::vector<std::string> TakeJournal() { return std::exchange(journal, {}); }
};

}  // namespace physicstest
