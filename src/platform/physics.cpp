// The physics world on Bullet: bookkeeping of colliders and bodies, the step
// with its pose sync, ray casts, the trigger and collision events and the
// simulated wheels.
#include "platform/physics.h"

#ifndef CL_HAVE_BULLET
#error "The physics layer needs Bullet (Debian package libbullet-dev, pkg-config name bullet)."
#endif

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace cl {
namespace physics_detail {

// Collision groups. Which pairs meet is decided here (see physics.h).
constexpr int kStaticSolid = 1;
// Bullet tests a pair both ways: each side's group must be in the other side's mask. A change to
// one case of maskFor therefore needs the matching change in the other group's case, or the pair
// stays silent.
constexpr int kStaticTrigger = 2;
constexpr int kDynamicSolid = 4;
constexpr int kKinematicSolid = 8;
constexpr int kBodyTrigger = 16;
constexpr int kAllGroups = 31;
// The groups a ray may hit. The ray query and the wheels' gathering both filter on this, so
// triggers never stop a ray or carry a wheel.
constexpr int kSolidGroups = kStaticSolid | kDynamicSolid | kKinematicSolid;

// Static solids and kinematic solids leave each other out, so a kinematic body passes through
// static ground without contacts or events. Static objects do not meet other static objects
// either. Group 0, used for a body without solids, falls to the default and meets nothing.
constexpr int maskFor(int group) {
  switch (group) {
    case kStaticSolid:
      return kDynamicSolid | kBodyTrigger;
    case kStaticTrigger:
      return kDynamicSolid | kKinematicSolid | kBodyTrigger;
    case kDynamicSolid:
      return kAllGroups;
    case kKinematicSolid:
      return kStaticTrigger | kDynamicSolid | kKinematicSolid | kBodyTrigger;
    case kBodyTrigger:
      return kAllGroups;
    default:
      return 0;
  }
}

// What a Bullet object's user pointer refers to.
constexpr int kUserCollider = 1;
constexpr int kUserBody = 2;

// Solid contacts count from this separation on (Bullet keeps points a little
// before the surfaces touch).
constexpr float kSolidContactSlop = 0.01f;

// A collider is swept when it moves further than 0.9 of its own smallest
// size in a step; a jump of more than this is the game placing it somewhere
// else (a train reset to the start), not a motion to sweep.
constexpr float kSweepShare = 0.9f;
constexpr float kTeleportDistance = 20.0f;

// Both bounds are strict. With size 1 a move of 0.95 is swept, while 0.9 is not and neither is 20.
// From a size of about 22.3 on the lower bound passes the upper one, so such a collider is never
// swept.
inline bool sweepable(float distance, float size) {
  return distance > kSweepShare * size && distance < kTeleportDistance;
}

inline btVector3 bt(const Vec3& v) {
  return {v.x, v.y, v.z};
}
inline btQuaternion bt(const Quat& q) {
  return {q.x, q.y, q.z, q.w};
}
inline Vec3 toVec(const btVector3& v) {
  return {v.x(), v.y(), v.z()};
}
// The two libraries order quaternions differently: Quat is built with w first, btQuaternion with w
// last. Both converters must keep their order.
inline Quat toQuat(const btQuaternion& q) {
  return {q.w(), q.x(), q.y(), q.z()};
}

// An object's world pose, scale left out.
struct Pose {
  Vec3 p;
  Quat q;
  // Exact comparison is meant here. The stored poses are read back from the same object, so an
  // object nobody touched compares equal and any difference counts as a move.
  bool operator==(const Pose& o) const { return p == o.p && q == o.q; }
};
inline Pose poseOf(const Object& o) {
  return {o.position(), o.rotation()};
}
inline btTransform toBt(const Pose& p) {
  return btTransform(bt(p.q), bt(p.p));
}

struct BodyRec;
struct WheelRec;
class CarVehicle;
class CarRaycaster;

// The world's side of one enabled collider component. The world owns it through a unique_ptr, so
// its address stays fixed while bodies, Bullet user pointers and the component point to it. The
// slot is its index in the owning vector and must follow every swap there.
struct ColliderRec {
  Collider* comp = nullptr;
  Object* object = nullptr;
  BodyRec* body = nullptr;  // the body it moves with, null when static
  // Taken from a counter shared with the bodies and not handed out again. The lower id of a pair
  // becomes side a, which gives each pair one key whichever way Bullet reports it.
  uint32_t id = 0;
  size_t slot = 0;
  bool pending = true;  // to be placed (again) at the next flush
  bool trigger = false;
  bool inWorld = false;
  int group = 0;
  size_t standaloneSlot = 0;  // in WorldImpl::standalone
  // Declared before the Bullet object that uses it, so that it is destroyed after it. For a solid
  // on a body the compound holds only a raw pointer to this shape, so it must leave the compound
  // before the shape is replaced or freed.
  std::unique_ptr<btCollisionShape> shape;
  // Static colliders and triggers are objects of their own; a body's solid
  // colliders are children of its compound shape.
  std::unique_ptr<btCollisionObject> standalone;
  // As built: the component's fields, the scaled centre, sizes for sweeps
  // and the centre of mass.
  Vec3 builtCenter, builtDims;
  bool builtTrigger = false;
  Vec3 offset;
  // The full width across the thinnest direction, in world units, not the half extent. It stays 0
  // for a plane.
  float minExtent = 0.0f;
  float volume = 0.0f;
  Vec3 localPos;  // in the body's frame (solids)
  Quat localRot;
  Pose lastPose;          // static colliders: the pose last read
  btTransform lastWorld;  // body triggers: the transform of the last step
};

struct WheelRec {
  WheelCollider* comp = nullptr;
  Object* object = nullptr;
  BodyRec* body = nullptr;
  size_t slot = 0;
  // Set by buildVehicle and -1 while the wheel belongs to no vehicle. Readers must check it before
  // using it as an index.
  int index = -1;  // in the body's vehicle and its wheel states
  bool pending = true;
};

// What a wheel reports, kept with its car's other wheels, and the inputs its
// suspension tuning was last worked out from.
struct WheelState {
  bool grounded = false;
  // Kept from step to step, since a wheel in the air works out its next rate from the last one.
  float rpm = 0.0f;
  WheelHit hit;  // its object is filled from `ground` when read
  Ref<Object> ground;
  Vec3 centerWorld;
  // In the order of the inputs array in applyWheelInputs. The zeros it starts with never match,
  // because the gravity entry is at least 0.1, so a new wheel is always tuned once.
  float tunedFor[7] = {};
};

// The world's side of one enabled rigid body. The Bullet body is made at the first flush and then
// reused by later rebuilds, while the compound, the vehicle and its raycaster are made anew. The
// colliders and wheels listed here are owned by the world, not by the body.
struct BodyRec {
  Rigidbody* comp = nullptr;
  Object* object = nullptr;
  uint32_t id = 0;
  size_t slot = 0;
  // Asks the next flush for a rebuild. It has an effect only when structureDirty is set as well,
  // since flushStructure returns early without it.
  bool rebuild = true;
  bool inWorld = false;
  bool kinematic = false;
  bool builtGravity = true;
  float builtMass = 0.0f, builtDrag = 0.0f, builtAngularDrag = 0.0f;
  // Bullet puts a body's origin at its centre of mass, while the object's origin may lie
  // elsewhere. Each conversion between the two poses has to add or remove this offset.
  Vec3 com;  // in the object's frame, as used
  float minExtent = 0.0f;
  // The order of these four matters at destruction: the vehicle goes first, then its raycaster,
  // then the body they refer to, and last the compound the body uses.
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btRigidBody> rb;
  std::unique_ptr<CarRaycaster> raycaster;
  std::unique_ptr<CarVehicle> vehicle;
  std::vector<ColliderRec*> solids;  // compound child i is solids[i]
  std::vector<ColliderRec*> triggers;
  std::vector<WheelRec*> wheels;  // vehicle wheel i is wheels[i]
  std::vector<WheelState> wheelStates;
  Pose lastWritten;       // dynamic: the object's pose written after the last step
  btTransform sweepPrev;  // the transform at the previous step, for sweeps
  // Only declared here because the raycaster and vehicle types are still incomplete, and a
  // unique_ptr needs the full type to delete its object. The definition follows once both classes
  // are known.
  ~BodyRec();
};

// Owns the Bullet world and the records. Components only add and remove records and set flags;
// flushStructure turns these into Bullet objects. A step then runs preSync, the simulation,
// postSync and collectEvents, and deliver later hands out the events.
struct WorldImpl {
  WorldImpl(Scene& scene, PhysicsWorld& owner);
  ~WorldImpl();

  Scene* scene;
  PhysicsWorld* owner;
  // Declared in construction order; destroyed in reverse.
  std::unique_ptr<btDefaultCollisionConfiguration> config;
  std::unique_ptr<btCollisionDispatcher> dispatcher;
  std::unique_ptr<btDbvtBroadphase> broadphase;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
  std::unique_ptr<btDiscreteDynamicsWorld> world;
  std::unique_ptr<btSphereShape> placeholder;  // the shape of a body without solids

  std::vector<std::unique_ptr<ColliderRec>> colliders;
  std::vector<std::unique_ptr<BodyRec>> bodies;
  std::vector<std::unique_ptr<WheelRec>> wheels;
  std::vector<ColliderRec*> standalone;  // static colliders and triggers
  uint32_t nextId = 1;
  // True when some record may be pending or need a rebuild. Whoever sets such a flag must set this
  // too.
  bool structureDirty = false;
  uint64_t steps = 0;

  struct Hit {
    // The lower id in the upper 32 bits and the higher id in the lower 32. Sorting by it brings
    // the hits of one pair together.
    uint64_t key;
    ColliderRec* a;  // the lower id
    ColliderRec* b;
    bool solid;
    bool swept;  // found only by a sweep
    int count;
    ContactPoint contacts[4];  // normals towards a
  };
  struct Event {
    enum Kind : int { Begin, Enter, Stay };
    int kind = Stay;
    // The objects are kept as Ref and checked again at delivery, because handlers run between the
    // collecting of an event and its turn. The body entries stay null when the collider sits on
    // the body's own object.
    Ref<Object> objA, bodyA, objB, bodyB;
    int count = 0;
    ContactPoint contacts[4];  // normals towards A
  };
  std::vector<Hit> hits;
  std::vector<Event> events;
  // Keys of the pairs that met in the last step and in this one. They are filled in sorted order,
  // which the binary search for the last step's pairs relies on.
  std::vector<uint64_t> prevTrigger, curTrigger, prevSolid, curSolid;

  struct SweepCollector;

  ColliderRec* recOf(const btCollisionObject* co, int childIndex) const;
  BodyRec* findBody(Object& o) const;
  void markSubtree(Object& o);
  ColliderRec* addCollider(Collider& c);
  void removeCollider(ColliderRec* rec);
  BodyRec* addBody(Rigidbody& r);
  void removeBody(BodyRec* b);
  WheelRec* addWheel(WheelCollider& w);
  void removeWheel(WheelRec* w);
  void detachWheel(WheelRec& w);
  void detachCollider(ColliderRec& c);
  void takeOut(BodyRec& b);
  bool shapeChanged(const ColliderRec& c) const;
  void buildShape(ColliderRec& c);
  void placeCollider(ColliderRec& c);
  void placeWheel(WheelRec& w);
  void rebuildBody(BodyRec& b);
  void buildVehicle(BodyRec& b);
  void applyWheelInputs(BodyRec& b);
  void readWheelOutputs(BodyRec& b);
  void flushStructure();
  void preSync(float dt);
  void postSync();
  void sweepFastMovers(BodyRec& b);
  void addHit(ColliderRec& x, ColliderRec& y, bool solid, const btManifoldPoint* pt, bool xIsBody0);
  void collectEvents();
  void deliver();
  uint64_t hash() const;

  // The offset already carries the object's scale, so only rotation and position are applied to it
  // here.
  static btTransform colliderWorld(const ColliderRec& c, const Pose& p) {
    return toBt(p) * btTransform(btQuaternion::getIdentity(), bt(c.offset));
  }
};

// ------------------------------------------------------------------- rays

// Rays against our four shapes, solved exactly. Bullet's broadphase picks
// the candidates; its general convex ray cast is iterative and misses by
// centimetres on large boxes, which the wheels' suspension would feel as a
// bumpy road. A ray that starts inside a shape does not hit it.
namespace rays {

// Entry distance along a unit ray in the shape's frame, or < 0.
float box(const btVector3& half, const btVector3& o, const btVector3& d, float maxT,
          btVector3& normal) {
  // The slab method: the ray is inside the box between the latest entry and the earliest exit over
  // the three axes. For half extents of 1, a start at (-3, 0, 0) and direction +X, the x slab
  // gives 2 to 4, the other two are parallel and contain the start, and the result is 2 with
  // normal -X.
  float tNear = 0.0f, tFar = maxT;
  int axis = -1;
  for (int i = 0; i < 3; ++i) {
    // A ray parallel to a slab never crosses its faces: it either misses the box outright or this
    // axis sets no limit. Leaving the axis out also avoids a division by zero.
    if (std::fabs(d[i]) < 1e-12f) {
      if (o[i] < -half[i] || o[i] > half[i]) return -1.0f;
      continue;
    }
    float t0 = (-half[i] - o[i]) / d[i];
    float t1 = (half[i] - o[i]) / d[i];
    if (t0 > t1) std::swap(t0, t1);
    // The strict comparison means that only an entry in front of the start sets the axis. A start
    // inside the box or exactly on its face leaves the axis at -1 and reports no hit.
    if (t0 > tNear) {
      tNear = t0;
      axis = i;
    }
    tFar = std::min(tFar, t1);
    // This also catches a box behind the start: its exit distance is negative and so smaller than
    // the initial entry of 0.
    if (tNear > tFar) return -1.0f;
  }
  if (axis < 0) return -1.0f;  // starts inside
  normal = btVector3(0, 0, 0);
  // The face entered is the one looking back at the ray, so the normal is opposite to the
  // direction along that axis.
  normal[axis] = d[axis] > 0.0f ? -1.0f : 1.0f;
  return tNear;
}

// Solves the quadratic for a unit direction and takes the nearer root. For radius 1 at the origin,
// a start at (-3, 0, 0) and direction +X: b is -3, cc is 8, disc is 1 and t is 3 - 1 = 2. The
// direction must have length 1, or the distance is wrong.
float sphere(const btVector3& c, float r, const btVector3& o, const btVector3& d, float maxT,
             btVector3& normal) {
  const btVector3 oc = o - c;
  const float b = oc.dot(d);
  const float cc = oc.length2() - r * r;
  if (cc <= 0.0f) return -1.0f;  // starts inside
  const float disc = b * b - cc;
  // With the start outside, a positive b means the ray moves away from the centre, and a negative
  // disc means its line passes the sphere by.
  if (b > 0.0f || disc < 0.0f) return -1.0f;
  const float t = -b - std::sqrt(disc);
  if (t > maxT) return -1.0f;
  normal = (oc + d * t) / r;
  return t;
}

// The nearest of three candidates: the side of the cylinder and the two spheres at its ends. The
// half height reaches to the cap centres and leaves out the radius.
float capsule(int up, float r, float halfHeight, const btVector3& o, const btVector3& d, float maxT,
              btVector3& normal) {
  // The side: a cylinder about the up axis between the two cap centres.
  float best = -1.0f;
  btVector3 po = o, pd = d;
  // Without the up component the side becomes a circle in the plane, and the hit distance still
  // counts along the full ray.
  po[up] = 0.0f;
  pd[up] = 0.0f;
  const float a = pd.length2();
  const float cc = po.length2() - r * r;
  const float along = o[up];
  if (cc <= 0.0f && std::fabs(along) <= halfHeight) return -1.0f;  // starts inside
  // With a near zero the ray runs along the axis and can only meet a cap. With cc at or below 0
  // the start lies within the endless cylinder, so there is no side to enter from outside.
  if (a > 1e-12f && cc > 0.0f) {
    const float b = po.dot(pd);
    const float disc = b * b - a * cc;
    if (disc >= 0.0f) {
      const float t = (-b - std::sqrt(disc)) / a;
      const float h = o[up] + d[up] * t;
      // A hit on the cylinder beyond the cap centres is not on the capsule. It is dropped, and the
      // end spheres decide instead.
      if (t >= 0.0f && t <= maxT && std::fabs(h) <= halfHeight) {
        best = t;
        normal = (po + pd * t) / r;
      }
    }
  }
  for (float end : {-halfHeight, halfHeight}) {
    btVector3 c(0, 0, 0);
    c[up] = end;
    btVector3 n;
    const float t = sphere(c, r, o, d, maxT, n);
    if (t >= 0.0f && (best < 0.0f || t < best)) {
      best = t;
      normal = n;
    }
  }
  return best;
}

// A convex primitive or a plane at a world transform.
float shape(const btCollisionShape& s, const btTransform& t, const btVector3& from,
            const btVector3& dir, float maxT, btVector3& normalWorld) {
  const btMatrix3x3& basis = t.getBasis();
  // The ray goes into the shape's frame rather than the shape into the world. The transform only
  // turns and shifts, so lengths are unchanged and the distance found here holds in world space
  // too.
  const btVector3 o = t.invXform(from);
  const btVector3 d = basis.transpose() * dir;
  btVector3 n;
  float hit = -1.0f;
  switch (s.getShapeType()) {
    case BOX_SHAPE_PROXYTYPE:
      // The extents with margin are the full size of the box. Bullet keeps the box's inner
      // dimensions smaller by the margin, and using those would put the surface too deep.
      hit = box(static_cast<const btBoxShape&>(s).getHalfExtentsWithMargin(), o, d, maxT, n);
      break;
    case SPHERE_SHAPE_PROXYTYPE:
      hit = sphere(btVector3(0, 0, 0), static_cast<const btSphereShape&>(s).getRadius(), o, d, maxT,
                   n);
      break;
    case CAPSULE_SHAPE_PROXYTYPE: {
      auto& c = static_cast<const btCapsuleShape&>(s);
      hit = capsule(c.getUpAxis(), c.getRadius(), c.getHalfHeight(), o, d, maxT, n);
      break;
    }
    case STATIC_PLANE_PROXYTYPE: {
      auto& p = static_cast<const btStaticPlaneShape&>(s);
      const btVector3& pn = p.getPlaneNormal();
      const float above = pn.dot(o) - p.getPlaneConstant();
      const float toward = pn.dot(d);
      // The plane is one-sided: only a ray that starts above it and heads down meets it. From a
      // height of 2 with a slope of -0.5 towards the plane, the distance is 2 / 0.5 = 4.
      if (above > 0.0f && toward < 0.0f) {
        const float tp = -above / toward;
        if (tp <= maxT) {
          hit = tp;
          n = pn;
        }
      }
      break;
    }
    default:
      break;
  }
  if (hit >= 0.0f) normalWorld = basis * n;
  return hit;
}

// The closest solid collider along a ray, through the broadphase.
struct Query final : btBroadphaseRayCallback {
  btVector3 from, dir;
  // Starts as the ray's length and shrinks with each hit taken, so it is both the reach and the
  // closest distance so far. Later shapes are tested only up to it.
  float best;
  const btCollisionObject* ignore;
  const btCollisionObject* object = nullptr;
  // The index of the child within a compound shape, or -1 for a plain object. recOf needs it to
  // tell which of a body's colliders was hit.
  int child = -1;
  btVector3 normal{0, 1, 0};

  Query(const btVector3& f, const btVector3& unitDir, float length, const btCollisionObject* skip)
      : from(f), dir(unitDir), best(length), ignore(skip) {
    for (int i = 0; i < 3; ++i) {
      // The broadphase reads the inverse direction, the signs and the length for its box tests, so
      // they must be set before rayTest. A zero component gets a huge inverse instead of a
      // division by zero.
      m_rayDirectionInverse[i] = dir[i] == 0.0f ? btScalar(BT_LARGE_FLOAT) : 1.0f / dir[i];
      m_signs[i] = m_rayDirectionInverse[i] < 0.0f;
    }
    m_lambda_max = length;
  }

  bool process(const btBroadphaseProxy* proxy) override {
    if (!(proxy->m_collisionFilterGroup & kSolidGroups)) return true;
    auto* co = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (co != ignore) test(co);
    return true;
  }

  // Also called directly by the wheels' raycaster, which brings its own candidates. It does no
  // filtering, so the caller has to leave out triggers and the car itself.
  void test(const btCollisionObject* co) {
    const btCollisionShape& s = *co->getCollisionShape();
    const btTransform& t = co->getWorldTransform();
    btVector3 n;
    if (s.getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
      auto& compound = static_cast<const btCompoundShape&>(s);
      for (int i = 0; i < compound.getNumChildShapes(); ++i) {
        const float h = shape(*compound.getChildShape(i), t * compound.getChildTransform(i), from,
                              dir, best, n);
        // Strictly closer only: a shape at the same distance as an earlier one does not replace
        // it, and a hit exactly at the end of the ray does not count.
        if (h >= 0.0f && h < best) take(co, i, h, n);
      }
    } else {
      const float h = shape(s, t, from, dir, best, n);
      if (h >= 0.0f && h < best) take(co, -1, h, n);
    }
  }

  void take(const btCollisionObject* co, int i, float t, const btVector3& n) {
    object = co;
    child = i;
    best = t;
    normal = n.normalized();
  }
};

}  // namespace rays

// ------------------------------------------------------------------ wheels

// The wheels' rays: solid colliders only, never the car's own body. It also
// remembers what each wheel's ray hit in the current step.
class CarRaycaster final : public btVehicleRaycaster {
 public:
  CarRaycaster(btCollisionWorld& world, const btCollisionObject& chassis, int wheels)
      : world_(world), chassis_(chassis), hitObject_(wheels, nullptr), hitChild_(wheels, -1) {
    candidates_.reserve(16);
  }

  // Gathers, with one broadphase query, what any of the car's wheel rays
  // (within the box from lo to hi) could meet this step.
  void beginStep(const btVector3& lo, const btVector3& hi) {
    // Hits are stored by the order of the calls to castRay. The rays must be cast once per wheel
    // and in wheel order after each beginStep, or a wheel is given another wheel's ground.
    next_ = 0;
    candidates_.clear();
    Gather g{candidates_, &chassis_};
    world_.getBroadphase()->aabbTest(lo, hi, g);
  }
  // The result of the last step's ray, null when the wheel found nothing. readWheelOutputs uses it
  // with the child index to find the collider under the wheel.
  const btCollisionObject* hitObject(int i) const { return hitObject_[i]; }
  int hitChild(int i) const { return hitChild_[i]; }

  // A null result tells Bullet's vehicle that the wheel is in the air. Otherwise the fraction is
  // measured along the whole ray, so a hit at 0.3 on a ray of 0.5 gives 0.6.
  void* castRay(const btVector3& from, const btVector3& to,
                btVehicleRaycasterResult& result) override {
    const btVector3 span = to - from;
    const float length = span.length();
    // The division needs a ray with length. The ray spans the suspension's rest length plus the
    // wheel radius, and both are held above zero where the wheels are set up.
    rays::Query q(from, span / length, length, &chassis_);
    for (const btCollisionObject* co : candidates_) q.test(co);
    const int slot = next_++;
    if (slot < static_cast<int>(hitObject_.size())) {
      hitObject_[slot] = q.object;
      hitChild_[slot] = q.child;
    }
    if (!q.object) return nullptr;
    result.m_hitPointInWorld = from + q.dir * q.best;
    result.m_hitNormalInWorld = q.normal;
    result.m_distFraction = q.best / length;
    return const_cast<btCollisionObject*>(q.object);
  }

 private:
  struct Gather final : btBroadphaseAabbCallback {
    std::vector<const btCollisionObject*>& out;
    const btCollisionObject* self;
    Gather(std::vector<const btCollisionObject*>& o, const btCollisionObject* s)
        : out(o), self(s) {}
    bool process(const btBroadphaseProxy* proxy) override {
      auto* co = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      // Group and self are filtered here because the rays then run over the list without further
      // checks.
      if ((proxy->m_collisionFilterGroup & kSolidGroups) && co != self) out.push_back(co);
      return true;
    }
  };

  btCollisionWorld& world_;
  const btCollisionObject& chassis_;
  std::vector<const btCollisionObject*> candidates_;
  std::vector<const btCollisionObject*> hitObject_;
  std::vector<int> hitChild_;
  int next_ = 0;
};

// The direction a wheel rolls in: the body's forward axis turned by the
// steering angle about its up axis (positive to the right), in the ground's
// plane.
btVector3 rollingDirection(const btRigidBody& chassis, btScalar steering, const btVector3& normal) {
  const btMatrix3x3& basis = chassis.getWorldTransform().getBasis();
  // With a steering angle of 0 this is the body's +Z, with 90 degrees its +X. Taking out the part
  // along the normal lays the direction into the ground, so that drive and brake do not lift or
  // press the car.
  btVector3 dir = basis.getColumn(2) * std::cos(steering) + basis.getColumn(0) * std::sin(steering);
  dir -= normal * normal.dot(dir);
  // When the direction points straight along the normal nothing is left to normalize, and the
  // body's forward axis stands in.
  return dir.length2() > 1e-12f ? dir.normalized() : basis.getColumn(2);
}

// Bullet's ray-cast vehicle with our tyre model along the rolling direction:
// the motor force and the brake act together (the brake resists the rolling,
// up to its force), and a car that no wheel drives holds still once it has
// come to rest, like a parked car in gear. Without that hold a ray-cast car
// creeps on its own, worst on a slope; everything else (suspension, sideways
// grip, the grip limit) is Bullet's.
class CarVehicle final : public btRaycastVehicle {
 public:
  CarVehicle(const btVehicleTuning& tuning, btRigidBody* chassis, CarRaycaster* raycaster)
      : btRaycastVehicle(tuning, chassis, raycaster), raycaster_(raycaster) {}

  // Bullet's vehicle step without the wheels' visual transforms and
  // rotation bookkeeping (the rate comes from readWheelOutputs): rays,
  // suspension, then the tyres.
  void updateVehicle(btScalar step) override {
    btRigidBody& chassis = *getRigidBody();
    const btTransform& t = chassis.getCenterOfMassTransform();
    // The box starts inverted, so the first wheel sets it. It covers each ray from its mount to
    // the far end of suspension and radius, because a collider outside it is never offered to the
    // rays.
    btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
    for (int i = 0; i < getNumWheels(); ++i) {
      const btWheelInfo& w = m_wheelInfo[i];
      const btVector3 top = t(w.m_chassisConnectionPointCS);
      const btVector3 bottom = top + t.getBasis() * w.m_wheelDirectionCS *
                                         (w.getSuspensionRestLength() + w.m_wheelsRadius);
      lo.setMin(top);
      lo.setMin(bottom);
      hi.setMax(top);
      hi.setMax(bottom);
    }
    raycaster_->beginStep(lo, hi);
    // In index order, which ties each stored ray hit to its wheel.
    for (int i = 0; i < getNumWheels(); ++i) rayCast(m_wheelInfo[i]);
    updateSuspension(step);
    const btVector3 com = chassis.getCenterOfMassPosition();
    for (int i = 0; i < getNumWheels(); ++i) {
      const btWheelInfo& w = m_wheelInfo[i];
      // The cap keeps a hard landing from throwing the car up. A wheel in the air has a suspension
      // force of 0, so it needs no test of its own.
      const btScalar force = std::min(w.m_wheelsSuspensionForce, w.m_maxSuspensionForce);
      chassis.applyImpulse(w.m_raycastInfo.m_contactNormalWS * force * step,
                           w.m_raycastInfo.m_contactPointWS - com);
    }
    updateFriction(step);
  }

  void updateFriction(btScalar dt) override {
    const int n = getNumWheels();
    if (n == 0) return;
    // Starts from zero in each step, so a wheel in the air carries no impulse over from the last
    // one into the loops below.
    tyres_.assign(n, Tyre{});
    btRigidBody& chassis = *getRigidBody();
    const btVector3 com = chassis.getCenterOfMassPosition();

    int onGround = 0;
    bool driven = false;
    for (int i = 0; i < n; ++i) {
      btWheelInfo& w = m_wheelInfo[i];
      w.m_skidInfo = 1.0f;
      // Looks at every wheel, including those in the air: one motor running is enough to keep the
      // parking hold away.
      driven = driven || w.m_engineForce != 0.0f;
      if (w.m_raycastInfo.m_isInContact && w.m_raycastInfo.m_groundObject) ++onGround;
    }
    if (onGround == 0) return;
    // The hold replaces the tyre impulses of the whole step. When it declines, it has changed
    // nothing on the chassis and the normal path follows.
    if (!driven && holdParked(dt)) return;

    bool sliding = false;
    for (int i = 0; i < n; ++i) {
      btWheelInfo& w = m_wheelInfo[i];
      if (!w.m_raycastInfo.m_isInContact || !w.m_raycastInfo.m_groundObject) continue;
      // Bullet's own ray cast stores its fixed body here rather than the object that was hit. The
      // ground therefore adds nothing to the denominators below, and the tyres push on the car
      // alone.
      auto& ground = *static_cast<btRigidBody*>(w.m_raycastInfo.m_groundObject);
      const btVector3& normal = w.m_raycastInfo.m_contactNormalWS;
      const btVector3& at = w.m_raycastInfo.m_contactPointWS;
      const btVector3 dir = rollingDirection(chassis, w.m_steering, normal);
      // With forward +Z and normal +Y this gives -X, so a positive slip is a slide to the left.
      const btVector3 axle = dir.cross(normal).normalized();
      tyres_[i].forward = dir;
      tyres_[i].axle = axle;
      const btVector3 vel = chassis.getVelocityInLocalPoint(at - com);
      const btScalar roll = dir.dot(vel);
      const btScalar slip = axle.dot(vel);
      const btScalar rollDenom =
          chassis.computeImpulseDenominator(at, dir) + ground.computeImpulseDenominator(at, dir);
      const btScalar slipDenom =
          chassis.computeImpulseDenominator(at, axle) + ground.computeImpulseDenominator(at, axle);
      // The largest impulse the tyre can pass on in this step: its load times dt times the
      // friction factor.
      const btScalar grip = w.m_wheelsSuspensionForce * dt * w.m_frictionSlip;
      // The impulse that would stop the rolling, shared among the wheels.
      const btScalar stopRoll = rollDenom > 0.0f ? -roll / rollDenom / onGround : 0.0f;
      // Sideways: remove a share of the slip at the contact, as Bullet does.
      tyres_[i].sideImpulse = slipDenom > 0.0f ? -kSideDamping * slip / slipDenom : 0.0f;
      const btScalar drive = w.m_engineForce * dt;
      const btScalar brake = w.m_brake * dt;
      // The brake may move the result from the pure drive towards the impulse that stops the
      // rolling, but not past it. With drive 5, a stopping impulse of -20 and brake 10 the result
      // is -5; with brake 100 it is -20, so braking harder does not reverse the car. With brake 0
      // the drive remains.
      tyres_[i].forwardImpulse = drive + std::clamp(stopRoll - drive, -brake, brake);
      // Friction circle, as Bullet: the rolling impulse counts half.
      const btScalar x = tyres_[i].forwardImpulse * 0.5f;
      const btScalar y = tyres_[i].sideImpulse;
      const btScalar sq = x * x + y * y;
      // With a forward impulse of 8, a side impulse of 3 and a grip of 4, x is 4 and the combined
      // length is 5. The skid factor becomes 0.8 and the loop below cuts the impulses to 6.4 and
      // 2.4.
      if (sq > grip * grip) {
        sliding = true;
        w.m_skidInfo *= grip / std::sqrt(sq);
      }
    }
    if (sliding)
      for (int i = 0; i < n; ++i)
        if (tyres_[i].sideImpulse != 0.0f && m_wheelInfo[i].m_skidInfo < 1.0f) {
          tyres_[i].forwardImpulse *= m_wheelInfo[i].m_skidInfo;
          tyres_[i].sideImpulse *= m_wheelInfo[i].m_skidInfo;
        }

    const btVector3 up = chassis.getWorldTransform().getBasis().getColumn(getUpAxis());
    // Impulses are applied only after all of them are known. Applied in the loop above, one
    // wheel's push would change the velocity that the next wheel measures.
    for (int i = 0; i < n; ++i) {
      btWheelInfo& w = m_wheelInfo[i];
      if (!w.m_raycastInfo.m_isInContact || !w.m_raycastInfo.m_groundObject) continue;
      btVector3 rel = w.m_raycastInfo.m_contactPointWS - com;
      if (tyres_[i].forwardImpulse != 0.0f)
        chassis.applyImpulse(tyres_[i].forward * tyres_[i].forwardImpulse, rel);
      // A roll influence of 0.1 turns a contact 0.5 below the centre of mass into a lever of 0.05
      // below it, while the lever along the ground stays as it was and still steers the car.
      if (tyres_[i].sideImpulse != 0.0f) {
        // Sideways grip acts higher up, which keeps the body from rolling over.
        rel -= up * (up.dot(rel) * (1.0f - w.m_rollInfluence));
        chassis.applyImpulse(tyres_[i].axle * tyres_[i].sideImpulse, rel);
      }
    }
  }

 private:
  // A car that no wheel drives and whose contacts have all come to rest is
  // parked: it holds where it stands, as long as the tyres' grip can carry
  // it. The hold aims at rest after the step that follows, which adds gravity
  // and the game's forces, so that nothing is left to creep with.
  bool holdParked(btScalar dt) {
    btRigidBody& chassis = *getRigidBody();
    const btVector3 com = chassis.getCenterOfMassPosition();
    btVector3 normal(0, 0, 0);
    btScalar grip = 0.0f;
    for (int i = 0; i < getNumWheels(); ++i) {
      const btWheelInfo& w = m_wheelInfo[i];
      if (!w.m_raycastInfo.m_isInContact || !w.m_raycastInfo.m_groundObject) continue;
      const btVector3& n = w.m_raycastInfo.m_contactNormalWS;
      btVector3 v = chassis.getVelocityInLocalPoint(w.m_raycastInfo.m_contactPointWS - com);
      // Only the speed along the ground counts; the suspension may still be moving up and down.
      v -= n * n.dot(v);
      // One contact moving at this speed or faster is enough to decline the hold, which leaves a
      // rolling or turning car to the tyres.
      if (v.length2() >= kHoldSpeed * kHoldSpeed) return false;
      normal += n;
      // The hold may use the summed grip of all wheels on the ground, because it acts as one
      // impulse on the whole car.
      grip += w.m_wheelsSuspensionForce * dt * w.m_frictionSlip;
    }
    if (normal.length2() < 1e-12f || chassis.getInvMass() <= 0.0f) return false;
    normal.normalize();
    // The velocity the car would have after this step without the hold. Bullet adds gravity only
    // inside its step, so the total force holds just what the game applied, and gravity has to be
    // added by hand.
    btVector3 coming = chassis.getLinearVelocity() +
                       (chassis.getTotalForce() * chassis.getInvMass() + chassis.getGravity()) * dt;
    coming -= normal * normal.dot(coming);
    btVector3 impulse = -coming / chassis.getInvMass();
    // On a 30 degree slope with mass 1000 and dt 0.02 the velocity to cancel is 9.81 * 0.5 * 0.02
    // = 0.098, an impulse of 98. At friction 1 the grip is about 1000 * 9.81 * 0.866 * 0.02 = 170,
    // so the car holds.
    if (impulse.length() > grip) return false;  // too steep: it slides
    chassis.applyCentralImpulse(impulse);
    // No turning on the spot either.
    const btMatrix3x3& invInertia = chassis.getInvInertiaTensorWorld();
    const btVector3 spin =
        chassis.getAngularVelocity() + invInertia * chassis.getTotalTorque() * dt;
    const btVector3 yaw = normal * normal.dot(spin);
    // The inverse of the inverse inertia is the inertia, and the inertia times the spin is the
    // impulse that cancels it. Only the turn about the ground normal is removed, so the body can
    // still pitch and roll on its springs.
    if (yaw.length2() > 0.0f) chassis.applyTorqueImpulse(-(invInertia.inverse() * yaw));
    return true;
  }

  static constexpr btScalar kSideDamping = 0.2f;
  static constexpr btScalar kHoldSpeed = 0.1f;  // units/s at the contact
  CarRaycaster* raycaster_;
  struct Tyre {
    btVector3 forward{0, 0, 1}, axle{1, 0, 0};
    btScalar forwardImpulse = 0, sideImpulse = 0;
  };
  std::vector<Tyre> tyres_;
};

BodyRec::~BodyRec() = default;

// ------------------------------------------------------------ bookkeeping

ColliderRec* WorldImpl::recOf(const btCollisionObject* co, int childIndex) const {
  if (!co) return nullptr;
  // A standalone collider is its own record, and the child index plays no part.
  if (co->getUserIndex() == kUserCollider) return static_cast<ColliderRec*>(co->getUserPointer());
  if (co->getUserIndex() == kUserBody) {
    auto* b = static_cast<BodyRec*>(co->getUserPointer());
    // Relies on solids and compound children having the same order. detachCollider changes that
    // order, which is why it takes the body out of the world until it is rebuilt.
    if (childIndex >= 0 && childIndex < static_cast<int>(b->solids.size()))
      return b->solids[childIndex];
    // With a single solid the answer is clear even without a usable index. With several it is not,
    // and null is returned.
    if (b->solids.size() == 1) return b->solids[0];
  }
  return nullptr;
}

// The nearest enabled body wins, starting at the object itself. A body that is disabled has no
// record and is passed over, so its colliders go to the next body above it or become static.
BodyRec* WorldImpl::findBody(Object& o) const {
  for (Object* p = &o; p; p = p->parent())
    for (auto& c : p->components())
      if (auto* rb = dynamic_cast<Rigidbody*>(c.get()); rb && rb->rec_) return rb->rec_;
  return nullptr;
}

// Marks colliders and wheels below nested bodies as well. That is only extra work: findBody gives
// them the same nearer body again.
void WorldImpl::markSubtree(Object& o) {
  for (auto& c : o.components()) {
    if (auto* col = dynamic_cast<Collider*>(c.get()); col && col->rec_) col->rec_->pending = true;
    if (auto* w = dynamic_cast<WheelCollider*>(c.get()); w && w->rec_) w->rec_->pending = true;
  }
  for (Object* child : o.children()) markSubtree(*child);
  structureDirty = true;
}

// Only registers the collider. The Bullet object follows at the next flush, so fields set right
// after the component was added are still taken into account.
ColliderRec* WorldImpl::addCollider(Collider& c) {
  auto rec = std::make_unique<ColliderRec>();
  rec->comp = &c;
  rec->object = &c.object();
  rec->id = nextId++;
  rec->slot = colliders.size();
  ColliderRec* raw = rec.get();
  colliders.push_back(std::move(rec));
  structureDirty = true;
  return raw;
}

// Detaching comes first because it needs the record and its shape. Clearing rec_ lets a second
// call from the component's own teardown find nothing to do.
void WorldImpl::removeCollider(ColliderRec* rec) {
  detachCollider(*rec);
  rec->comp->rec_ = nullptr;
  size_t slot = rec->slot;
  // The last record moves into the gap and gets its new slot. With slots 0 to 4 and slot 1
  // removed, record 4 becomes slot 1. The order of the list is not kept.
  if (slot != colliders.size() - 1) {
    std::swap(colliders[slot], colliders.back());
    colliders[slot]->slot = slot;
  }
  colliders.pop_back();
}

BodyRec* WorldImpl::addBody(Rigidbody& r) {
  auto rec = std::make_unique<BodyRec>();
  rec->comp = &r;
  rec->object = &r.object();
  rec->id = nextId++;
  rec->slot = bodies.size();
  BodyRec* raw = rec.get();
  bodies.push_back(std::move(rec));
  // Colliders below this object may already be placed as static or belong to a body further up.
  // Marking them all lets the next flush find their new owner.
  markSubtree(r.object());
  return raw;
}

// The colliders and wheels survive the body: they are set pending and become static, or join a
// body further up, at the next flush. The vehicle and raycaster are dropped before the Bullet body
// they refer to, and the body before its compound.
void WorldImpl::removeBody(BodyRec* b) {
  takeOut(*b);
  b->vehicle.reset();
  b->raycaster.reset();
  for (ColliderRec* s : b->solids) {
    s->body = nullptr;
    s->pending = true;
  }
  for (ColliderRec* t : b->triggers) {
    t->body = nullptr;
    t->pending = true;
  }
  for (WheelRec* w : b->wheels) {
    w->body = nullptr;
    w->index = -1;
    w->pending = true;
  }
  b->solids.clear();
  b->triggers.clear();
  b->wheels.clear();
  b->rb.reset();
  b->compound.reset();
  b->comp->rec_ = nullptr;
  size_t slot = b->slot;
  if (slot != bodies.size() - 1) {
    std::swap(bodies[slot], bodies.back());
    bodies[slot]->slot = slot;
  }
  bodies.pop_back();
  structureDirty = true;
}

WheelRec* WorldImpl::addWheel(WheelCollider& w) {
  auto rec = std::make_unique<WheelRec>();
  rec->comp = &w;
  rec->object = &w.object();
  rec->slot = wheels.size();
  WheelRec* raw = rec.get();
  wheels.push_back(std::move(rec));
  structureDirty = true;
  return raw;
}

// The stored wheel states are left alone. The remaining wheels keep their index into them until
// buildVehicle numbers the wheels again.
void WorldImpl::detachWheel(WheelRec& w) {
  if (BodyRec* b = w.body) {
    auto it = std::find(b->wheels.begin(), b->wheels.end(), &w);
    if (it != b->wheels.end()) b->wheels.erase(it);
    // The vehicle holds one entry per wheel: rebuild it without this one.
    takeOut(*b);
    b->vehicle.reset();
    b->raycaster.reset();
    b->rebuild = true;
    structureDirty = true;
  }
  w.body = nullptr;
  w.index = -1;
}

void WorldImpl::removeWheel(WheelRec* w) {
  detachWheel(*w);
  w->comp->rec_ = nullptr;
  size_t slot = w->slot;
  if (slot != wheels.size() - 1) {
    std::swap(wheels[slot], wheels.back());
    wheels[slot]->slot = slot;
  }
  wheels.pop_back();
}

// Can be called any number of times. A body must be out of the world while its shape, mass or
// flags are changed.
void WorldImpl::takeOut(BodyRec& b) {
  if (b.rb && b.inWorld) world->removeRigidBody(b.rb.get());
  b.inWorld = false;
}

// Undoes whatever placement the collider has, standalone or part of a body, and does nothing for
// one that was never placed. The shape itself stays with the record until it is rebuilt or
// removed.
void WorldImpl::detachCollider(ColliderRec& c) {
  if (c.standalone) {
    if (c.inWorld) world->removeCollisionObject(c.standalone.get());
    c.standalone.reset();
    c.inWorld = false;
    const size_t slot = c.standaloneSlot;
    // The same swap with the last entry as in the other lists, here with its own slot number.
    if (slot != standalone.size() - 1) {
      standalone[slot] = standalone.back();
      standalone[slot]->standaloneSlot = slot;
    }
    standalone.pop_back();
  }
  if (BodyRec* b = c.body) {
    auto& triggers = b->triggers;
    auto t = std::find(triggers.begin(), triggers.end(), &c);
    if (t != triggers.end()) triggers.erase(t);
    auto& solids = b->solids;
    auto s = std::find(solids.begin(), solids.end(), &c);
    if (s != solids.end()) {
      solids.erase(s);
      // The compound refers to this collider's shape: take the body out and
      // drop the child now, rebuild it at the next flush.
      takeOut(*b);
      if (b->compound && c.shape) b->compound->removeChildShape(c.shape.get());
      b->rebuild = true;
      structureDirty = true;
    }
  }
  c.body = nullptr;
}

// ------------------------------------------------------------------ shapes

namespace {

float absMax(float a, float b) {
  return std::max(std::fabs(a), std::fabs(b));
}

}  // namespace

// Compares the component's raw fields with the copies taken at the last build, before any scaling
// or clamping. A value that gets clamped therefore does not look changed in each step.
bool WorldImpl::shapeChanged(const ColliderRec& c) const {
  const Collider& k = *c.comp;
  if (!(k.center == c.builtCenter) || k.isTrigger != c.builtTrigger) return true;
  switch (k.kind()) {
    case Collider::Kind::Box:
      return !(static_cast<const BoxCollider&>(k).size == c.builtDims);
    case Collider::Kind::Sphere:
      return static_cast<const SphereCollider&>(k).radius != c.builtDims.x;
    case Collider::Kind::Capsule: {
      auto& cap = static_cast<const CapsuleCollider&>(k);
      return cap.radius != c.builtDims.x || cap.height != c.builtDims.y ||
             static_cast<float>(cap.direction) != c.builtDims.z;
    }
    case Collider::Kind::Plane:
      return false;
  }
  return false;
}

void WorldImpl::buildShape(ColliderRec& c) {
  const Collider& k = *c.comp;
  // The centre keeps the sign of the scale, so a mirrored object mirrors the offset. Sizes take
  // the absolute value.
  Vec3 s = c.object->lossyScale();
  Vec3 as{std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
  c.builtCenter = k.center;
  c.builtTrigger = k.isTrigger;
  c.offset = k.center.scaled(s);
  c.volume = 0.0f;
  switch (k.kind()) {
    case Collider::Kind::Box: {
      Vec3 size = static_cast<const BoxCollider&>(k).size;
      c.builtDims = size;
      Vec3 half = size.scaled(as) * 0.5f;
      // A flat or zero-sized box still gets a thickness, so its volume, inertia and sweep size do
      // not become 0.
      half = {std::max(half.x, 1e-3f), std::max(half.y, 1e-3f), std::max(half.z, 1e-3f)};
      auto box = std::make_unique<btBoxShape>(bt(half));
      // The margin lies inside the box; keep it small against thin boxes.
      box->setMargin(std::min(0.04f, 0.2f * std::min({half.x, half.y, half.z})));
      c.shape = std::move(box);
      c.minExtent = 2.0f * std::min({half.x, half.y, half.z});
      c.volume = 8.0f * half.x * half.y * half.z;
      break;
    }
    case Collider::Kind::Sphere: {
      float r = static_cast<const SphereCollider&>(k).radius;
      c.builtDims = {r, 0, 0};
      // A sphere cannot be stretched, so it takes the largest scale of the three axes. A radius of
      // 0.5 under a scale of (1, 3, 2) becomes 1.5.
      float rr = std::max(std::fabs(r) * std::max({as.x, as.y, as.z}), 1e-3f);
      c.shape = std::make_unique<btSphereShape>(rr);
      c.minExtent = 2.0f * rr;
      c.volume = 4.0f / 3.0f * kPi * rr * rr * rr;
      break;
    }
    case Collider::Kind::Capsule: {
      auto& cap = static_cast<const CapsuleCollider&>(k);
      c.builtDims = {cap.radius, cap.height, static_cast<float>(cap.direction)};
      int dir = std::clamp(cap.direction, 0, 2);
      float axisScale = dir == 0 ? as.x : (dir == 1 ? as.y : as.z);
      float crossScale =
          dir == 0 ? absMax(as.y, as.z) : (dir == 1 ? absMax(as.x, as.z) : absMax(as.x, as.y));
      float r = std::max(std::fabs(cap.radius) * crossScale, 1e-3f);
      // The component's height runs from tip to tip, Bullet's only between the cap centres. Radius
      // 0.5 and height 2 give 1; a height of 0.8 would give -0.2, so it ends at 0 and the capsule
      // is a sphere.
      float h = std::max(std::fabs(cap.height) * axisScale - 2.0f * r, 0.0f);
      if (dir == 0)
        c.shape = std::make_unique<btCapsuleShapeX>(r, h);
      else if (dir == 1)
        c.shape = std::make_unique<btCapsuleShape>(r, h);
      else
        c.shape = std::make_unique<btCapsuleShapeZ>(r, h);
      c.minExtent = 2.0f * r;
      c.volume = kPi * r * r * h + 4.0f / 3.0f * kPi * r * r * r;
      break;
    }
    case Collider::Kind::Plane:
      // The plane has no size fields to track. Its surface passes through the collider's centre
      // and faces the object's own up axis.
      c.builtDims = {};
      c.shape = std::make_unique<btStaticPlaneShape>(btVector3(0, 1, 0), 0.0f);
      c.minExtent = 0.0f;
      break;
  }
}

void WorldImpl::placeCollider(ColliderRec& c) {
  // Has to come before buildShape, which frees the old shape while a compound or a Bullet object
  // might still point to it.
  detachCollider(c);
  buildShape(c);
  // A plane has no end and no volume, so it is always a static solid: its trigger flag is ignored
  // and it joins no body.
  const bool plane = c.comp->kind() == Collider::Kind::Plane;
  c.trigger = c.comp->isTrigger && !plane;
  BodyRec* body = plane ? nullptr : findBody(*c.object);
  c.pending = false;
  // A solid on a body gets no Bullet object of its own. It is only listed, and the rebuild that
  // follows in the same flush makes it a child of the compound.
  if (body && !c.trigger) {
    c.body = body;
    body->solids.push_back(&c);
    body->rebuild = true;
    return;
  }
  c.body = body;
  if (body) body->triggers.push_back(&c);
  auto co = std::make_unique<btCollisionObject>();
  co->setCollisionShape(c.shape.get());
  co->setUserPointer(&c);
  co->setUserIndex(kUserCollider);
  int group;
  if (body) {
    group = kBodyTrigger;
    co->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                          btCollisionObject::CF_NO_CONTACT_RESPONSE);
  } else {
    group = c.trigger ? kStaticTrigger : kStaticSolid;
    co->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                          (c.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
  }
  // Starting from the current pose means that the next step sees neither a move nor a path to
  // sweep.
  c.lastPose = poseOf(*c.object);
  btTransform t = colliderWorld(c, c.lastPose);
  co->setWorldTransform(t);
  co->setInterpolationWorldTransform(t);
  c.lastWorld = t;
  world->addCollisionObject(co.get(), group, maskFor(group));
  // The world refreshes bounding boxes only for active objects. A body's trigger is moved in each
  // step and must stay active; a static collider sleeps, and preSync refreshes its box by hand.
  co->forceActivationState(body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
  c.group = group;
  c.standalone = std::move(co);
  c.inWorld = true;
  c.standaloneSlot = standalone.size();
  standalone.push_back(&c);
}

// A wheel without a body above it stays unattached and reports nothing. It is looked at again when
// a body is added over it, because addBody marks the whole subtree.
void WorldImpl::placeWheel(WheelRec& w) {
  detachWheel(w);
  w.pending = false;
  if (BodyRec* b = findBody(*w.object)) {
    w.body = b;
    b->wheels.push_back(&w);
    b->rebuild = true;
  }
}

// ------------------------------------------------------------------ bodies

void WorldImpl::rebuildBody(BodyRec& b) {
  takeOut(b);
  b.vehicle.reset();
  b.raycaster.reset();
  Rigidbody& rc = *b.comp;
  Pose pose = poseOf(*b.object);
  const Quat inv = pose.q.conjugate();

  // Solid colliders in the body's frame; the centre of mass from their
  // volumes unless the game set one.
  Vec3 weighted;
  float volume = 0.0f;
  b.minExtent = 0.0f;
  for (ColliderRec* s : b.solids) {
    Pose cp = poseOf(*s->object);
    // From the collider's scaled centre in world space into the body's rotated frame. The
    // conjugate is the inverse only because the rotation has unit length.
    s->localPos = inv.rotate(cp.p + cp.q.rotate(s->offset) - pose.p);
    s->localRot = (inv * cp.q).normalized();
    // Volumes serve as weights, as if all parts had one density. A part of volume 1 at x = 0 and
    // one of volume 3 at x = 4 put the centre at x = 3.
    weighted += s->localPos * s->volume;
    volume += s->volume;
    b.minExtent = b.minExtent == 0.0f ? s->minExtent : std::min(b.minExtent, s->minExtent);
  }
  b.com = rc.comSet_ ? rc.com_ : (volume > 0.0f ? weighted / volume : Vec3{});

  auto compound = std::make_unique<btCompoundShape>(b.solids.size() > 8);
  // Children are shifted by the centre of mass, since that point is the Bullet body's origin. They
  // must be added in the order of solids.
  for (ColliderRec* s : b.solids)
    compound->addChildShape(btTransform(bt(s->localRot), bt(s->localPos - b.com)), s->shape.get());
  btCollisionShape* shape = compound.get();
  // Bullet needs a shape to work out the inertia. The small sphere only serves for that: a body
  // without solids enters the world in group 0 and touches nothing.
  if (b.solids.empty()) shape = placeholder.get();

  b.kinematic = rc.isKinematic;
  b.builtMass = rc.mass;
  // Bullet takes a mass of 0 as an immovable body. Kinematic bodies want that; for the others a
  // tiny minimum keeps a mass of 0 or less from freezing them.
  const float mass = b.kinematic ? 0.0f : std::max(rc.mass, 1e-4f);
  btVector3 inertia(0, 0, 0);
  if (!b.kinematic) shape->calculateLocalInertia(mass, inertia);

  btVector3 lin(0, 0, 0), ang(0, 0, 0);
  // The Bullet body is kept through a rebuild, and its velocities are saved here and put back
  // after it has rejoined the world. A collider added to a moving body therefore does not stop it.
  if (b.rb) {
    lin = b.rb->getLinearVelocity();
    ang = b.rb->getAngularVelocity();
    b.rb->setCollisionShape(shape);
    b.rb->setMassProps(mass, inertia);
    b.rb->updateInertiaTensor();
  } else {
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    b.rb = std::make_unique<btRigidBody>(info);
    b.rb->setUserPointer(&b);
    b.rb->setUserIndex(kUserBody);
  }
  // The old compound is freed only here, after the body has been given the new shape.
  b.compound = std::move(compound);
  btRigidBody& rb = *b.rb;
  // Setting a mass of 0 marks the body as static, and that flag has to go before it can count as
  // kinematic. Both bits are cleared first, so that a change back to dynamic works as well.
  int flags = rb.getCollisionFlags() &
              ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
  if (b.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  rb.setCollisionFlags(flags);
  // Without this flag Bullet would give the body the world's gravity when it is added.
  rb.setFlags(rc.useGravity ? 0 : BT_DISABLE_WORLD_GRAVITY);
  b.builtGravity = rc.useGravity;
  rb.setDamping(std::clamp(rc.drag, 0.0f, 1.0f), std::clamp(rc.angularDrag, 0.0f, 1.0f));
  b.builtDrag = rc.drag;
  b.builtAngularDrag = rc.angularDrag;
  btTransform t = toBt(pose) * btTransform(btQuaternion::getIdentity(), bt(b.com));
  rb.setCenterOfMassTransform(t);
  if (!b.kinematic && b.minExtent > 0.0f) {
    // Bullet's own continuous collision keeps fast bodies from passing through solids. With a
    // smallest size of 1 it starts at a motion of 0.5 per step and uses a sphere of radius 0.2.
    // Triggers are left to sweepFastMovers.
    rb.setCcdMotionThreshold(0.5f * b.minExtent);
    rb.setCcdSweptSphereRadius(0.2f * b.minExtent);
  } else {
    rb.setCcdMotionThreshold(0.0f);
  }
  const int group = b.solids.empty() ? 0 : (b.kinematic ? kKinematicSolid : kDynamicSolid);
  world->addRigidBody(&rb, group, maskFor(group));
  b.inWorld = true;
  if (!rc.useGravity) rb.setGravity(btVector3(0, 0, 0));
  if (!b.kinematic) {
    rb.setLinearVelocity(lin);
    rb.setAngularVelocity(ang);
  }
  const bool car = !b.kinematic && !b.wheels.empty();
  // A car must not fall asleep, as its wheels push on it from outside Bullet's step. A kinematic
  // body is moved by the game and stays awake so that its pose and box are followed. Other bodies
  // may sleep again after a rebuild.
  rb.forceActivationState(b.kinematic || car ? DISABLE_DEACTIVATION : ACTIVE_TAG);
  rb.activate(true);
  if (car) buildVehicle(b);
  // Both start at the current pose, so the rebuild is taken neither for a teleport nor for a fast
  // move.
  b.lastWritten = pose;
  b.sweepPrev = t;
  b.rebuild = false;
}

void WorldImpl::flushStructure() {
  if (!structureDirty) return;
  // Cleared before the work, because placing may set it again. That costs at most one more pass
  // that finds nothing to do.
  structureDirty = false;
  // The order matters: placing colliders and wheels marks their bodies for a rebuild, so the
  // bodies must come last to be complete after one flush.
  for (auto& c : colliders)
    if (c->pending) placeCollider(*c);
  for (auto& w : wheels)
    if (w->pending) placeWheel(*w);
  for (auto& b : bodies)
    if (b->rebuild) rebuildBody(*b);
}

// -------------------------------------------------------------------- step

// One pass over the standalone colliders and one over the bodies before the
// step: field changes are noticed, poses read in, wheels pushed. Structural
// changes found on the way are applied once the passes are done.
void WorldImpl::preSync(float dt) {
  for (ColliderRec* cp : standalone) {
    ColliderRec& c = *cp;
    // Only marked here. Placing the collider now would change the very list this loop runs over.
    if (shapeChanged(c)) {
      c.pending = true;
      structureDirty = true;
      continue;
    }
    Pose p = poseOf(*c.object);
    if (c.body) {
      c.standalone->setWorldTransform(colliderWorld(c, p));
    } else if (!(p == c.lastPose)) {
      c.lastPose = p;
      c.standalone->setWorldTransform(colliderWorld(c, p));
      // A sleeping static object does not get its bounding box refreshed by the world. Without
      // this call the broadphase would still find it at its old place.
      world->updateSingleAabb(c.standalone.get());
    }
  }
  for (auto& bp : bodies) {
    BodyRec& b = *bp;
    const Rigidbody& rc = *b.comp;
    // Needs the Bullet body to exist, which holds because physicsStep flushes first and a new body
    // starts with rebuild set.
    btRigidBody& rb = *b.rb;
    if (rc.isKinematic != b.kinematic || rc.mass != b.builtMass) {
      b.rebuild = true;
      structureDirty = true;
    }
    for (ColliderRec* sp : b.solids)
      if (shapeChanged(*sp)) {
        sp->pending = true;
        structureDirty = true;
      }
    // Gravity and damping can be changed on the live body, unlike mass and the kinematic flag,
    // which go through a rebuild.
    if (rc.useGravity != b.builtGravity) {
      b.builtGravity = rc.useGravity;
      rb.setFlags(rc.useGravity ? 0 : BT_DISABLE_WORLD_GRAVITY);
      rb.setGravity(rc.useGravity ? world->getGravity() : btVector3(0, 0, 0));
      rb.activate(true);
    }
    if (rc.drag != b.builtDrag || rc.angularDrag != b.builtAngularDrag) {
      b.builtDrag = rc.drag;
      b.builtAngularDrag = rc.angularDrag;
      rb.setDamping(std::clamp(rc.drag, 0.0f, 1.0f), std::clamp(rc.angularDrag, 0.0f, 1.0f));
    }
    Pose p = poseOf(*b.object);
    btTransform t = toBt(p) * btTransform(btQuaternion::getIdentity(), bt(b.com));
    if (b.kinematic) {
      // Bullet works out a kinematic body's velocity from the difference to its last pose, which
      // lets it push and carry others. sweepPrev is left alone here, so the sweep covers the whole
      // move since the last step.
      rb.setWorldTransform(t);
    } else {
      if (!(p == b.lastWritten)) {
        // Moved by the game since the last step: teleport there.
        rb.setCenterOfMassTransform(t);
        rb.activate(true);
        b.lastWritten = p;
      }
      // Taken after a possible teleport, so that only the motion of the coming step is swept, not
      // the jump.
      b.sweepPrev = rb.getWorldTransform();
    }
    if (b.vehicle) {
      // The wheels push before the step rather than after it (where Bullet
      // runs its actions), so that the velocity the step ends with already
      // holds the suspension's answer to gravity: a car at rest reads 0.
      applyWheelInputs(b);
      b.vehicle->updateVehicle(dt);
    }
  }
  // A rebuilt body keeps its velocity, so the wheels' push survives.
  flushStructure();
}

// One pass over the bodies after the step: poses out, wheel results, and the
// sweeps of fast movers (their hits join the step's events).
void WorldImpl::postSync() {
  // Must run before collectEvents, which adds the contact points to the sweep hits gathered here.
  hits.clear();
  for (auto& bp : bodies) {
    BodyRec& b = *bp;
    // A sleeping body has not moved, so its object already has the right pose.
    if (!b.rb->isActive()) continue;
    if (!b.kinematic) {
      const btTransform& t = b.rb->getWorldTransform();
      Quat q = toQuat(t.getRotation()).normalized();
      // Back from the centre of mass to the object's origin, the reverse of the offset applied in
      // preSync.
      Vec3 p = toVec(t.getOrigin()) - q.rotate(b.com);
      b.object->setPosition(p);
      b.object->setRotation(q);
      // Read back rather than copied from p and q: setting a pose may round it, and the next exact
      // comparison would then take the difference for a move by the game.
      b.lastWritten = poseOf(*b.object);
    }
    if (b.vehicle) readWheelOutputs(b);
    sweepFastMovers(b);
  }
}

// Collects every trigger volume that a swept collider passed through.
struct WorldImpl::SweepCollector final : btCollisionWorld::ConvexResultCallback {
  WorldImpl& impl;
  ColliderRec& mover;
  SweepCollector(WorldImpl& i, ColliderRec& m, int group) : impl(i), mover(m) {
    m_collisionFilterGroup = group;
    m_collisionFilterMask = maskFor(group);
  }
  // Drops pairs before the costly shape test. A solid mover looks only for triggers, while a
  // trigger mover also looks for solids. Neither meets colliders of its own body.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (!ConvexResultCallback::needsCollision(proxy)) return false;
    auto* co = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (co->getUserIndex() == kUserBody) {
      auto* b = static_cast<const BodyRec*>(co->getUserPointer());
      return mover.trigger && b != mover.body;
    }
    auto* t = static_cast<const ColliderRec*>(co->getUserPointer());
    if (t == &mover || (t->body && t->body == mover.body)) return false;
    return mover.trigger || t->trigger;
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool) override {
    // For a compound the child index arrives in this field, and recOf turns it into the collider.
    // Other shapes bring no info, and -1 stands for that.
    int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    if (ColliderRec* t = impl.recOf(r.m_hitCollisionObject, child))
      if (mover.trigger || t->trigger) impl.addHit(mover, *t, false, nullptr, true);
    // Keep the closest fraction at 1 so that every volume on the path reports.
    return 1.0f;
  }
};

void WorldImpl::sweepFastMovers(BodyRec& b) {
  const btTransform& now = b.rb->getWorldTransform();
  const int group = b.kinematic ? kKinematicSolid : kDynamicSolid;
  // A cheap test for the whole body before its parts: when its centre moved no further than the
  // share of the smallest part, no sweep is started.
  if (!b.solids.empty() && b.minExtent > 0.0f &&
      (now.getOrigin() - b.sweepPrev.getOrigin()).length() > kSweepShare * b.minExtent) {
    for (size_t i = 0; i < b.solids.size(); ++i) {
      ColliderRec& s = *b.solids[i];
      const btTransform local = b.compound->getChildTransform(static_cast<int>(i));
      const btTransform from = b.sweepPrev * local, to = now * local;
      if (!sweepable((to.getOrigin() - from.getOrigin()).length(), s.minExtent)) continue;
      SweepCollector cb(*this, s, group);
      // The cast holds because planes never become part of a body and all other shapes built here
      // are convex.
      world->convexSweepTest(static_cast<btConvexShape*>(s.shape.get()), from, to, cb);
    }
  }
  // Kinematic bodies need this, since preSync does not refresh their previous transform. It is set
  // whether or not a sweep ran.
  b.sweepPrev = now;
  for (ColliderRec* tp : b.triggers) {
    ColliderRec& t = *tp;
    const btTransform& tnow = t.standalone->getWorldTransform();
    if (sweepable((tnow.getOrigin() - t.lastWorld.getOrigin()).length(), t.minExtent)) {
      SweepCollector cb(*this, t, kBodyTrigger);
      world->convexSweepTest(static_cast<btConvexShape*>(t.shape.get()), t.lastWorld, tnow, cb);
    }
    t.lastWorld = tnow;
  }
}

void WorldImpl::addHit(ColliderRec& x, ColliderRec& y, bool solid, const btManifoldPoint* pt,
                       bool xIsBody0) {
  // Colliders of one body overlap as a matter of course and make no events. Two static colliders
  // both have a null body, so the test for a body must stay.
  if (&x == &y || (x.body && x.body == y.body)) return;
  ColliderRec* a = &x;
  ColliderRec* b = &y;
  // Normals point towards `a`; Bullet's normal on B points from B to A.
  float sign = xIsBody0 ? 1.0f : -1.0f;
  if (a->id > b->id) {
    std::swap(a, b);
    sign = -sign;
  }
  Hit h;
  // Ids 3 and 7 give 3 * 2^32 + 7 = 12884901895, whichever of the two came in as x.
  h.key = (static_cast<uint64_t>(a->id) << 32) | b->id;
  h.a = a;
  h.b = b;
  h.solid = solid;
  // A hit without a contact point can only come from a sweep.
  h.swept = pt == nullptr;
  h.count = 0;
  if (pt) {
    h.count = 1;
    h.contacts[0].point = toVec((pt->getPositionWorldOnA() + pt->getPositionWorldOnB()) * 0.5f);
    h.contacts[0].normal = toVec(pt->m_normalWorldOnB * sign);
  }
  hits.push_back(h);
}

void WorldImpl::collectEvents() {
  btDispatcher& d = *world->getDispatcher();
  const int manifolds = d.getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    btPersistentManifold* m = d.getManifoldByIndexInternal(i);
    const int points = m->getNumContacts();
    for (int j = 0; j < points; ++j) {
      const btManifoldPoint& pt = m->getContactPoint(j);
      // The index names the compound child that was touched. For a standalone collider recOf does
      // not look at it.
      ColliderRec* r0 = recOf(m->getBody0(), pt.m_index0);
      ColliderRec* r1 = recOf(m->getBody1(), pt.m_index1);
      if (!r0 || !r1) continue;
      const bool solid = !r0->trigger && !r1->trigger;
      // Solids count as touching up to 0.01 apart, as resting bodies hover around zero distance.
      // Triggers need a real overlap.
      if (pt.getDistance() > (solid ? kSolidContactSlop : 0.0f)) continue;
      addHit(*r0, *r1, solid, &pt, true);
    }
  }
  // Sorting does three things: it puts the hits of a pair next to each other, it keeps the key
  // lists sorted for the search, and it makes the order of events follow the ids rather than
  // Bullet's manifolds.
  std::sort(hits.begin(), hits.end(), [](const Hit& l, const Hit& r) { return l.key < r.key; });
  // Merge the hits of one pair (several manifold points, a sweep).
  size_t out = 0;
  for (size_t i = 0; i < hits.size(); ++i) {
    if (out > 0 && hits[out - 1].key == hits[i].key) {
      Hit& m = hits[out - 1];
      // One real contact is enough to make the merged pair count as touching; it stays swept only
      // if all its hits were.
      m.swept = m.swept && hits[i].swept;
      // At most four points are kept, the size of the contacts array. Further points of the pair
      // are left out.
      for (int k = 0; k < hits[i].count && m.count < 4; ++k)
        m.contacts[m.count++] = hits[i].contacts[k];
      continue;
    }
    hits[out++] = hits[i];
  }
  hits.resize(out);

  events.clear();
  curTrigger.clear();
  curSolid.clear();
  for (const Hit& h : hits) {
    auto& prev = h.solid ? prevSolid : prevTrigger;
    const bool first = !std::binary_search(prev.begin(), prev.end(), h.key);
    // A sweep finds pairs that the poses alone miss; a pair that overlapped
    // at the last step and no longer does has left, wherever the path went.
    if (h.swept && !first) continue;
    (h.solid ? curSolid : curTrigger).push_back(h.key);
    Event e;
    e.objA = h.a->object;
    e.objB = h.b->object;
    // Left null when the body sits on the collider's own object, which would otherwise be told
    // twice about one event.
    e.bodyA = h.a->body && h.a->body->object != h.a->object ? h.a->body->object : nullptr;
    e.bodyB = h.b->body && h.b->body->object != h.b->object ? h.b->body->object : nullptr;
    if (h.solid) {
      // Solid pairs report only their first step of contact. The key was still recorded above, so
      // a lasting contact does not begin anew in each step.
      if (!first) continue;
      e.kind = Event::Begin;
      e.count = h.count;
      std::copy(h.contacts, h.contacts + h.count, e.contacts);
      events.push_back(e);
    } else {
      // The first step of an overlap gives two events, enter and then stay; later steps give stay
      // alone.
      if (first) {
        e.kind = Event::Enter;
        events.push_back(e);
      }
      e.kind = Event::Stay;
      events.push_back(e);
    }
  }
  // This step's pairs become the last step's. Swapping keeps the memory of both vectors, and the
  // old content is cleared at the next collect.
  prevSolid.swap(curSolid);
  prevTrigger.swap(curTrigger);
}

namespace {

void deliverTo(Object* receiver, int kind, Object& other, const Collision& collision) {
  // A null receiver is normal here, as most callers pass the body entry without checking it.
  if (!receiver || !receiver->shownInHierarchy()) return;
  const auto& comps = receiver->components();
  const size_t n = comps.size();
  // Handlers may change the component list. Those added meanwhile wait for the next event, and the
  // second bound stops the loop when the list has become shorter.
  for (size_t i = 0; i < n && i < comps.size(); ++i) {
    Component* c = comps[i].get();
    if (!c->isActiveAndEnabled()) continue;
    switch (kind) {
      case WorldImpl::Event::Begin:
        c->onCollisionBegin(collision);
        break;
      case WorldImpl::Event::Enter:
        c->onTriggerEnter(other);
        break;
      default:
        c->onTriggerStay(other);
        break;
    }
  }
}

}  // namespace

void WorldImpl::deliver() {
  for (size_t i = 0; i < events.size(); ++i) {
    const Event& e = events[i];
    Object* a = e.objA.get();
    Object* b = e.objB.get();
    // An earlier handler may have removed one of the two objects, and then neither side is told.
    if (!a || !b) continue;
    Collision toA;
    if (e.kind == Event::Begin) {
      toA.other = b;
      toA.contactCount = e.count;
      std::copy(e.contacts, e.contacts + e.count, toA.contacts);
    }
    deliverTo(a, e.kind, *b, toA);
    deliverTo(e.bodyA.get(), e.kind, *b, toA);
    Collision toB;
    if (e.kind == Event::Begin) {
      // The second side gets the same points with the normals turned round, so each receiver sees
      // normals that point towards itself.
      toB.other = a;
      toB.contactCount = e.count;
      for (int k = 0; k < e.count; ++k)
        toB.contacts[k] = {e.contacts[k].point, -e.contacts[k].normal};
    }
    deliverTo(b, e.kind, *a, toB);
    deliverTo(e.bodyB.get(), e.kind, *a, toB);
  }
  events.clear();
}

// -------------------------------------------------------------- world life

WorldImpl::WorldImpl(Scene& s, PhysicsWorld& o) : scene(&s), owner(&o) {
  // Each part takes raw pointers to the ones made before it, so this order cannot be changed.
  config = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
  broadphase = std::make_unique<btDbvtBroadphase>();
  solver = std::make_unique<btSequentialImpulseConstraintSolver>();
  world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(),
                                                    solver.get(), config.get());
  world->setGravity(btVector3(0, -9.81f, 0));
  // Static colliders sleep; their boxes are refreshed only when they move.
  world->setForceUpdateAllAabbs(false);
  placeholder = std::make_unique<btSphereShape>(0.05f);
  hits.reserve(256);
  events.reserve(256);
  prevTrigger.reserve(256);
  curTrigger.reserve(256);
  prevSolid.reserve(256);
  curSolid.reserve(256);
}

WorldImpl::~WorldImpl() {
  // Clearing both pointers in the components keeps their own later teardown from reaching into a
  // world that is gone.
  for (auto& b : bodies) {
    takeOut(*b);
    b->comp->rec_ = nullptr;
    b->comp->world_ = nullptr;
  }
  for (auto& c : colliders) {
    if (c->standalone && c->inWorld) world->removeCollisionObject(c->standalone.get());
    c->inWorld = false;
    c->comp->rec_ = nullptr;
    c->comp->world_ = nullptr;
  }
  for (auto& w : wheels) {
    w->comp->rec_ = nullptr;
    w->comp->world_ = nullptr;
  }
  // Vehicles and bodies refer to shapes owned by the collider records.
  bodies.clear();
  colliders.clear();
  wheels.clear();
}

// Mixes the raw bytes of each float, so the smallest difference in a pose or velocity changes the
// result. It also depends on the order of the bodies, which removing one can change.
uint64_t WorldImpl::hash() const {
  uint64_t h = 1469598103934665603ull;
  auto mix = [&h](const void* data, size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) {
      h ^= p[i];
      h *= 1099511628211ull;
    }
  };
  auto mixVec = [&mix](const btVector3& v) {
    float f[3] = {v.x(), v.y(), v.z()};
    mix(f, sizeof f);
  };
  for (auto& b : bodies) {
    if (!b->rb) continue;
    const btTransform& t = b->rb->getWorldTransform();
    mixVec(t.getOrigin());
    btQuaternion q = t.getRotation();
    float f[4] = {q.x(), q.y(), q.z(), q.w()};
    mix(f, sizeof f);
    mixVec(b->rb->getLinearVelocity());
    mixVec(b->rb->getAngularVelocity());
  }
  for (auto& b : bodies)
    for (const WheelState& w : b->wheelStates) {
      mix(&w.rpm, sizeof w.rpm);
      mix(&w.grounded, sizeof w.grounded);
    }
  return h;
}

// ------------------------------------------------------------- car wheels

void WorldImpl::buildVehicle(BodyRec& b) {
  const int n = static_cast<int>(b.wheels.size());
  b.wheelStates.assign(n, WheelState{});
  b.raycaster = std::make_unique<CarRaycaster>(*world, *b.rb, n);
  btRaycastVehicle::btVehicleTuning tuning;
  b.vehicle = std::make_unique<CarVehicle>(tuning, b.rb.get(), b.raycaster.get());
  b.vehicle->setCoordinateSystem(0, 1, 2);
  const Pose pose = poseOf(*b.object);
  const Quat inv = pose.q.conjugate();
  for (int k = 0; k < n; ++k) {
    WheelRec& w = *b.wheels[k];
    const WheelCollider& c = *w.comp;
    // The wheel's centre in world space, brought into the body's frame and then measured from the
    // centre of mass, as Bullet expects.
    Vec3 mount = inv.rotate(w.object->transformPoint(c.center) - pose.p) - b.com;
    // Down along the body, rolling about its left-pointing axle so that the
    // rolling direction (normal x axle) is the body's forward +Z.
    b.vehicle->addWheel(bt(mount), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                        std::max(c.suspensionDistance, 0.001f), std::max(c.radius, 0.01f), tuning,
                        false);
    w.index = k;
  }
  // The wheel states were reset above, so this call works out the full tuning for each wheel.
  applyWheelInputs(b);
}

void WorldImpl::applyWheelInputs(BodyRec& b) {
  const int n = static_cast<int>(b.wheels.size());
  const float g = std::max(world->getGravity().length(), 0.1f);
  const float invMass = b.rb->getInvMass();
  const float mass = invMass > 0.0f ? 1.0f / invMass : 1.0f;
  for (int k = 0; k < n; ++k) {
    const WheelCollider& c = *b.wheels[k]->comp;
    btWheelInfo& wi = b.vehicle->getWheelInfo(k);
    const float r = std::max(c.radius, 0.01f);
    wi.m_steering = c.steerAngle * kDegToRad;
    // The torque acts at the rim, so the force is torque over radius: 200 at a radius of 0.4
    // pushes with 500.
    wi.m_engineForce = c.motorTorque / r;
    wi.m_brake = std::max(c.brakeTorque, 0.0f) / r;
    float(&tuned)[7] = b.wheelStates[k].tunedFor;
    const float inputs[7] = {
        c.radius, c.suspensionDistance, c.suspensionTarget, c.suspensionDamping, c.friction, mass,
        g};
    // Steering, motor and brake are written each time; the suspension is worked out again only
    // when one of its inputs has changed.
    if (std::equal(inputs, inputs + 7, tuned)) continue;
    std::copy(inputs, inputs + 7, tuned);
    const float d = std::max(c.suspensionDistance, 0.001f);
    // Kept away from 0 and 1, because a target of 1 would divide by zero below. With gravity 9.81,
    // 4 wheels, target 0.5 and travel 0.2 the stiffness is 9.81 / (4 * 0.5 * 0.2) = 24.5, and at
    // 0.1 of compression each wheel carries a quarter of the weight.
    const float target = std::clamp(c.suspensionTarget, 0.05f, 0.95f);
    // Bullet's spring and damper are per unit of the car's mass: tuned so
    // that the car, its weight shared by the wheels, rests at the target.
    const float stiffness = g / (static_cast<float>(n) * (1.0f - target) * d);
    // All wheels together act as one spring. A damping setting of 1 gives critical damping, where
    // the car settles without swinging; the total is then shared among the wheels.
    const float omega = std::sqrt(static_cast<float>(n) * stiffness);
    const float damping = 2.0f * std::clamp(c.suspensionDamping, 0.0f, 4.0f) * omega / n;
    wi.m_wheelsRadius = r;
    wi.m_suspensionRestLength1 = d;
    // Bullet takes the travel in hundredths of a length unit, so this allows the full distance.
    wi.m_maxSuspensionTravelCm = d * 100.0f;
    wi.m_suspensionStiffness = stiffness;
    wi.m_wheelsDampingCompression = damping;
    wi.m_wheelsDampingRelaxation = damping;
    // Each wheel can push with up to twice the car's weight, enough for landings and for a car
    // resting on fewer wheels.
    wi.m_maxSuspensionForce = mass * g * 2.0f;
    wi.m_frictionSlip = std::max(c.friction, 0.0f);
  }
}

void WorldImpl::readWheelOutputs(BodyRec& b) {
  const btRigidBody& rb = *b.rb;
  const btVector3 com = rb.getCenterOfMassPosition();
  for (size_t k = 0; k < b.wheels.size(); ++k) {
    WheelState& w = b.wheelStates[k];
    const btWheelInfo& wi = b.vehicle->getWheelInfo(static_cast<int>(k));
    const auto& ray = wi.m_raycastInfo;
    w.centerWorld = toVec(ray.m_hardPointWS + ray.m_wheelDirectionWS * ray.m_suspensionLength);
    w.grounded = ray.m_isInContact;
    // The factor applies per step, not per second: after 50 steps about 60 percent of the rate is
    // left. The old hit stays stored, but groundHit does not hand it out while the wheel is in the
    // air.
    if (!w.grounded) {
      // In the air the wheel spins down, at once when braked.
      w.rpm = wi.m_brake > 0.0f ? 0.0f : w.rpm * 0.99f;
      w.ground = nullptr;
      continue;
    }
    // Rolling without slip: the rate matches the ground speed of the wheel
    // centre along its (steered) rolling direction.
    const btVector3 vel = rb.getVelocityInLocalPoint(ray.m_hardPointWS - com);
    const btVector3& normal = ray.m_contactNormalWS;
    const btVector3 dir = rollingDirection(rb, wi.m_steering, normal);
    // Distance per second over the circumference gives turns per second, and 60 makes it minutes.
    // At speed 10 and radius 0.5 that is 10 / 3.14 * 60, about 191. Driving backwards gives a
    // negative rate.
    w.rpm = dir.dot(vel) / (2.0f * kPi * wi.m_wheelsRadius) * 60.0f;
    w.hit.point = toVec(ray.m_contactPointWS);
    w.hit.normal = toVec(normal);
    // A share of the rest length: 1 is fully extended, 0 fully pressed in.
    w.hit.suspensionTravel = ray.m_suspensionLength / wi.m_suspensionRestLength1;
    ColliderRec* g = recOf(b.raycaster->hitObject(static_cast<int>(k)),
                           b.raycaster->hitChild(static_cast<int>(k)));
    w.ground = g ? g->object : nullptr;
  }
}

}  // namespace physics_detail

