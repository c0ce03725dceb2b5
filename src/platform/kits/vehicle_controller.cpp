#include <algorithm>
#include <cmath>

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include "platform/input/input.h"
#include "platform/kits/kits.h"
#include "platform/physics/physics_internal.h"

namespace platform {

namespace {

// Wheel order: front left, front right, rear left, rear right. The front
// pair steers, the rear pair drives.
constexpr int kWheels = 4;
bool IsFront(int wheel) { return wheel < 2; }

// Suspension and grip for a farm vehicle on a flat road: stiff enough to carry
// a trailer, damped so it settles within a second, and a low roll influence
// so a sharp turn at full speed leans rather than flips.
constexpr float kSuspensionStiffness = 30.0f;
constexpr float kDampingCompression = 4.4f;
constexpr float kDampingRelaxation = 5.0f;
constexpr float kFrictionSlip = 2.5f;
constexpr float kRollInfluence = 0.05f;
constexpr float kMaxSuspensionForce = 1e7f;
// Engine braking and rolling drag when neither throttle nor brake is held, as
// a slowing in metres per second squared whatever the vehicle weighs: a player
// who lets go of the throttle to look at the screen finds the vehicle stopped
// a few lengths on (from 14 m/s in about 3.5 s), not rolling on down the road.
constexpr float kCoastDeceleration = 4.0f;
// At a crawl only rolling resistance holds it, as a share of the full brake:
// the full drag on a vehicle just put down would tip it about the first
// wheels to touch and shove it along as it settles.
constexpr float kRestingBrakeShare = 0.03f;
// Reverse is slower than forward.
constexpr float kReverseSpeedShare = 0.5f;
// Slower than this (metres per second, forward) the vehicle counts as
// standing: a held brake then backs it up, as a player with only a brake
// pedal expects; faster, the brake only brakes.
constexpr float kStandstill = 0.5f;
// Brake impulses are per 1/50 s step; other step lengths are scaled to match.
constexpr float kBrakeStep = 0.02f;
// Room around the chassis for the wheels' rays, beyond their own length: a
// ray found outside it still takes the full broadphase path.
constexpr float kWheelRayMargin = 1.0f;

// The wheels' rays see only solid colliders, and never the vehicle itself:
// a trigger pad on the road must not lift the wheels off it.
class SolidGroundRaycaster : public btVehicleRaycaster {
 public:
  SolidGroundRaycaster(const Rigidbody* self, btRigidBody& fixed_ground) : self_(self), fixed_(fixed_ground) {}
  btCollisionWorld* world = nullptr;

  // Before each step's wheel rays: the solids near the vehicle, found once
  // for all four rays. `reach` is how far below and beside the chassis a
  // wheel's ray can go.
  void GatherAround(const btRigidBody& chassis, float reach) {
    btVector3 min, max;
    chassis.getCollisionShape()->getAabb(chassis.getWorldTransform(), min, max);
    const btVector3 margin(reach, reach, reach);
    near_.Collect(*world, min - margin, max + margin, self_);
  }
  void Forget() { near_.Forget(); }

  void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
    SolidRayHit hit;
    if (!world) return nullptr;
    const bool found = near_.Covers(from, to) ? near_.Cast(from, to, hit) : CastSolidRay(*world, from, to, self_, hit);
    if (!found) return nullptr;
    result.m_hitPointInWorld = hit.point;
    result.m_hitNormalInWorld = hit.normal;
    result.m_distFraction = hit.fraction;
    // Static colliders are plain collision objects; the wheel's friction
    // needs a body, so they stand in as the fixed ground body.
    if (btRigidBody* body = const_cast<btRigidBody*>(btRigidBody::upcast(hit.object))) return body;
    return &fixed_;
  }

 private:
  const Rigidbody* self_;
  btRigidBody& fixed_;
  SolidRayCandidates near_;
};

}  // namespace

struct VehicleController::Impl : PhysicsAction {
  explicit Impl(VehicleController& owner) : owner(owner) {}

  VehicleController& owner;
  PhysicsWorld* world = nullptr;
  std::shared_ptr<Liveness> world_life;
  bool registered = false;
  Ref<Rigidbody> body;
  btRigidBody* chassis = nullptr;  // the Bullet body the wheels were built on
  std::unique_ptr<SolidGroundRaycaster> raycaster;
  std::unique_ptr<btRaycastVehicle> vehicle;
  int seen_teleports = 0;
  // Set by a new vehicle and by a kinematic hold (a pick-up moves the vehicle
  // while holding it); cleared once the vehicle is put on its wheels.
  bool needs_settling = true;

  bool WorldAlive() const { return world && world_life && world_life->alive; }

  void Register(PhysicsWorld& w) {
    if (registered && WorldAlive()) return;
    world = &w;
    world_life = w.impl().life();
    w.impl().AddAction(this);
    registered = true;
  }
  void Unregister() {
    if (registered && WorldAlive()) world->impl().RemoveAction(this);
    registered = false;
  }

