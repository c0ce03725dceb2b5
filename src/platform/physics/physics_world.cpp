#include <algorithm>
#include <cmath>

#include "platform/physics/physics.h"
#include "platform/physics/physics_internal.h"
#include "platform/physics/shapes.h"

namespace platform {

namespace {

// Manifold points a little apart still count as touching, so a box resting
// flush on a tile is inside it; farther points are Bullet's look-ahead only.
constexpr float kTouchSlop = 0.005f;

bool IsMovingBody(const ObjectTag& t) { return t.kind == ObjectTag::Kind::Body && !t.body->isKinematic(); }

Collider* ColliderOf(const ObjectTag& tag, int child_index) {
  if (tag.kind != ObjectTag::Kind::Body) return tag.collider;
  const auto& solids = tag.body->impl()->solids;
  if (child_index >= 0 && static_cast<size_t>(child_index) < solids.size())
    return solids[static_cast<size_t>(child_index)];
  return solids.size() == 1 ? solids.front() : nullptr;
}

btTransform ColliderWorldTransform(const Pose& pose, const glm::vec3& center) {
  return btTransform(ToBt(pose.rotation), ToBt(pose.Apply(center)));
}

ContactPair MakePair(Collider* x, Collider* y, bool trigger) {
  ContactPair p;
  if (x->id() > y->id()) std::swap(x, y);
  p.lo = x->id();
  p.hi = y->id();
  p.a = x;
  p.b = y;
  p.trigger = trigger;
  return p;
}

// The body whose object also hears a child collider's contacts. Walks up by
// component rather than by binding, so it still answers while the collider or
// the body is leaving the world.
Rigidbody* EventBodyOf(const Collider& c) {
  for (SceneObject* o = &c.sceneObject(); o; o = o->parent()) {
    if (Rigidbody* rb = o->GetComponent<Rigidbody>()) return rb;
  }
  return nullptr;
}

// Every enabled, awoken component of the object, by index: a callback may add
// components while the loop runs.
template <class F>
void ForEachListener(Engine& engine, SceneObject& object, const char* callback, F&& call) {
  for (size_t i = 0; i < object.components().size(); ++i) {
    Component* c = object.components()[i].get();
    if (!c->alive() || !c->enabled() || !c->engine_state().awoken) continue;
    engine.Guard(*c, callback, [&] { call(*c); });
  }
}

// The collider's own object, then its rigid body's object when that is another one.
template <class F>
void ForEachTarget(Engine& engine, Collider& self, const char* callback, F&& call) {
  SceneObject& own = self.sceneObject();
  ForEachListener(engine, own, callback, call);
  Rigidbody* rb = EventBodyOf(self);
  if (rb && &rb->sceneObject() != &own) ForEachListener(engine, rb->sceneObject(), callback, call);
}

void HashBytes(uint64_t& h, const void* data, size_t n) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < n; ++i) {
    h ^= bytes[i];
    h *= 1099511628211ull;
  }
}

void HashVector(uint64_t& h, const btVector3& v) {
  const float f[3] = {v.x(), v.y(), v.z()};
  HashBytes(h, f, sizeof f);
}

}  // namespace

// ---- poses ------------------------------------------------------------------------

Pose WorldPose(const Transform& t) {
  // Walked through the objects, whose parent links are inline, root first.
  constexpr int kMaxDepth = 64;
  const SceneObject* chain[kMaxDepth];
  int depth = 0;
  for (const SceneObject* o = &t.sceneObject(); o; o = o->parent()) {
    if (depth == kMaxDepth) return Pose{t.position(), t.rotation(), t.lossyScale()};
    chain[depth++] = o;
  }
  const Transform& root = chain[depth - 1]->transform();
  Pose pose{root.localPosition(), root.localRotation(), root.localScale()};
  for (int i = depth - 2; i >= 0; --i) {
    const Transform& level = chain[i]->transform();
    pose.position = pose.Apply(level.localPosition());
    pose.rotation = pose.rotation * level.localRotation();
    pose.scale = pose.scale * level.localScale();
  }
  if (depth > 1) pose.rotation = glm::normalize(pose.rotation);
  return pose;
}

