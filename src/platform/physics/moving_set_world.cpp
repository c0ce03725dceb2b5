#include "platform/physics/moving_set_world.h"

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

#include <algorithm>

namespace platform {

bool MovingSetWorld::IsResting(const btCollisionObject& object) {
  return object.isStaticObject() && !btRigidBody::upcast(&object);
}

void MovingSetWorld::addCollisionObject(btCollisionObject* object, int group, int mask) {
  btDiscreteDynamicsWorld::addCollisionObject(object, group, mask);
  if (IsResting(*object)) return;
  // Added at the end of Bullet's array, so the list stays in its order.
  moving_.push_back(object);
}

void MovingSetWorld::removeCollisionObject(btCollisionObject* object) {
  // A rigid body comes back through removeRigidBody.
  btDiscreteDynamicsWorld::removeCollisionObject(object);
  Forget(object);
}

void MovingSetWorld::removeRigidBody(btRigidBody* body) {
  btDiscreteDynamicsWorld::removeRigidBody(body);
  Forget(body);
}

void MovingSetWorld::Forget(btCollisionObject* object) {
  // Any removal may move the array's last object, a moving one or not.
  moving_sorted_ = false;
  auto it = std::find(moving_.begin(), moving_.end(), object);
  if (it != moving_.end()) moving_.erase(it);
}

const std::vector<btCollisionObject*>& MovingSetWorld::Moving() {
  if (!moving_sorted_) {
    std::sort(moving_.begin(), moving_.end(), [](const btCollisionObject* a, const btCollisionObject* b) {
      return a->getWorldArrayIndex() < b->getWorldArrayIndex();
    });
    moving_sorted_ = true;
  }
  return moving_;
}

// Bullet re-boxes every active object; a resting one is asleep.
void MovingSetWorld::updateAabbs() {
  for (btCollisionObject* object : Moving()) {
    if (getForceUpdateAllAabbs() || object->isActive()) updateSingleAabb(object);
  }
}

void MovingSetWorld::saveKinematicState(btScalar time_step) {
  for (btCollisionObject* object : Moving()) {
    btRigidBody* body = btRigidBody::upcast(object);
    if (body && body->getActivationState() != ISLAND_SLEEPING && body->isKinematicObject()) {
      body->saveKinematicState(time_step);
    }
  }
}

// Bullet's island numbering over the moving objects only. A resting object
// keeps the island tag -1 and the companion id -1 it was made with, which the
// solver and the island builder read as Bullet's -1 and -2: a fixed object.
void MovingSetWorld::calculateSimulationIslands() {
  btSimulationIslandManager& islands = *getSimulationIslandManager();
  const std::vector<btCollisionObject*>& moving = Moving();
  int count = 0;
  for (btCollisionObject* object : moving) {
    if (!object->isStaticOrKinematicObject()) object->setIslandTag(count++);
    object->setCompanionId(-1);
    object->setHitFraction(btScalar(1.));
  }
  islands.initUnionFind(count);
  islands.findUnions(getDispatcher(), this);
  btUnionFind& union_find = islands.getUnionFind();

  for (int i = 0; i < m_predictiveManifolds.size(); i++) {
    const btCollisionObject* a = m_predictiveManifolds[i]->getBody0();
    const btCollisionObject* b = m_predictiveManifolds[i]->getBody1();
    if (a && b && !a->isStaticOrKinematicObject() && !b->isStaticOrKinematicObject()) {
      union_find.unite(a->getIslandTag(), b->getIslandTag());
    }
  }
  for (int i = 0; i < m_constraints.size(); i++) {
    const btTypedConstraint* constraint = m_constraints[i];
    if (!constraint->isEnabled()) continue;
    const btRigidBody& a = constraint->getRigidBodyA();
    const btRigidBody& b = constraint->getRigidBodyB();
    if (!a.isStaticOrKinematicObject() && !b.isStaticOrKinematicObject()) {
      union_find.unite(a.getIslandTag(), b.getIslandTag());
    }
  }

  int index = 0;
  for (btCollisionObject* object : moving) {
    if (!object->isStaticOrKinematicObject()) {
      object->setIslandTag(union_find.find(index));
      // The island builder finds the object by its place in Bullet's array.
      union_find.getElement(index).m_sz = object->getWorldArrayIndex();
      object->setCompanionId(-1);
      ++index;
    } else {
      object->setIslandTag(-1);
      object->setCompanionId(-2);
    }
  }
}

}  // namespace platform