  // The wheels hang from the bottom corners of the placement box.
  void Build(Rigidbody& rb) {
    chassis = rb.impl()->body.get();
    raycaster = std::make_unique<SolidGroundRaycaster>(&rb, world->impl().fixed_body());
    btRaycastVehicle::btVehicleTuning tuning;
    tuning.m_suspensionStiffness = kSuspensionStiffness;
    tuning.m_suspensionCompression = kDampingCompression;
    tuning.m_suspensionDamping = kDampingRelaxation;
    tuning.m_frictionSlip = kFrictionSlip;
    tuning.m_maxSuspensionForce = kMaxSuspensionForce;
    vehicle = std::make_unique<btRaycastVehicle>(tuning, chassis, raycaster.get());
    vehicle->setCoordinateSystem(0, 1, 2);
    const glm::vec3 h = owner.halfExtents;
    const glm::vec3 corners[kWheels] = {{-h.x, -h.y, h.z}, {h.x, -h.y, h.z}, {-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}};
    for (int i = 0; i < kWheels; ++i) {
      btWheelInfo& wheel = vehicle->addWheel(ToBt(corners[i]), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                                             owner.suspensionRest, owner.wheelRadius, tuning, IsFront(i));
      wheel.m_wheelsDampingRelaxation = kDampingRelaxation;
      wheel.m_wheelsDampingCompression = kDampingCompression;
      wheel.m_rollInfluence = kRollInfluence;
    }
    seen_teleports = rb.impl()->teleports;
    needs_settling = true;
  }

  // A vehicle put down through the road (a start point or pick-up point at
  // road level) is lifted until its wheels rest on the road; one put in the
  // air falls onto it.
  void SettleOnGround(btCollisionWorld& cw) {
    btTransform t = chassis->getWorldTransform();
    const btVector3 up = t.getBasis().getColumn(1);
    const float reach = owner.suspensionRest + owner.wheelRadius;
    float lift = 0.0f;
    for (int i = 0; i < vehicle->getNumWheels(); ++i) {
      const btVector3 hard_point = t * vehicle->getWheelInfo(i).m_chassisConnectionPointCS;
      const btVector3 from = hard_point + up * (owner.halfExtents.y + reach);
      const btVector3 to = hard_point - up * reach;
      SolidRayHit hit;
      if (!CastSolidRay(cw, from, to, body.TryGet(), hit)) continue;
      const float ground_along_up = (hit.point - hard_point).dot(up);
      lift = std::max(lift, ground_along_up + reach);
    }
    if (lift <= 0.0f) return;
    t.setOrigin(t.getOrigin() + up * lift);
    chassis->setWorldTransform(t);
    chassis->setInterpolationWorldTransform(t);
    cw.updateSingleAabb(chassis);
  }

  // The body the wheels hang on, built when it is first there.
  Rigidbody* Chassis() {
    Rigidbody* rb = body.TryGet();
    if (!rb) {
      // Found once; the body may join after the controller does.
      rb = owner.sceneObject().GetComponent<Rigidbody>();
      body = Ref<Rigidbody>(rb);
    }
    if (!rb || !rb->impl() || !rb->impl()->in_world) return nullptr;
    if (!vehicle || chassis != rb->impl()->body.get()) Build(*rb);
    return rb;
  }

  static bool Held(const Rigidbody& rb) {
    return rb.isKinematic() || rb.constraints() == RigidbodyConstraints::FreezeAll;
  }

  // Settling happens before contacts are looked for, so a vehicle let go at
  // road level never touches the road with its body.
  void BeforeStep(btCollisionWorld& cw) override {
    Rigidbody* rb = Chassis();
    if (!rb || Held(*rb)) return;
    if (!needs_settling && rb->impl()->teleports == seen_teleports) return;
    SettleOnGround(cw);
    vehicle->resetSuspension();
    seen_teleports = rb->impl()->teleports;
    needs_settling = false;
  }

  struct Pedals {
    float drive = 0.0f;  // [-1, 1]; negative drives backwards
    float brake = 0.0f;  // [0, 1]
  };

  // The player's throttle and brake as engine and brake: the brake held at a
  // standstill reverses; throttle while reversing brakes first; letting go
  // while reversing stops the vehicle instead of letting it roll on.
  static Pedals FromPlayer(float throttle, float brake, float speed) {
    if (throttle < 0.0f) return {throttle, brake};  // a caller asking for reverse outright
    if (brake > 0.0f && throttle == 0.0f && speed < kStandstill) return {-brake, 0.0f};
    if (brake > 0.0f) return {0.0f, brake};
    if (throttle > 0.0f && speed < -kStandstill) return {0.0f, throttle};
    if (throttle == 0.0f && speed < 0.0f) return {0.0f, 1.0f};
    return {throttle, 0.0f};
  }