// ---- the pair filter and ray hits --------------------------------------------------

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const {
  const ObjectTag* a = TagOf(static_cast<const btCollisionObject*>(proxy0->m_clientObject));
  const ObjectTag* b = TagOf(static_cast<const btCollisionObject*>(proxy1->m_clientObject));
  if (!a || !b) return false;
  if (a->body && a->body == b->body) return false;
  if (!a->body && !b->body) return false;  // two static colliders never touch
  if (a->IsTrigger() || b->IsTrigger()) return true;
  return IsMovingBody(*a) || IsMovingBody(*b);
}

Collider* SolidRayHit::HitCollider() const {
  const ObjectTag* tag = TagOf(object);
  return tag ? ColliderOf(*tag, child) : nullptr;
}

// ---- the world ------------------------------------------------------------------------

PhysicsWorld::Impl::Impl(Engine& engine, PhysicsWorld& owner) : engine_(engine), owner_(owner) {
  fixed_body_ = std::make_unique<btRigidBody>(0.0f, nullptr, &fixed_shape_);
  BuildBulletWorld();
}

PhysicsWorld::Impl::~Impl() {
  life_->alive = false;
  for (Collider* c : live_) {
    Unbind(*c);
    c->impl()->world = nullptr;
  }
  for (Rigidbody* rb : bodies_) {
    RemoveBulletBody(*rb);
    rb->impl()->world = nullptr;
    rb->impl()->joined = false;
    rb->impl()->solids.clear();
    rb->impl()->triggers.clear();
  }
  for (auto& a : actions_) world_->removeAction(a.get());
}

void PhysicsWorld::Impl::BuildBulletWorld() {
  world_.reset();
  solver_.reset();
  broadphase_.reset();
  dispatcher_.reset();
  config_.reset();
  config_ = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
  broadphase_ = std::make_unique<btDbvtBroadphase>();
  solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
  world_ = std::make_unique<MovingSetWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), config_.get());
  world_->setGravity(ToBt(gravity_));
  // Static colliders are moved only through SyncCollider, which updates their
  // bounds itself; the 600 tiles of a field are not re-boxed every step.
  world_->setForceUpdateAllAabbs(false);
  broadphase_->getOverlappingPairCache()->setOverlapFilterCallback(&filter_);
  for (auto& a : actions_) world_->addAction(a.get());
  world_used_ = false;
}

// Bullet's results depend on the history of its broadphase and caches, so a
// world that emptied (a scene unloaded) starts again from nothing: the same
// level built twice then steps the same.
void PhysicsWorld::Impl::FreshWorldIfEmpty() {
  if (world_used_ && world_->getNumCollisionObjects() == 0) BuildBulletWorld();
}