using physics_detail::WorldImpl;

// ------------------------------------------------------------ PhysicsWorld

PhysicsWorld::PhysicsWorld(Scene& scene) : impl_(std::make_unique<WorldImpl>(scene, *this)) {}
PhysicsWorld::~PhysicsWorld() = default;

// The world is made when something first asks for it, in practice when the first physics component
// is enabled, and later calls find the same one.
PhysicsWorld& PhysicsWorld::of(Scene& scene) {
  if (auto* w = scene.system<PhysicsWorld>()) return *w;
  return scene.addSystem<PhysicsWorld>(scene);
}

Scene& PhysicsWorld::scene() const {
  return *impl_->scene;
}

Vec3 PhysicsWorld::gravity() const {
  return physics_detail::toVec(impl_->world->getGravity());
}
void PhysicsWorld::setGravity(const Vec3& g) {
  impl_->world->setGravity(physics_detail::bt(g));
  // Bullet passes a new world gravity on to active bodies only. Sleeping ones get it here and are
  // woken, or they would go on resting under the old value.
  for (auto& b : impl_->bodies)
    if (b->rb && b->builtGravity && !b->kinematic) {
      b->rb->setGravity(physics_detail::bt(g));
      b->rb->activate(true);
    }
}

void PhysicsWorld::physicsStep(float dt) {
  // Written this way round so that NaN is refused along with zero and negative times.
  if (!(dt > 0.0f)) return;
  WorldImpl& w = *impl_;
  // Has to come before preSync, which expects each body to have its Bullet body already.
  w.flushStructure();
  w.preSync(dt);
  // One fixed step of exactly dt: no interpolation, no substeps.
  w.world->stepSimulation(dt, 0, dt);
  // The sweeps write their hits first and collectEvents merges them with the contacts, so these
  // two calls cannot change places.
  w.postSync();
  w.collectEvents();
  ++w.steps;
}

