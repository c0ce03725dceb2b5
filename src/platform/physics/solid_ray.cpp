// Exact ray tests against boxes, spheres and capsules (and bodies made of
// them), over the candidates the broadphase finds along the ray.

#include <algorithm>
#include <cmath>

#include "platform/physics/physics_internal.h"

namespace platform {

namespace {

// A hit in a shape's own frame: t along the ray (0 at the start, 1 at the end).
struct LocalHit {
  // Beyond the ray's end at 1, so the first real hit always compares as nearer.
  float t = 2.0f;
  btVector3 normal{0, 1, 0};
};

// Cuts the ray by the three pairs of faces and keeps the overlap of the intervals. From (-3, 0, 0)
// along (4, 0, 0) with half size 1, x gives 0.5 to 1, so the hit is at t 0.5 with normal (-1, 0,
// 0).
bool RayBox(const btVector3& o, const btVector3& d, const btVector3& half, LocalHit& hit) {
  float enter = -BT_LARGE_FLOAT, leave = BT_LARGE_FLOAT;
  int enter_axis = -1;
  for (int i = 0; i < 3; ++i) {
    // Parallel to this pair of faces: the ray is between them for its whole length or misses the
    // box, and dividing by d[i] would be meaningless.
    if (std::fabs(d[i]) < 1e-12f) {
      if (o[i] < -half[i] || o[i] > half[i]) return false;
      continue;
    }
    float t1 = (-half[i] - o[i]) / d[i];
    float t2 = (half[i] - o[i]) / d[i];
    if (t1 > t2) std::swap(t1, t2);
    // The last face plane crossed on the way in is the one hit; on a tie the lower axis keeps the
    // normal.
    if (t1 > enter) {
      enter = t1;
      enter_axis = i;
    }
    leave = std::min(leave, t2);
    if (enter > leave) return false;
  }
  // The box lies wholly behind the start or past the end.
  if (leave < 0.0f || enter > 1.0f) return false;
  if (enter <= 0.0f || enter_axis < 0) {
    hit.t = 0.0f;  // starts inside
    hit.normal = -d.normalized();
    return true;
  }
  hit.t = enter;
  hit.normal = btVector3(0, 0, 0);
  hit.normal[enter_axis] = d[enter_axis] > 0 ? -1.0f : 1.0f;
  return true;
}

// Solves a*t*t + 2*b*t + c = 0 for the nearer root. From (-3, 0, 0) along (4, 0, 0) with r 1: a
// 16, b -12, c 8, disc 16, so t = (12 - 4) / 16 = 0.5.
bool RaySphere(const btVector3& o, const btVector3& d, float r, LocalHit& hit) {
  const float a = d.length2();
  const float b = o.dot(d);
  const float c = o.length2() - r * r;
  // Starting inside or on the surface is a hit at t 0. At the very centre there is no outward
  // direction, so the normal faces back along the ray.
  if (c <= 0.0f) {
    hit.t = 0.0f;
    hit.normal = o.fuzzyZero() ? -d.normalized() : o.normalized();
    return true;
  }
  const float disc = b * b - a * c;
  if (disc < 0.0f || a < 1e-20f) return false;
  const float t = (-b - std::sqrt(disc)) / a;
  // The start is outside here, so a negative nearer root means the sphere is behind it.
  if (t < 0.0f || t > 1.0f) return false;
  hit.t = t;
  hit.normal = (o + d * t).normalized();
  return true;
}

// A capsule along `axis`, its straight part from -half to +half.
bool RayCapsule(const btVector3& o, const btVector3& d, int axis, float half, float r, LocalHit& hit) {
  LocalHit best;
  bool any = false;
  // The round side: the ray against the infinite cylinder, kept within the straight part.
  btVector3 o2 = o, d2 = d;
  // Dropping the axis component turns the cylinder test into a circle test in the plane across the
  // axis.
  o2[axis] = 0.0f;
  d2[axis] = 0.0f;
  const float a = d2.length2();
  const float c = o2.length2() - r * r;
  // Only the straight part is settled here; a start beyond it may still be inside a round end,
  // which the sphere tests find.
  if (c <= 0.0f && std::fabs(o[axis]) <= half) {
    hit.t = 0.0f;
    hit.normal = o2.fuzzyZero() ? -d.normalized() : o2.normalized();
    return true;
  }
  // A ray parallel to the axis never crosses the round side, so only the ends can be hit.
  if (a > 1e-20f) {
    const float b = o2.dot(d2);
    const float disc = b * b - a * c;
    if (disc >= 0.0f) {
      const float t = (-b - std::sqrt(disc)) / a;
      const float along = o[axis] + d[axis] * t;
      if (t >= 0.0f && t <= 1.0f && std::fabs(along) <= half) {
        best.t = t;
        btVector3 n = o2 + d2 * t;
        best.normal = n.normalized();
        any = true;
      }
    }
  }
  // The two round ends.
  for (float end : {-half, half}) {
    btVector3 centre(0, 0, 0);
    centre[axis] = end;
    LocalHit cap;
    // Whole spheres are enough: their inner halves lie within the straight part, where the side is
    // met first or the start is already inside.
    if (RaySphere(o - centre, d, r, cap) && cap.t < best.t) {
      best = cap;
      any = true;
    }
  }
  if (any) hit = best;
  return any;
}

// Tests the ray in the shape's own frame. Both ends are moved alike, so t means the same in every
// frame and hits on different children compare directly. For a compound, hit.t must hold an upper
// limit on entry, and child receives the index of the nearest part; other shapes leave child
// alone.
bool RayShape(const btCollisionShape& shape, const btTransform& world, const btVector3& from, const btVector3& to,
              LocalHit& hit, int& child) {
  const btTransform inv = world.inverse();
  const btVector3 o = inv * from;
  // A direction is only rotated; adding the translation would bend the ray.
  const btVector3 d = inv.getBasis() * (to - from);
  LocalHit local;
  bool found = false;
  switch (shape.getShapeType()) {
    case BOX_SHAPE_PROXYTYPE:
      found = RayBox(o, d, static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin(), local);
      break;
    case SPHERE_SHAPE_PROXYTYPE:
      found = RaySphere(o, d, static_cast<const btSphereShape&>(shape).getRadius(), local);
      break;
    case CAPSULE_SHAPE_PROXYTYPE: {
      const auto& capsule = static_cast<const btCapsuleShape&>(shape);
      found = RayCapsule(o, d, capsule.getUpAxis(), capsule.getHalfHeight(), capsule.getRadius(), local);
      break;
    }
    case COMPOUND_SHAPE_PROXYTYPE: {
      const auto& compound = static_cast<const btCompoundShape&>(shape);
      for (int i = 0; i < compound.getNumChildShapes(); ++i) {
        LocalHit part;
        // A nested compound's own index is dropped, so child always refers to the outermost
        // compound.
        int unused = -1;
        if (RayShape(*compound.getChildShape(i), world * compound.getChildTransform(i), from, to, part, unused) &&
            part.t < hit.t) {
          hit = part;
          child = i;
          found = true;
        }
      }
      return found;
    }
    // Other shapes, such as the empty shape, are never hit.
    default:
      return false;
  }
  if (!found) return false;
  hit.t = local.t;
  hit.normal = world.getBasis() * local.normal;
  return true;
}

// Objects without a tag and triggers don't stop rays. The ignored body is matched through the tag,
// so every object tagged with it is skipped; a null ignore skips none.
bool IsSolidFor(const btCollisionObject* object, const Rigidbody* ignore) {
  const ObjectTag* tag = TagOf(object);
  return tag && !tag->IsTrigger() && !(ignore && tag->body == ignore);
}

// The exact test of one candidate; the first of equally near hits stays.
void KeepCloser(const btCollisionObject* object, const btVector3& from, const btVector3& to, SolidRayHit& best) {
  LocalHit h;
  // Gives a compound the current best as its limit, so parts that aren't nearer are passed over.
  h.t = best.fraction;
  int child = -1;
  if (!RayShape(*object->getCollisionShape(), object->getWorldTransform(), from, to, h, child)) return;
  // Simple shapes report their hit whatever the limit, so it is compared here. Before anything is
  // kept, a hit at exactly fraction 1 still counts.
  if (h.t >= best.fraction && best.object) return;
  best.object = object;
  best.child = child;
  best.fraction = h.t;
  best.point = from.lerp(to, h.t);
  best.normal = h.normal.normalized();
}

struct SolidsInBox : btBroadphaseAabbCallback {
  SolidsInBox(const Rigidbody* ignore, std::vector<const btCollisionObject*>& out) : ignore_(ignore), out_(out) {}
  bool process(const btBroadphaseProxy* proxy) override {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (IsSolidFor(object, ignore_)) out_.push_back(object);
    return true;
  }