void PhysicsWorld::Impl::AddObject(btCollisionObject& object) {
  FreshWorldIfEmpty();
  world_->addCollisionObject(&object, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
}

void PhysicsWorld::Impl::SetGravity(const glm::vec3& g) {
  gravity_ = g;
  world_->setGravity(ToBt(g));
  for (Rigidbody* rb : bodies_) {
    rb->impl()->body->setGravity(rb->useGravity ? ToBt(g) : btVector3(0, 0, 0));
    rb->impl()->applied_gravity = rb->useGravity;
  }
}

void PhysicsWorld::Impl::RetireShape(std::unique_ptr<btCollisionShape> shape) {
  if (shape) retired_shapes_.push_back(std::move(shape));
}

// ---- colliders ------------------------------------------------------------------------

void PhysicsWorld::Impl::AddCollider(Collider& c) {
  Collider::Impl& ci = *c.impl();
  quiet_exits_ = false;
  ci.world = &owner_;
  ci.live_index = live_.size();
  ci.binding = Collider::Impl::Binding::Unbound;
  live_.push_back(&c);
  unbound_.push_back(&c);
}

void PhysicsWorld::Impl::RemoveCollider(Collider& c, bool raise_exits) {
  Collider::Impl* ci = c.impl();
  if (!ci || ci->world != &owner_) return;
  Unbind(c);
  std::erase(unbound_, &c);
  if (ci->reshaped) {
    std::erase(reshaped_, &c);
    ci->reshaped = false;
  }
  Collider* moved = live_.back();
  live_[ci->live_index] = moved;
  moved->impl()->live_index = ci->live_index;
  live_.pop_back();
  ci->world = nullptr;
  DropContactsOf(c, raise_exits);
}

void PhysicsWorld::Impl::DropContactsOf(Collider& c, bool raise_exits) {
  auto touches = [&c](const ContactPair& p) { return p.a == &c || p.b == &c; };
  if (std::none_of(contacts_.begin(), contacts_.end(), touches)) return;
  std::vector<ContactPair> ended;
  for (const ContactPair& p : contacts_) {
    if (touches(p) && p.trigger) ended.push_back(p);
  }
  std::erase_if(contacts_, touches);
  if (!raise_exits || quiet_exits_) return;
  for (const ContactPair& p : ended) RaiseExit(p);
}

void PhysicsWorld::Impl::Unbind(Collider& c) {
  Collider::Impl& ci = *c.impl();
  using Binding = Collider::Impl::Binding;
  switch (ci.binding) {
    case Binding::Unbound:
      return;
    case Binding::Static:
      world_->removeCollisionObject(ci.object.get());
      c.transform().RemoveWatch();
      break;
    case Binding::BodyTrigger:
      world_->removeCollisionObject(ci.object.get());
      std::erase(ci.body->impl()->triggers, &c);
      std::erase(body_triggers_, &c);
      break;
    case Binding::BodySolid:
      std::erase(ci.body->impl()->solids, &c);
      ci.body->impl()->shape_dirty = true;
      break;
  }
  ci.object.reset();
  RetireShape(std::move(ci.shape));
  ci.binding = Binding::Unbound;
  ci.body = nullptr;
}

void PhysicsWorld::Impl::Bind(Collider& c) {
  Collider::Impl& ci = *c.impl();
  ci.pose_stamp = Transform::LatestStamp();
  const Pose pose = WorldPose(c.transform());
  ci.params = ShapeParamsOf(c, pose.scale);
  ci.shape = MakeShape(ci.params);
  ci.bound_as_trigger = c.isTrigger();
  ci.bound_center = c.center();
  ci.last_pose = pose;
  Rigidbody* rb = c.attachedRigidbody();
  if (!rb) {
    BindStatic(c, pose);
  } else if (c.isTrigger()) {
    BindBodyTrigger(c, *rb, pose);
  } else {
    ci.binding = Collider::Impl::Binding::BodySolid;
    ci.body = rb;
    rb->impl()->solids.push_back(&c);
    rb->impl()->shape_dirty = true;
  }
}

void PhysicsWorld::Impl::BindStatic(Collider& c, const Pose& pose) {
  Collider::Impl& ci = *c.impl();
  ci.binding = Collider::Impl::Binding::Static;
  ci.tag = ObjectTag{c.isTrigger() ? ObjectTag::Kind::StaticTrigger : ObjectTag::Kind::StaticSolid, &c, nullptr};
  ci.object = std::make_unique<btCollisionObject>();
  ci.object->setCollisionShape(ci.shape.get());
  ci.object->setWorldTransform(ColliderWorldTransform(pose, c.center()));
  int flags = btCollisionObject::CF_STATIC_OBJECT;
  if (c.isTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  ci.object->setCollisionFlags(flags);
  ci.object->setUserPointer(&ci.tag);
  AddObject(*ci.object);
  // Asleep, so the step does not re-box it; a moving body still meets it.
  ci.object->setActivationState(ISLAND_SLEEPING);
  // Looked at again only when its transform or one above it changes.
  c.transform().AddWatch();
}

void PhysicsWorld::Impl::BindBodyTrigger(Collider& c, Rigidbody& rb, const Pose& pose) {
  Collider::Impl& ci = *c.impl();
  ci.binding = Collider::Impl::Binding::BodyTrigger;
  ci.body = &rb;
  ci.tag = ObjectTag{ObjectTag::Kind::BodyTrigger, &c, &rb};
  ci.object = std::make_unique<btCollisionObject>();
  ci.object->setCollisionShape(ci.shape.get());
  ci.object->setWorldTransform(ColliderWorldTransform(pose, c.center()));
  ci.object->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
  ci.object->setUserPointer(&ci.tag);
  ci.object->forceActivationState(DISABLE_DEACTIVATION);
  rb.impl()->triggers.push_back(&c);
  body_triggers_.push_back(&c);
  AddObject(*ci.object);
}

void PhysicsWorld::Impl::ColliderReshaped(Collider& c) {
  Collider::Impl& ci = *c.impl();
  if (ci.reshaped) return;
  ci.reshaped = true;
  reshaped_.push_back(&c);
}

void PhysicsWorld::Impl::CollectStaticsBelow(const Transform& t) {
  if (t.watched()) {
    for (const auto& component : t.sceneObject().components()) {
      auto* c = dynamic_cast<Collider*>(component.get());
      if (c && c->impl() && c->impl()->world == &owner_ && c->impl()->binding == Collider::Impl::Binding::Static) {
        candidates_.push_back(c);
      }
    }
  }
  for (int i = 0; i < t.childCount(); ++i) {
    const Transform& child = t.child(i);
    if (child.watchedBelow()) CollectStaticsBelow(child);
  }
}

// The colliders something may have happened to since the last step: those
// whose shape values were set, the triggers riding on bodies, and the static
// ones on watched transforms that moved or had something above them move.
// In the order of live_, the order a pass over every collider would take, so
// Bullet meets the changes in the same order as it always did.
void PhysicsWorld::Impl::CollectCandidates() {
  candidates_.clear();
  for (Collider* c : reshaped_) {
    c->impl()->reshaped = false;
    candidates_.push_back(c);
  }
  reshaped_.clear();
  candidates_.insert(candidates_.end(), body_triggers_.begin(), body_triggers_.end());
  engine_.TakeMovedWatches(moved_watches_);
  for (const Transform* t : moved_watches_) CollectStaticsBelow(*t);
  std::sort(candidates_.begin(), candidates_.end(),
            [](const Collider* a, const Collider* b) { return a->impl()->live_index < b->impl()->live_index; });
  candidates_.erase(std::unique(candidates_.begin(), candidates_.end()), candidates_.end());
}

// Before each step, over the colliders that may have changed: one whose
// trigger flag, centre or size changed is bound again (with its current
// pose, by the refresh that follows); the others follow their transforms.
void PhysicsWorld::Impl::CheckAndSyncColliders() {
  using Binding = Collider::Impl::Binding;
  const uint64_t hierarchy = Transform::HierarchyVersion();
  CollectCandidates();
  for (Collider* c : candidates_) {
    Collider::Impl& ci = *c->impl();
    if (ci.binding == Binding::Unbound) continue;
    const bool changed =
        c->isTrigger() != ci.bound_as_trigger || c->center() != ci.bound_center || ShapeChanged(*c, ci.params);
    if (changed) {
      Unbind(*c);
      unbound_.push_back(c);
      continue;
    }
    if (ci.binding == Binding::BodySolid) continue;  // part of its body's compound shape
    if (!ci.root || ci.root_version != hierarchy) {
      ci.root = &c->transform().root();
      ci.root_version = hierarchy;
    }
    // Most colliders belong to trees where nothing moved since their last look.
    if (ci.root->subtreeChangedAt() <= ci.pose_stamp) continue;
    SyncCollider(*c);
  }
}

// ---- bodies ------------------------------------------------------------------------------

void PhysicsWorld::Impl::AddBody(Rigidbody& rb) {
  Rigidbody::Impl& ri = *rb.impl();
  ri.world = &owner_;
  if (ri.id == 0) ri.id = NewId();
  ri.joined = true;
  ri.tag = ObjectTag{ObjectTag::Kind::Body, nullptr, &rb};
  ri.body->setUserPointer(&ri.tag);
  bodies_.push_back(&rb);
  const Pose pose = WorldPose(rb.transform());
  ri.last_pose = pose;
  ri.body->setWorldTransform(pose.ToBtTransform());
  ri.body->setInterpolationWorldTransform(pose.ToBtTransform());
  ri.body->setLinearVelocity(btVector3(0, 0, 0));
  ri.body->setAngularVelocity(btVector3(0, 0, 0));
  ri.body->clearForces();
  ri.body->setCollisionShape(ri.empty_shape.get());
  ri.compound.reset();
  ri.shape_dirty = true;
  ri.applied_mass = -1.0f;
  AddBulletBody(rb);
  // Colliders below this body that joined before it now belong to it.
  for (Collider* c : live_) {
    for (SceneObject* o = &c->sceneObject(); o; o = o->parent()) {
      if (o != &rb.sceneObject()) continue;
      if (c->impl()->binding != Collider::Impl::Binding::Unbound) {
        Unbind(*c);
        unbound_.push_back(c);
      }
      break;
    }
  }
}

void PhysicsWorld::Impl::RemoveBody(Rigidbody& rb) {
  Rigidbody::Impl* ri = rb.impl();
  if (!ri || ri->world != &owner_ || !ri->joined) return;
  // Its colliders stay in the world and bind again (to an outer body, or as
  // static ones) at the next refresh, unless they leave first.
  for (Collider* c : std::vector<Collider*>(ri->solids)) {
    Unbind(*c);
    unbound_.push_back(c);
  }
  for (Collider* c : std::vector<Collider*>(ri->triggers)) {
    Unbind(*c);
    unbound_.push_back(c);
  }
  RemoveBulletBody(rb);
  ri->body->setCollisionShape(ri->empty_shape.get());
  RetireShape(std::move(ri->compound));
  ri->joined = false;
  ri->world = nullptr;
  std::erase(bodies_, &rb);
}

void PhysicsWorld::Impl::AddBulletBody(Rigidbody& rb) {
  Rigidbody::Impl& ri = *rb.impl();
  if (ri.in_world) return;
  btRigidBody& body = *ri.body;
  if (rb.isKinematic()) {
    // A kinematic body has no mass: pushes from the solver cannot move it.
    body.setMassProps(0.0f, btVector3(0, 0, 0));
  } else {
    const float mass = std::max(rb.mass, 1e-3f);
    btVector3 inertia(0, 0, 0);
    if (body.getCollisionShape()->getShapeType() == EMPTY_SHAPE_PROXYTYPE) {
      inertia = btVector3(1, 1, 1) * (0.1f * mass);
    } else {
      body.getCollisionShape()->calculateLocalInertia(mass, inertia);
    }
    body.setMassProps(mass, inertia);
  }
  ri.applied_mass = rb.mass;
  body.updateInertiaTensor();
  // Set after the mass, which marks a massless body static: a kinematic one
  // must not be, or Bullet would not follow its transform.
  int flags =
      body.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
  if (rb.isKinematic()) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  body.setCollisionFlags(flags);
  // Gravity is applied per body, so a body can go without it.
  body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
  body.setGravity(rb.useGravity ? ToBt(gravity_) : btVector3(0, 0, 0));
  ri.applied_gravity = rb.useGravity;
  // Sleeping bodies would miss triggers switched on around them; the game
  // has few bodies, so none sleeps.
  body.forceActivationState(DISABLE_DEACTIVATION);
  FreshWorldIfEmpty();
  world_->addRigidBody(&body, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
  ri.in_world = true;
  ApplyConstraints(rb);
  ApplyBodySettings(rb);
}

void PhysicsWorld::Impl::RemoveBulletBody(Rigidbody& rb) {
  Rigidbody::Impl& ri = *rb.impl();
  if (!ri.in_world) return;
  world_->removeRigidBody(ri.body.get());
  ri.in_world = false;
}

// The collision group of a body is settled when it is added, and Bullet keeps
// the mass it had then: a change of kinematic flag or mass re-adds it.
void PhysicsWorld::Impl::BodyModeChanged(Rigidbody& rb) {
  Rigidbody::Impl* ri = rb.impl();
  if (!ri || !ri->joined) return;
  RemoveBulletBody(rb);
  btRigidBody& body = *ri->body;
  body.setLinearVelocity(btVector3(0, 0, 0));
  body.setAngularVelocity(btVector3(0, 0, 0));
  body.clearForces();
  body.setInterpolationWorldTransform(body.getWorldTransform());
  AddBulletBody(rb);
}

void PhysicsWorld::Impl::ApplyConstraints(Rigidbody& rb) {
  Rigidbody::Impl* ri = rb.impl();
  if (!ri || !ri->body) return;
  btRigidBody& body = *ri->body;
  const RigidbodyConstraints c = rb.constraints();
  const btVector3 linear = c == RigidbodyConstraints::FreezeAll ? btVector3(0, 0, 0) : btVector3(1, 1, 1);
  const btVector3 angular = c == RigidbodyConstraints::None ? btVector3(1, 1, 1) : btVector3(0, 0, 0);
  body.setLinearFactor(linear);
  body.setAngularFactor(angular);
  body.setLinearVelocity(body.getLinearVelocity() * linear);
  body.setAngularVelocity(body.getAngularVelocity() * angular);
  if (c == RigidbodyConstraints::FreezeAll) body.clearForces();
}

void PhysicsWorld::Impl::ApplyBodySettings(Rigidbody& rb) {
  Rigidbody::Impl& ri = *rb.impl();
  btRigidBody& body = *ri.body;
  if (ri.applied_mass != rb.mass && !rb.isKinematic()) {
    // Re-added for the new mass, moving on as it was.
    RemoveBulletBody(rb);
    AddBulletBody(rb);
    return;
  }
  if (ri.applied_gravity != rb.useGravity) {
    body.setGravity(rb.useGravity ? ToBt(gravity_) : btVector3(0, 0, 0));
    ri.applied_gravity = rb.useGravity;
  }
  if (ri.applied_drag != rb.drag || ri.applied_angular_drag != rb.angularDrag) {
    // Drag is a rate per second; Bullet wants the fraction lost per second.
    const float linear = 1.0f - std::exp(-std::max(rb.drag, 0.0f));
    const float angular = 1.0f - std::exp(-std::max(rb.angularDrag, 0.0f));
    body.setDamping(linear, angular);
    ri.applied_drag = rb.drag;
    ri.applied_angular_drag = rb.angularDrag;
  }
}

void PhysicsWorld::Impl::RebuildBodyShape(Rigidbody& rb) {
  Rigidbody::Impl& ri = *rb.impl();
  ri.shape_dirty = false;
  const bool was_in_world = ri.in_world;
  RemoveBulletBody(rb);
  const Pose body_pose = WorldPose(rb.transform());
  const glm::quat to_body = glm::inverse(body_pose.rotation);
  auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(ri.solids.size()));
  for (Collider* c : ri.solids) {
    const Pose pose = WorldPose(c->transform());
    const glm::vec3 offset = to_body * (pose.Apply(c->center()) - body_pose.position);
    const glm::quat turn = to_body * pose.rotation;
    compound->addChildShape(btTransform(ToBt(turn), ToBt(offset)), c->impl()->shape.get());
  }
  if (ri.solids.empty()) {
    ri.body->setCollisionShape(ri.empty_shape.get());
    RetireShape(std::move(ri.compound));
  } else {
    ri.body->setCollisionShape(compound.get());
    RetireShape(std::move(ri.compound));
    ri.compound = std::move(compound);
  }
  if (was_in_world) AddBulletBody(rb);
}

void PhysicsWorld::Impl::MoveBody(Rigidbody& rb) {
  Rigidbody::Impl* ri = rb.impl();
  if (!ri || !ri->joined) return;
  const Pose pose = WorldPose(rb.transform());
  btTransform t = pose.ToBtTransform();
  ri->body->setWorldTransform(t);
  if (!rb.isKinematic()) ri->body->setInterpolationWorldTransform(t);
  ri->last_pose = pose;
}

// ---- stepping --------------------------------------------------------------------------

void PhysicsWorld::Impl::Refresh() {
  // Binding may make shapes the dirty bodies need, so bind first.
  for (size_t i = 0; i < unbound_.size(); ++i) Bind(*unbound_[i]);
  unbound_.clear();
  for (Rigidbody* rb : bodies_) {
    if (rb->impl()->shape_dirty) RebuildBodyShape(*rb);
  }
  retired_shapes_.clear();
}

void PhysicsWorld::Impl::SyncCollider(Collider& c) {
  Collider::Impl& ci = *c.impl();
  using Binding = Collider::Impl::Binding;
  // Called for Static and BodyTrigger colliders only: a BodySolid one is part
  // of its body's compound shape, an Unbound one has nothing to move.
  const Transform& transform = c.transform();
  const bool unchanged = transform.UnchangedSince(ci.pose_stamp);
  ci.pose_stamp = Transform::LatestStamp();
  if (unchanged) return;
  const Pose pose = WorldPose(transform);
  if (pose.SameAs(ci.last_pose)) return;
  if (pose.scale != ci.last_pose.scale) {
    ci.params = ShapeParamsOf(c, pose.scale);
    RetireShape(std::move(ci.shape));
    ci.shape = MakeShape(ci.params);
    ci.object->setCollisionShape(ci.shape.get());
  }
  ci.last_pose = pose;
  const btTransform t = ColliderWorldTransform(pose, c.center());
  ci.object->setWorldTransform(t);
  if (ci.binding == Binding::Static) {
    world_->updateSingleAabb(ci.object.get());
  } else {
    ci.object->setInterpolationWorldTransform(t);
  }
}

void PhysicsWorld::Impl::SyncBody(Rigidbody& rb) {
  Rigidbody::Impl& ri = *rb.impl();
  if (!ri.in_world) return;
  const Pose pose = WorldPose(rb.transform());
  if (rb.isKinematic()) {
    // Bullet takes the kinematic velocity from the change since the last
    // step, so the body pushes what it walks into.
    ri.body->setWorldTransform(pose.ToBtTransform());
    ri.last_pose = pose;
    return;
  }
  if (pose.SameAs(ri.last_pose)) return;
  // Game code placed the body (a level start, a pick-up): it starts again
  // from rest where it was put.
  ri.body->setWorldTransform(pose.ToBtTransform());
  ri.body->setInterpolationWorldTransform(pose.ToBtTransform());
  ri.body->setLinearVelocity(btVector3(0, 0, 0));
  ri.body->setAngularVelocity(btVector3(0, 0, 0));
  ri.body->clearForces();
  ri.last_pose = pose;
  ++ri.teleports;
}

void PhysicsWorld::Impl::SyncBodies() {
  for (Rigidbody* rb : bodies_) SyncBody(*rb);
  for (Rigidbody* rb : bodies_) {
    if (rb->impl()->in_world) ApplyBodySettings(*rb);
  }
}

void PhysicsWorld::Impl::WriteBackBodies() {
  for (Rigidbody* rb : bodies_) {
    Rigidbody::Impl& ri = *rb->impl();
    if (!ri.in_world || rb->isKinematic() || rb->constraints() == RigidbodyConstraints::FreezeAll) continue;
    const btTransform& t = ri.body->getWorldTransform();
    Transform& tr = rb->transform();
    tr.SetPosition(ToGlm(t.getOrigin()));
    tr.SetRotation(ToGlm(t.getRotation()));
    ri.last_pose = WorldPose(tr);
  }
}

void PhysicsWorld::Impl::Step(float dt) {
  quiet_exits_ = false;
  CheckAndSyncColliders();
  Refresh();
  SyncBodies();
  for (size_t i = 0; i < actions_.size(); ++i) actions_[i]->action->BeforeStep(*world_);
  world_->stepSimulation(dt, 0, dt);
  world_used_ = true;
  WriteBackBodies();
  CollectContacts();
  DeliverStepEvents();
}

void PhysicsWorld::Impl::AddAction(PhysicsAction* action) {
  auto adapter = std::make_unique<ActionAdapter>();
  adapter->action = action;
  world_->addAction(adapter.get());
  actions_.push_back(std::move(adapter));
}

void PhysicsWorld::Impl::RemoveAction(PhysicsAction* action) {
  for (auto it = actions_.begin(); it != actions_.end(); ++it) {
    if ((*it)->action != action) continue;
    world_->removeAction(it->get());
    actions_.erase(it);
    return;
  }
}

// ---- contacts ---------------------------------------------------------------------------

void PhysicsWorld::Impl::CollectContacts() {
  touching_.clear();
  const int manifolds = dispatcher_->getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
    const ObjectTag* ta = TagOf(m->getBody0());
    const ObjectTag* tb = TagOf(m->getBody1());
    if (!ta || !tb) continue;
    // A manifold belongs to one pair of shapes (compound children get their
    // own), so its first touching point names the pair.
    for (int k = 0; k < m->getNumContacts(); ++k) {
      const btManifoldPoint& p = m->getContactPoint(k);
      if (p.getDistance() > kTouchSlop) continue;
      Collider* ca = ColliderOf(*ta, p.m_index0);
      Collider* cb = ColliderOf(*tb, p.m_index1);
      if (ca && cb && ca != cb) touching_.push_back(MakePair(ca, cb, ta->IsTrigger() || tb->IsTrigger()));
      break;
    }
  }
  std::sort(touching_.begin(), touching_.end());
  touching_.erase(std::unique(touching_.begin(), touching_.end(),
                              [](const ContactPair& x, const ContactPair& y) { return x.SameKey(y); }),
                  touching_.end());
}

bool PhysicsWorld::Impl::InContact(const ContactPair& pair) const {
  auto it = std::lower_bound(contacts_.begin(), contacts_.end(), pair);
  return it != contacts_.end() && it->SameKey(pair);
}

void PhysicsWorld::Impl::DeliverStepEvents() {
  using Kind = PendingEvent::Kind;
  events_.clear();
  size_t i = 0, j = 0;
  while (i < contacts_.size() || j < touching_.size()) {
    if (j == touching_.size() || (i < contacts_.size() && contacts_[i] < touching_[j])) {
      const ContactPair& p = contacts_[i++];
      if (p.trigger) events_.push_back(PendingEvent{p, Ref<Collider>(p.a), Ref<Collider>(p.b), Kind::Exit});
    } else if (i == contacts_.size() || touching_[j] < contacts_[i]) {
      const ContactPair& p = touching_[j++];
      events_.push_back(
          PendingEvent{p, Ref<Collider>(p.a), Ref<Collider>(p.b), p.trigger ? Kind::Enter : Kind::Collision});
    } else {
      ++i;
      ++j;
    }
  }
  contacts_.swap(touching_);
  if (events_.empty()) return;

  // Callbacks may switch colliders off (a spent field tile): an enter whose
  // pair has ended meanwhile is dropped, since its exit was already raised.
  auto deliver_side = [this](const PendingEvent& e, Collider& self, Collider& other) {
    if (e.kind == Kind::Exit) {
      ForEachTarget(engine_, self, "OnTriggerExit", [&other](Component& c) { c.OnTriggerExit(other); });
      return;
    }
    if (!InContact(e.pair)) return;
    if (e.kind == Kind::Enter) {
      ForEachTarget(engine_, self, "OnTriggerEnter", [&other](Component& c) { c.OnTriggerEnter(other); });
      return;
    }
    Collision collision;
    Rigidbody* other_body = EventBodyOf(other);
    collision.other = other_body ? &other_body->sceneObject() : &other.sceneObject();
    collision.other_collider = &other;
    ForEachTarget(engine_, self, "OnCollisionEnter", [&collision](Component& c) { c.OnCollisionEnter(collision); });
  };
  for (Kind kind : {Kind::Exit, Kind::Enter, Kind::Collision}) {
    for (const PendingEvent& e : events_) {
      if (e.kind != kind) continue;
      if (Collider* a = e.a.TryGet(); a && e.b) deliver_side(e, *a, *e.b);
      if (Collider* b = e.b.TryGet(); b && e.a) deliver_side(e, *b, *e.a);
    }
  }
}

void PhysicsWorld::Impl::RaiseExit(const ContactPair& pair) {
  Ref<Collider> a(pair.a), b(pair.b);
  if (a && b) ForEachTarget(engine_, *a, "OnTriggerExit", [&b](Component& c) { c.OnTriggerExit(*b); });
  if (a && b) ForEachTarget(engine_, *b, "OnTriggerExit", [&a](Component& c) { c.OnTriggerExit(*a); });
}

// ---- the public face ------------------------------------------------------------------------

std::shared_ptr<PhysicsWorld> PhysicsWorld::CreateDefault(Engine& engine) {
  auto world = std::make_shared<PhysicsWorld>(engine);
  engine.AddSystem(world.get());
  return world;
}

PhysicsWorld::PhysicsWorld(Engine& engine) : engine_(engine), impl_(std::make_unique<Impl>(engine, *this)) {}

PhysicsWorld::~PhysicsWorld() {
  engine_.RemoveSystem(this);
  impl_.reset();
}

void PhysicsWorld::FixedStep(float dt) {
  impl_->Step(dt);
  ++steps_;
}

// The game's exit handlers would run against a level that is half gone.
void PhysicsWorld::BeforeSceneUnload() { impl_->QuietExitsUntilNextStep(); }

glm::vec3 PhysicsWorld::gravity() const { return impl_->gravity(); }
void PhysicsWorld::SetGravity(const glm::vec3& g) { impl_->SetGravity(g); }

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, float max_distance,
                           RaycastHit& hit) const {
  const float length = glm::length(direction);
  if (length < 1e-12f || max_distance <= 0.0f) return false;
  impl_->Refresh();
  const btVector3 from = ToBt(origin);
  const btVector3 to = ToBt(origin + direction / length * max_distance);
  SolidRayHit ray;
  if (!CastSolidRay(impl_->world(), from, to, nullptr, ray)) return false;
  hit.collider = ray.HitCollider();
  hit.point = ToGlm(ray.point);
  hit.normal = ToGlm(ray.normal);
  hit.distance = ray.fraction * max_distance;
  return true;
}

uint64_t PhysicsWorld::StateHash() const {
  uint64_t h = 14695981039346656037ull;
  for (const Rigidbody* rb : impl_->bodies()) {
    const btRigidBody& body = *rb->impl()->body;
    const btTransform& t = body.getWorldTransform();
    HashVector(h, t.getOrigin());
    const btQuaternion q = t.getRotation();
    const float r[4] = {q.x(), q.y(), q.z(), q.w()};
    HashBytes(h, r, sizeof r);
    HashVector(h, body.getLinearVelocity());
    HashVector(h, body.getAngularVelocity());
  }
  return h;
}

}  // namespace platform