void PhysicsWorld::deliverPhysicsEvents() {
  // Kept apart from the step, so that handlers run while no list of bodies or colliders is being
  // walked. Events not delivered before the next step are lost, because collectEvents clears the
  // list.
  impl_->deliver();
}

bool PhysicsWorld::raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                           RaycastHit& hit) {
  WorldImpl& w = *impl_;
  // Colliders added since the last step can be hit at once. Poses are read in by preSync, so
  // objects already placed are met where the last step left them.
  w.flushStructure();
  Vec3 dir = direction.normalized();
  if (dir.sqrMagnitude() == 0.0f || !(maxDistance > 0.0f)) return false;
  // Lets callers pass infinity or a huge number while the end point of the ray stays finite.
  const float length = std::min(maxDistance, 1e6f);
  btVector3 from = physics_detail::bt(origin);
  btVector3 to = physics_detail::bt(origin + dir * length);
  physics_detail::rays::Query q(from, physics_detail::bt(dir), length, nullptr);
  w.world->getBroadphase()->rayTest(from, to, q);
  if (!q.object) return false;
  physics_detail::ColliderRec* rec = w.recOf(q.object, q.child);
  hit.object = rec ? rec->object : nullptr;
  hit.point = origin + dir * q.best;
  hit.normal = physics_detail::toVec(q.normal);
  hit.distance = q.best;
  return true;
}

