// A standing crop cut by the harvester.

#include <gtest/gtest.h>

#include "game/fieldwork/crop.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "support/engine_fixture.h"

namespace {

using platform::Ref;
using platform::SceneObject;

// Contacts are delivered by calling the crop's trigger handler directly, so no test has to move
// colliders into each other.
class CropTest : public farmtest::EngineFixture {
 protected:
  SceneObject& crop_object = engine.CreateObject("Corn");
  platform::Animation& animation = crop_object.AddComponent<platform::Animation>();
  game::Crop& crop = crop_object.AddComponent<game::Crop>();

  platform::Collider& Toucher(const std::string& tag) {
    SceneObject& toucher = engine.CreateObject("Toucher " + tag);
    toucher.SetTag(tag);
    return toucher.AddComponent<platform::BoxCollider>();
  }
  // Guard logs a fault from the handler, which lets tests count it in Errors() instead of being
  // ended by it.
  void Touch(platform::Collider& other) {
    engine.Guard(crop, "OnTriggerEnter", [&] { crop.OnTriggerEnter(other); });
  }
};

TEST_F(CropTest, HarvesterPlaysTheAnimationAndRemovesTheCropOneSecondAfterTheFirstContact) {
  // The reference turns false once the object is destroyed, so it can be tested after the removal.
  Ref<SceneObject> alive(&crop_object);
  platform::Collider& harvester = Toucher("Harvester");

  Touch(harvester);
  EXPECT_TRUE(animation.isPlaying());
  StepSeconds(0.5);
  Touch(harvester);  // a later contact does not put the removal off
  // 0.95 seconds after the first contact the crop still stands; the next 0.1 passes one second.
  // Counted from the second contact, removal would wait until 1.5.
  StepSeconds(0.45);
  EXPECT_TRUE(alive);
  StepSeconds(0.1);
  EXPECT_FALSE(alive);
  EXPECT_TRUE(Errors().empty());
}

TEST_F(CropTest, OtherTagsDoNothing) {
  Ref<SceneObject> alive(&crop_object);
  Touch(Toucher("harvester"));  // compared exactly
  Touch(Toucher("Player"));

  StepSeconds(2.0);

  EXPECT_TRUE(alive);
  EXPECT_FALSE(animation.isPlaying());
}

TEST_F(CropTest, CropWithoutAnimationIsAFaultAndStays) {
  SceneObject& bare = engine.CreateObject("Bare corn");
  auto& bare_crop = bare.AddComponent<game::Crop>();
  Ref<SceneObject> alive(&bare);
  platform::Collider& harvester = Toucher("Harvester");

  engine.Guard(bare_crop, "OnTriggerEnter", [&] { bare_crop.OnTriggerEnter(harvester); });
  StepSeconds(2.0);

  // The fault comes before any removal is scheduled, so the crop outlasts the usual second.
  EXPECT_EQ(Errors().size(), 1u);
  EXPECT_TRUE(alive);
}

}  // namespace
