// The wheels' shortcut: rays tested against the solids one box query found
// must hit exactly what the full broadphase ray finds.

#include <gtest/gtest.h>

#include "platform/physics/physics_fixture.h"
#include "platform/physics/physics_internal.h"

namespace physicstest {
namespace {

class SolidRays : public PhysicsFixture {};

TEST_F(SolidRays, NearbySolidsGiveTheSameHitsAsTheFullRay) {
  Ground();
  StaticBox("Pad", {0, 0.2f, 0}, {2, 0.4f, 2}, true);        // a trigger: passed through
  StaticBox("Kerb", {1.5f, 0.1f, 0}, {1, 0.2f, 4}, false);   // low and solid
  StaticBox("Crate", {-1.5f, 0.5f, 1}, {1, 1, 1}, false);
  SceneObject& cart = engine.CreateObject("Cart");           // a body whose own colliders are ignored
  cart.transform().SetLocalPosition({0, 1.5f, -1.5f});
  auto& body = cart.AddComponent<Rigidbody>();
  body.SetKinematic(true);
  engine.CreateChild(cart, "Bed").AddComponent<BoxCollider>().SetSize({3, 0.2f, 1});
  Step();

  btCollisionWorld& world = this->world().impl().world();
  for (const platform::Rigidbody* ignore : {static_cast<const platform::Rigidbody*>(nullptr),
                                            static_cast<const platform::Rigidbody*>(&body)}) {
    platform::SolidRayCandidates near;
    near.Collect(world, btVector3(-3, -1, -3), btVector3(3, 3, 3), ignore);
    for (float x = -2.75f; x <= 2.75f; x += 0.5f) {
      for (float z = -2.75f; z <= 2.75f; z += 0.5f) {
        const btVector3 from(x, 2.5f, z), to(x, -0.5f, z);
        ASSERT_TRUE(near.Covers(from, to));
        platform::SolidRayHit full, shortcut;
        const bool hit_full = platform::CastSolidRay(world, from, to, ignore, full);
        const bool hit_near = near.Cast(from, to, shortcut);
        ASSERT_EQ(hit_near, hit_full) << x << ", " << z;
        if (!hit_full) continue;
        EXPECT_EQ(shortcut.object, full.object) << x << ", " << z;
        EXPECT_FLOAT_EQ(shortcut.fraction, full.fraction) << x << ", " << z;
      }
    }
    EXPECT_FALSE(near.Covers(btVector3(0, 2, 0), btVector3(0, -2, 0)));  // leaves the box: full path
  }
}

}  // namespace
}  // namespace physicstest