Object& PhysicsWorld::createGroundPlane(Scene& scene, float height, std::string name) {
  Object& o = scene.create(std::move(name));
  o.setPosition({0, height, 0});
  o.add<PlaneCollider>();
  return o;
}

Object& PhysicsWorld::createGroundBox(Scene& scene, const Vec3& center, const Vec3& size,
                                      std::string name) {
  Object& o = scene.create(std::move(name));
  o.setPosition(center);
  // Setting the size after the add is in time, because the shape is built at the next flush.
  o.add<BoxCollider>().size = size;
  return o;
}

uint64_t PhysicsWorld::stateHash() const {
  return impl_->hash();
}
uint64_t PhysicsWorld::stepCount() const {
  return impl_->steps;
}
size_t PhysicsWorld::bodyCount() const {
  return impl_->bodies.size();
}
size_t PhysicsWorld::colliderCount() const {
  return impl_->colliders.size();
}

// ---------------------------------------------------------------- Collider

void Collider::onEnable() {
  world_ = &PhysicsWorld::of(scene());
  // The check keeps a component that is enabled twice from getting two records.
  if (!rec_) rec_ = world_->impl_->addCollider(*this);
}

void Collider::onDisable() {
  if (world_ && rec_) world_->impl_->removeCollider(rec_);
}

