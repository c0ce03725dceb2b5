// The world that walks only its moving objects must step exactly as Bullet's
// own world does: the same bodies in the same places, bit for bit, while
// resting objects come and go (each removal reorders Bullet's array).

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "platform/physics/moving_set_world.h"

namespace {

using platform::MovingSetWorld;

// One Bullet world with its parts, built as the engine builds its own.
template <class World>
struct Rig {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  World world{&dispatcher, &broadphase, &solver, &config};
  btBoxShape tile_shape{btVector3(1.4f, 0.3f, 1.4f)};
  btBoxShape ground_shape{btVector3(50, 0.5f, 50)};
  btBoxShape box_shape{btVector3(0.5f, 0.5f, 0.5f)};
  std::vector<std::unique_ptr<btCollisionObject>> resting;
  std::vector<std::unique_ptr<btRigidBody>> bodies;

  Rig() {
    world.setGravity(btVector3(0, -9.81f, 0));
    world.setForceUpdateAllAabbs(false);
    AddResting(ground_shape, btVector3(0, -0.5f, 0), false);
    // A field of trigger tiles around the bodies.
    for (int r = 0; r < 12; ++r) {
      for (int c = 0; c < 12; ++c) AddResting(tile_shape, btVector3((c - 6) * 3.0f, 0.3f, (r - 6) * 3.0f), true);
    }
    for (int i = 0; i < 6; ++i) {
      AddBody(1.0f, btVector3(0.3f * i, 1.0f + 1.1f * i, -0.2f * i), btVector3(1.5f - 0.5f * i, 0, 0.4f * i));
    }
    // A kinematic pusher sweeping through the heap.
    btRigidBody& pusher = AddBody(0.0f, btVector3(-6, 0.5f, 0), btVector3(0, 0, 0));
    pusher.setCollisionFlags(pusher.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    pusher.forceActivationState(DISABLE_DEACTIVATION);
  }

  void AddResting(btCollisionShape& shape, const btVector3& at, bool trigger) {
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(&shape);
    o->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o->setCollisionFlags(flags);
    world.addCollisionObject(o.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    o->setActivationState(ISLAND_SLEEPING);
    resting.push_back(std::move(o));
  }

  btRigidBody& AddBody(float mass, const btVector3& at, const btVector3& velocity) {
    btVector3 inertia(0, 0, 0);
    if (mass > 0) box_shape.calculateLocalInertia(mass, inertia);
    auto b = std::make_unique<btRigidBody>(mass, nullptr, &box_shape, inertia);
    b->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
    b->setLinearVelocity(velocity);
    world.addRigidBody(b.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    bodies.push_back(std::move(b));
    return *bodies.back();
  }

  // Frame `step` of the script both worlds play.
  void Step(int step) {
    btRigidBody& pusher = *bodies.back();
    btTransform t = pusher.getWorldTransform();
    t.setOrigin(t.getOrigin() + btVector3(0.06f, 0, 0));
    pusher.setWorldTransform(t);
    // Tiles switched off now and then, from the front of the array, and a
    // body taken out and put back: every removal moves the array's last
    // object into the gap, so the moving objects change their order.
    if (step % 15 == 5 && resting.size() > 40) {
      world.removeCollisionObject(resting[1].get());
      resting.erase(resting.begin() + 1);
    }
    if (step == 40) {
      world.removeRigidBody(bodies[0].get());
      world.addRigidBody(bodies[0].get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    }
    world.stepSimulation(0.02f, 0, 0.02f);
  }
};

bool SameBits(const btTransform& a, const btTransform& b) {
  btScalar x[16], y[16];
  a.getOpenGLMatrix(x);
  b.getOpenGLMatrix(y);
  return std::memcmp(x, y, sizeof x) == 0;
}

TEST(MovingSetWorld, StepsBitForBitAsBulletsOwnWorldWhileRestingObjectsComeAndGo) {
  Rig<btDiscreteDynamicsWorld> plain;
  Rig<MovingSetWorld> moving;
  EXPECT_EQ(moving.world.restingObjects(), 1 + 12 * 12);
  for (int step = 0; step < 200; ++step) {
    plain.Step(step);
    moving.Step(step);
    ASSERT_EQ(plain.world.getDispatcher()->getNumManifolds(), moving.world.getDispatcher()->getNumManifolds())
        << "step " << step;
    for (size_t i = 0; i < plain.bodies.size(); ++i) {
      ASSERT_TRUE(SameBits(plain.bodies[i]->getWorldTransform(), moving.bodies[i]->getWorldTransform()))
          << "body " << i << " at step " << step;
    }
  }
  // The heap was hit and moved: the comparison above was not of bodies at rest.
  EXPECT_GT(moving.bodies[0]->getWorldTransform().getOrigin().distance(btVector3(0, 1, 0)), 0.5f);
  EXPECT_EQ(moving.world.restingObjects(), static_cast<int>(moving.resting.size()));
}

// A resting object made to move is taken out, given its new flags and put
// back; from then on its bounds follow it and a falling box lands on it.
TEST(MovingSetWorld, ARestingObjectPutBackAsKinematicIsReboxedAndMet) {
  Rig<MovingSetWorld> rig;
  btCollisionObject& tile = *rig.resting[5];
  rig.world.removeCollisionObject(&tile);
  tile.setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
  tile.forceActivationState(DISABLE_DEACTIVATION);
  rig.world.addCollisionObject(&tile, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
  EXPECT_EQ(rig.world.restingObjects(), 12 * 12);
  // Moved under a box dropped from far above the heap.
  tile.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(30, 5, 30)));
  btRigidBody& box = rig.AddBody(1.0f, btVector3(30, 8, 30), btVector3(0, 0, 0));
  for (int i = 0; i < 150; ++i) rig.world.stepSimulation(0.02f, 0, 0.02f);
  // Resting on the tile's top (5.3), not fallen through to the ground.
  EXPECT_NEAR(box.getWorldTransform().getOrigin().y(), 5.8f, 0.05f);
}

}  // namespace
