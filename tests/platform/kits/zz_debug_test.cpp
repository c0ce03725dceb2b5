/*
 * Drops a capsule, a sphere and a box side by side, lets them settle for three seconds and prints
 * their heights, then prints what downward rays meet near and far from the centre. It asserts
 * nothing, so the output has to be read.
 */
#include <gtest/gtest.h>
#include <cstdio>
#include "platform/kits/kits_fixture.h"
namespace kitstest {
TEST_F(KitsFixture, DebugShapes) {
  Road(2000);
  SceneObject& a = engine.CreateObject("Capsule");
  a.transform().SetLocalPosition({3, 2, 7});
  a.AddComponent<platform::CapsuleCollider>();
  a.AddComponent<Rigidbody>();
  SceneObject& b = engine.CreateObject("Sphere");
  b.transform().SetLocalPosition({-3, 2, 7});
  b.AddComponent<platform::SphereCollider>();
  b.AddComponent<Rigidbody>();
  SceneObject& c = engine.CreateObject("Box");
  c.transform().SetLocalPosition({-3, 2, -7});
  c.AddComponent<BoxCollider>();
  c.AddComponent<Rigidbody>();
  StepSeconds(3);
  printf("capsule y=%.3f sphere y=%.3f box y=%.3f\n", a.transform().position().y, b.transform().position().y, c.transform().position().y);
  // One hit serves all four casts, so a printed distance counts only when its flag is 1.
  platform::RaycastHit hit;
  for (float x : {0.f, 3.f, 100.f, 1000.f}) {
    bool ok = engine.Service<platform::PhysicsWorld>().Raycast({x, 5, 13}, {0, -1, 0}, 10, hit);
    printf("ray at %.0f: %d dist=%.4f\n", x, ok, hit.distance);
  }
}
}
