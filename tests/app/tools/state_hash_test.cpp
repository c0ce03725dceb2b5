// The state hash moves with anything the game decides (a bit of a place, a
// turn, a velocity, which objects are active, a saved key) and with nothing
// else: not with what an inactive object holds, not with a second look.

#include "app/tools/state_hash.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>

#include "platform/engine.h"
#include "platform/physics/physics.h"
#include "support/engine_fixture.h"

namespace {

using platform::SceneObject;

// A vehicle with a body and a wheel, a gate, and a shed that is switched off.
struct Yard {
  // Members are initialised in the order they are declared, so the world must stay first: the
  // references below are bound to objects its engine creates.
  farmtest::TestWorld w;
  SceneObject& tractor = w.engine.CreateObject("Tractor");
  SceneObject& wheel = w.engine.CreateChild(tractor, "Wheel");
  SceneObject& gate = w.engine.CreateObject("Gate");
  SceneObject& shed = w.engine.CreateObject("Shed");
  platform::Rigidbody* body = nullptr;
  // Stands for the saved keys. Hash passes the map along with the engine, so a case changes a key
  // here.
  std::map<std::string, int> keys{{"Level", 3}, {"Coins", 120}};

  // The shed is the one object switched off here; the case that switches an object on and the
  // inactive object's test both depend on that.
  Yard() {
    tractor.transform().SetLocalPosition({1.0f, 0.5f, -4.0f});
    tractor.AddComponent<platform::BoxCollider>();
    body = &tractor.AddComponent<platform::Rigidbody>();
    body->SetVelocity({2.0f, 0.0f, 0.5f});
    wheel.transform().SetLocalPosition({0.8f, -0.3f, 1.2f});
    gate.transform().SetLocalEulerAngles({0.0f, 90.0f, 0.0f});
    shed.SetActive(false);
  }
  uint64_t Hash() { return farmapp::GameStateHash(w.engine, keys); }
};

// The next float towards plus infinity, the smallest step a value can take: 1.0 becomes about
// 1.0000001, and a negative such as -0.3 moves towards zero.
float OneUlpUp(float value) { return std::nextafter(value, INFINITY); }

// Two yards built alike live at different addresses, so equal hashes show that no pointer gets
// into the result.
TEST(StateHash, TheSameYardHashesTheSameEveryTime) {
  Yard a;
  Yard b;
  EXPECT_EQ(a.Hash(), b.Hash());
  EXPECT_EQ(a.Hash(), a.Hash());
}

TEST(StateHash, EachThingTheGameDecidesMovesIt) {
  struct Case {
    const char* change;
    std::function<void(Yard&)> apply;
  };
  const Case cases[] = {
      {"the vehicle one ulp along x",
       [](Yard& y) {
         glm::vec3 p = y.tractor.transform().localPosition();
         p.x = OneUlpUp(p.x);
         y.tractor.transform().SetLocalPosition(p);
       }},
      {"a child one ulp up",
       [](Yard& y) {
         // Only the wheel's local place changes while its parent stays put, so the hash has to
         // reach children too.
         glm::vec3 p = y.wheel.transform().localPosition();
         p.y = OneUlpUp(p.y);
         y.wheel.transform().SetLocalPosition(p);
       }},
      {"the gate turned a little",
       [](Yard& y) {
         y.gate.transform().SetLocalEulerAngles({0.0f, 90.01f, 0.0f});
       }},
      {"the body's velocity",
       [](Yard& y) {
         // x and y repeat the constructor's values, so z alone differs.
         y.body->SetVelocity({2.0f, 0.0f, OneUlpUp(0.5f)});
       }},
      {"the body's spin",
       [](Yard& y) {
         y.body->SetAngularVelocity({0.0f, 0.25f, 0.0f});
       }},
      {"an object switched off", [](Yard& y) { y.gate.SetActive(false); }},
      {"an object switched on", [](Yard& y) { y.shed.SetActive(true); }},
      {"an object renamed", [](Yard& y) { y.gate.SetName("Gate2"); }},
      {"a key's value", [](Yard& y) { y.keys["Coins"] = 121; }},
      {"a key added", [](Yard& y) { y.keys["Sound"] = 0; }},
      {"a key renamed",
       [](Yard& y) {
         // The value stays 120 and the map keeps two keys in the same order, so only the name can
         // move the hash.
         y.keys.erase("Coins");
         y.keys["Coin"] = 120;
       }},
  };
  for (const Case& c : cases) {
    // A fresh yard for each case keeps one change from hiding or adding to another.
    Yard y;
    const uint64_t before = y.Hash();
    c.apply(y);
    EXPECT_NE(y.Hash(), before) << c.change;
  }
}

TEST(StateHash, WhatAnInactiveObjectHoldsDoesNotMoveIt) {
  Yard y;
  const uint64_t before = y.Hash();
  y.shed.transform().SetLocalPosition({50.0f, 0.0f, 50.0f});
  EXPECT_EQ(y.Hash(), before);
}

TEST(StateHash, IsSixteenHexDigits) {
  // Eight significant digits are padded with eight zeros in front; the next value has all 64 bits
  // set and fills the sixteen places.
  EXPECT_EQ(farmapp::HashText(0x1234abcdull), "000000001234abcd");
  EXPECT_EQ(farmapp::HashText(~0ull), "ffffffffffffffff");
}

}  // namespace
