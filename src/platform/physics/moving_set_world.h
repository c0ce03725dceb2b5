#pragma once
// A Bullet world whose per-step passes over its objects visit only the ones
// that can move.
//
// Bullet's own passes (saving kinematic poses, re-boxing active objects,
// numbering the islands) walk every collision object on every step, and a
// worked field holds thousands of static tiles that never take part: the
// cost of a step then grew with the field, not with what moved. This world
// keeps the objects that can move (rigid bodies, kinematic ghosts) in a list
// of their own and runs those passes over it, in the order they hold in
// Bullet's array, so every result is bit for bit the one the full passes give.
//
// An object counts as resting when it is added as a static collision object
// (not a rigid body), and it must stay asleep while it is in the world (a
// static object cannot be woken without force). To make a resting object move
// with Bullet's help, take it out, change its flags and add it again; moving a
// resting object by its transform with updateSingleAabb needs none of that.

#include <btBulletDynamicsCommon.h>

#include <vector>

namespace platform {

class MovingSetWorld : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

  void addCollisionObject(btCollisionObject* object, int group, int mask) override;
  void removeCollisionObject(btCollisionObject* object) override;
  void removeRigidBody(btRigidBody* body) override;

  void updateAabbs() override;

  // Resting objects skipped by the passes, for tests and benchmarks.
  int restingObjects() const { return getNumCollisionObjects() - static_cast<int>(moving_.size()); }
  static bool IsResting(const btCollisionObject& object);

 protected:
  void saveKinematicState(btScalar time_step) override;
  void calculateSimulationIslands() override;

 private:
  // The moving objects in the order of Bullet's array, which a removal
  // reorders (it moves the last object into the gap).
  const std::vector<btCollisionObject*>& Moving();
  void Forget(btCollisionObject* object);

  std::vector<btCollisionObject*> moving_;
  bool moving_sorted_ = true;
};

}  // namespace platform