void Collider::onDestroy() {
  onDisable();
}

Collider::~Collider() {
  // At this point the derived collider is already gone, so removeCollider and what it calls must
  // not use kind() or the fields of a concrete collider type.
  if (world_ && rec_) world_->impl_->removeCollider(rec_);
}

Rigidbody* Collider::attachedRigidbody() const {
  if (!world_ || !rec_) return nullptr;
  // Applies waiting changes first, since the owning body is only decided when the collider is
  // placed.
  world_->impl_->flushStructure();
  return rec_ && rec_->body ? rec_->body->comp : nullptr;
}

// --------------------------------------------------------------- Rigidbody

void Rigidbody::onEnable() {
  world_ = &PhysicsWorld::of(scene());
  if (!rec_) rec_ = world_->impl_->addBody(*this);
}

void Rigidbody::onDisable() {
  if (world_ && rec_) world_->impl_->removeBody(rec_);
}

void Rigidbody::onDestroy() {
  onDisable();
}

Rigidbody::~Rigidbody() {
  if (world_ && rec_) world_->impl_->removeBody(rec_);
}

// The way in for the getters and setters below. It flushes first, so a body used right after it
// was enabled already has its Bullet body. Null means disabled or without a world, and callers
// must handle that.
physics_detail::BodyRec* Rigidbody::body() const {
  if (!world_ || !rec_) return nullptr;
  world_->impl_->flushStructure();
  return rec_ && rec_->rb ? rec_ : nullptr;
}