 private:
  const Rigidbody* ignore_;
  std::vector<const btCollisionObject*>& out_;
};

// Visits the collision objects whose bounds the ray crosses, as the
// broadphase finds them, keeping the closest exact hit.
struct ClosestSolid : btBroadphaseRayCallback {
  ClosestSolid(const btVector3& from, const btVector3& to, const Rigidbody* ignore)
      : from_(from), to_(to), ignore_(ignore) {
    // Bullet's tree walk reads the inverse direction, signs and length set here, so they must be
    // filled before rayTest. A ray from the origin to (0, 0, 5) gives inverses (BT_LARGE_FLOAT,
    // BT_LARGE_FLOAT, 1) and length 5.
    const btVector3 dir = (to - from).normalized();
    for (int i = 0; i < 3; ++i) {
      m_rayDirectionInverse[i] = dir[i] == 0.0f ? BT_LARGE_FLOAT : 1.0f / dir[i];
      m_signs[i] = m_rayDirectionInverse[i] < 0.0f;
    }
    m_lambda_max = dir.dot(to - from);
  }

  bool process(const btBroadphaseProxy* proxy) override {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (IsSolidFor(object, ignore_)) KeepCloser(object, from_, to_, best);
    return true;
  }

  SolidRayHit best;

 private:
  btVector3 from_, to_;
  const Rigidbody* ignore_;
};

}  // namespace

bool CastSolidRay(btCollisionWorld& world, const btVector3& from, const btVector3& to, const Rigidbody* ignore,
                  SolidRayHit& hit) {
  // Too short to have a direction, which the callback's constructor needs to normalize. On any
  // miss, hit is left as it was.
  if ((to - from).length2() < 1e-20f) return false;
  ClosestSolid ray(from, to, ignore);
  ray.best.fraction = 1.0f;
  world.getBroadphase()->rayTest(from, to, ray);
  if (!ray.best.object) return false;
  hit = ray.best;
  return true;
}

// Gathers the solids once so that many rays inside the box can skip the broadphase. The list holds
// plain pointers and is a snapshot: collect again after objects are added, removed or moved.
void SolidRayCandidates::Collect(btCollisionWorld& world, const btVector3& min, const btVector3& max,
                                 const Rigidbody* ignore) {
  min_ = min;
  max_ = max;
  objects_.clear();
  SolidsInBox found(ignore, objects_);
  world.getBroadphase()->aabbTest(min, max, found);
  // The broadphase's order depends on its tree; a fixed order keeps equally
  // near hits deterministic whatever the tree looks like.
  std::sort(objects_.begin(), objects_.end(), [](const btCollisionObject* a, const btCollisionObject* b) {
    return a->getBroadphaseHandle()->m_uniqueId < b->getBroadphaseHandle()->m_uniqueId;
  });
  collected_ = true;
}

// Checking both ends is enough, since a box holds the whole segment between two points in it. With
// x from 0 to 10, a ray from 2 to 11 is not covered.
bool SolidRayCandidates::Covers(const btVector3& from, const btVector3& to) const {
  if (!collected_) return false;
  for (int i = 0; i < 3; ++i) {
    if (std::min(from[i], to[i]) < min_[i] || std::max(from[i], to[i]) > max_[i]) return false;
  }
  return true;
}

// Doesn't check Covers itself, so the caller must, or solids outside the box are missed. The body
// to ignore was already left out by Collect.
bool SolidRayCandidates::Cast(const btVector3& from, const btVector3& to, SolidRayHit& hit) const {
  if ((to - from).length2() < 1e-20f) return false;
  SolidRayHit best;
  best.fraction = 1.0f;
  // Goes in id order, so of equally near hits the object with the lowest id wins.
  for (const btCollisionObject* object : objects_) KeepCloser(object, from, to, best);
  if (!best.object) return false;
  hit = best;
  return true;
}

}  // namespace platform