  // The wheels share the drag equally; the brake impulse is what each wheel
  // may take off the vehicle's momentum in this step.
  float CoastImpulsePerWheel(float speed, float dt) const {
    if (std::abs(speed) < kStandstill) return kRestingBrakeShare * owner.brakeForce * (dt / kBrakeStep);
    const float inverse_mass = chassis->getInvMass();
    if (inverse_mass <= 0.0f) return 0.0f;
    return kCoastDeceleration * dt / inverse_mass / static_cast<float>(vehicle->getNumWheels());
  }

  void ApplyInputs(float dt) {
    const float speed = owner.speed();
    const Pedals pedals =
        FromPlayer(std::clamp(owner.throttle(), -1.0f, 1.0f), std::clamp(owner.brake(), 0.0f, 1.0f), speed);
    float throttle = pedals.drive;
    if (throttle > 0.0f && speed >= owner.maxSpeed) throttle = 0.0f;
    if (throttle < 0.0f && speed <= -owner.maxSpeed * kReverseSpeedShare) throttle = 0.0f;
    const float brake_impulse = pedals.brake > 0.0f    ? pedals.brake * owner.brakeForce * (dt / kBrakeStep)
                                : pedals.drive == 0.0f ? CoastImpulsePerWheel(speed, dt)
                                                       : 0.0f;
    const float steer = std::clamp(owner.steer(), -1.0f, 1.0f) * glm::radians(owner.maxSteerAngle);
    const float drive = throttle * owner.motorForce / 2.0f;
    for (int i = 0; i < vehicle->getNumWheels(); ++i) {
      vehicle->applyEngineForce(IsFront(i) ? 0.0f : drive, i);
      vehicle->setBrake(brake_impulse, i);
      vehicle->setSteeringValue(IsFront(i) ? steer : 0.0f, i);
    }
  }

  void StepAction(btCollisionWorld& cw, float dt) override {
    Rigidbody* rb = Chassis();
    if (!rb) return;
    raycaster->world = &cw;
    // Held by a pick-up or a gate: the vehicle neither drives nor steers.
    if (Held(*rb)) {
      if (rb->isKinematic()) needs_settling = true;
      return;
    }
    ApplyInputs(dt);
    raycaster->GatherAround(*chassis, owner.suspensionRest + owner.wheelRadius + kWheelRayMargin);
    vehicle->updateVehicle(dt);
    raycaster->Forget();  // the world moves on; other rays take the full path
  }
};

VehicleController::VehicleController() = default;

VehicleController::~VehicleController() {
  if (impl_) impl_->Unregister();
}

void VehicleController::SetInputs(float throttle, float brake, float steer) {
  throttle_ = throttle;
  brake_ = brake;
  steer_ = steer;
}

float VehicleController::speed() const {
  const Rigidbody* rb = impl_ ? impl_->body.TryGet() : nullptr;
  if (!rb) rb = sceneObject().GetComponent<Rigidbody>();
  if (!rb) return 0.0f;
  return glm::dot(rb->velocity(), transform().forward());
}

int VehicleController::wheelsOnGround() const {
  if (!impl_ || !impl_->vehicle) return 0;
  int n = 0;
  for (int i = 0; i < impl_->vehicle->getNumWheels(); ++i) {
    if (impl_->vehicle->getWheelInfo(i).m_raycastInfo.m_isInContact) ++n;
  }
  return n;
}

void VehicleController::OnEnable() {
  if (!impl_) impl_ = std::make_unique<Impl>(*this);
  impl_->Register(engine().Service<PhysicsWorld>());
}

void VehicleController::OnDisable() {
  if (impl_) impl_->Unregister();
}

void VehicleController::Start() {
  if (!sceneObject().GetComponent<Rigidbody>()) {
    throw SceneDataError("VehicleController on \"" + sceneObject().Path() + "\" needs a Rigidbody on the same object");
  }
}

void VehicleController::Update() {
  if (!useInput) return;
  const DriveControls drive = engine().Service<Input>().Drive(std::abs(speed()) < kStandstill);
  throttle_ = drive.throttle;
  brake_ = drive.brake;
  steer_ = drive.steer;
}

void VehicleController::Describe(Fields<VehicleController>& f) {
  f.field("motorForce", &VehicleController::motorForce)
      .field("brakeForce", &VehicleController::brakeForce)
      .field("maxSteerAngle", &VehicleController::maxSteerAngle)
      .field("maxSpeed", &VehicleController::maxSpeed)
      .field("wheelRadius", &VehicleController::wheelRadius)
      .field("suspensionRest", &VehicleController::suspensionRest)
      .field("halfExtents", &VehicleController::halfExtents)
      .field("useInput", &VehicleController::useInput);
}

FARM_REGISTER_TYPE(VehicleController);

}  // namespace platform