Vec3 Rigidbody::centerOfMass() const {
  if (comSet_) return com_;
  auto* b = body();
  return b ? b->com : Vec3{};
}

void Rigidbody::setCenterOfMass(const Vec3& local) {
  comSet_ = true;
  com_ = local;
  if (rec_) {
    // The compound's children are placed relative to the centre of mass, so moving it means
    // building the body again. The velocity is kept.
    rec_->rebuild = true;
    world_->impl_->structureDirty = true;
  }
}

void Rigidbody::resetCenterOfMass() {
  comSet_ = false;
  if (rec_) {
    rec_->rebuild = true;
    world_->impl_->structureDirty = true;
  }
}

Vec3 Rigidbody::worldCenterOfMass() const {
  auto* b = body();
  // From Bullet this is the position as of the last step. Without a body it is worked out from the
  // object's current pose.
  return b ? physics_detail::toVec(b->rb->getCenterOfMassPosition())
           : object().position() + object().rotation().rotate(centerOfMass());
}

Vec3 Rigidbody::velocity() const {
  auto* b = body();
  return b ? physics_detail::toVec(b->rb->getLinearVelocity()) : Vec3{};
}

void Rigidbody::setVelocity(const Vec3& v) {
  auto* b = body();
  // A kinematic body takes its motion from the object's pose, so setting a velocity on it has no
  // effect.
  if (!b || b->kinematic) return;
  b->rb->setLinearVelocity(physics_detail::bt(v));
  b->rb->activate(true);
}

Vec3 Rigidbody::angularVelocity() const {
  auto* b = body();
  return b ? physics_detail::toVec(b->rb->getAngularVelocity()) : Vec3{};
}

void Rigidbody::setAngularVelocity(const Vec3& w) {
  auto* b = body();
  if (!b || b->kinematic) return;
  b->rb->setAngularVelocity(physics_detail::bt(w));
  b->rb->activate(true);
}

Vec3 Rigidbody::pointVelocity(const Vec3& worldPoint) const {
  auto* b = body();
  if (!b) return {};
  // Measured from the centre of mass, because a body's velocity at a point is its linear velocity
  // plus the spin crossed with this arm.
  btVector3 rel = physics_detail::bt(worldPoint) - b->rb->getCenterOfMassPosition();
  return physics_detail::toVec(b->rb->getVelocityInLocalPoint(rel));
}

void Rigidbody::addForce(const Vec3& force, ForceMode mode) {
  auto* b = body();
  if (!b || b->kinematic) return;
  btRigidBody& rb = *b->rb;
  btVector3 f = physics_detail::bt(force);
  // The same lower limit as in rebuildBody, so the mass multiplied in here cancels the one Bullet
  // divides by. A velocity change of 3 at mass 2 is an impulse of 6 and gives exactly 3.
  const float m = std::max(mass, 1e-4f);
  switch (mode) {
    case ForceMode::Force:
      // A force is collected and acts during the next step, so its effect depends on dt. An
      // impulse changes the velocity at once.
      rb.applyCentralForce(f);
      break;
    case ForceMode::Acceleration:
      rb.applyCentralForce(f * m);
      break;
    case ForceMode::Impulse:
      rb.applyCentralImpulse(f);
      break;
    case ForceMode::VelocityChange:
      rb.applyCentralImpulse(f * m);
      break;
  }
  rb.activate(true);
}

void Rigidbody::addForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode) {
  auto* b = body();
  if (!b || b->kinematic) return;
  btRigidBody& rb = *b->rb;
  btVector3 f = physics_detail::bt(force);
  // The arm from the centre of mass to the point turns part of the push into spin. At the centre
  // of mass itself this equals addForce.
  btVector3 rel = physics_detail::bt(worldPoint) - rb.getCenterOfMassPosition();
  const float m = std::max(mass, 1e-4f);
  switch (mode) {
    case ForceMode::Force:
      rb.applyForce(f, rel);
      break;
    case ForceMode::Acceleration:
      rb.applyForce(f * m, rel);
      break;
    case ForceMode::Impulse:
      rb.applyImpulse(f, rel);
      break;
    case ForceMode::VelocityChange:
      rb.applyImpulse(f * m, rel);
      break;
  }
  rb.activate(true);
}

void Rigidbody::addTorque(const Vec3& torque, ForceMode mode) {
  auto* b = body();
  if (!b || b->kinematic) return;
  btRigidBody& rb = *b->rb;
  btVector3 t = physics_detail::bt(torque);
  const bool massFree = mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange;
  // For the mass-free modes the wanted change in spin is multiplied by the inertia, which Bullet
  // divides out again. Only the inverse is stored, so it is inverted back.
  if (massFree) t = rb.getInvInertiaTensorWorld().inverse() * t;
  if (mode == ForceMode::Force || mode == ForceMode::Acceleration)
    rb.applyTorque(t);
  else
    rb.applyTorqueImpulse(t);
  rb.activate(true);
}

bool Rigidbody::isSleeping() const {
  auto* b = body();
  // A kinematic body never counts as sleeping, and neither does one that is not in a world.
  return b && !b->kinematic && !b->rb->isActive();
}

void Rigidbody::wakeUp() {
  if (auto* b = body()) b->rb->activate(true);
}

// ----------------------------------------------------------- WheelCollider

void WheelCollider::onEnable() {
  world_ = &PhysicsWorld::of(scene());
  if (!rec_) rec_ = world_->impl_->addWheel(*this);
}

void WheelCollider::onDisable() {
  if (world_ && rec_) world_->impl_->removeWheel(rec_);
}

void WheelCollider::onDestroy() {
  onDisable();
}

WheelCollider::~WheelCollider() {
  if (world_ && rec_) world_->impl_->removeWheel(rec_);
}

namespace {
// Null until the wheel belongs to a body whose vehicle has been built. It does not flush, so a
// wheel just added reads as not grounded with a rate of 0.
const physics_detail::WheelState* stateOf(const physics_detail::WheelRec* rec) {
  if (!rec || !rec->body || rec->index < 0) return nullptr;
  const auto& states = rec->body->wheelStates;
  return rec->index < static_cast<int>(states.size()) ? &states[rec->index] : nullptr;
}
}  // namespace

float WheelCollider::rpm() const {
  auto* s = stateOf(rec_);
  return s ? s->rpm : 0.0f;
}

bool WheelCollider::isGrounded() const {
  auto* s = stateOf(rec_);
  return s && s->grounded;
}

bool WheelCollider::groundHit(WheelHit& hit) const {
  auto* s = stateOf(rec_);
  if (!s || !s->grounded) return false;
  hit = s->hit;
  // Looked up only now, so the object is null when it has gone since the step.
  hit.object = s->ground.get();
  return true;
}

Vec3 WheelCollider::wheelCenter() const {
  auto* s = stateOf(rec_);
  // The centre as of the last step, suspension included; without a state it is the mount point at
  // the object's current pose.
  return s ? s->centerWorld : object().transformPoint(center);
}

Rigidbody* WheelCollider::attachedRigidbody() const {
  if (!world_ || !rec_) return nullptr;
  world_->impl_->flushStructure();
  return rec_ && rec_->body ? rec_->body->comp : nullptr;
}

}  // namespace cl
