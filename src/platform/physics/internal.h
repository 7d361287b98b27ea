// What the physics files share: Bullet's conversions, the collision groups,
// the records kept for colliders, bodies and wheels, and the world's state
// with the steps of its work. Only src/platform/physics/ includes this.
#pragma once

#include "platform/physics.h"
#include "platform/pool.h"

#ifndef CL_HAVE_BULLET
#error "The physics layer needs Bullet (Debian package libbullet-dev, pkg-config name bullet)."
#endif

#include <BulletCollision/CollisionDispatch/btSphereBoxCollisionAlgorithm.h>
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

namespace cl {
namespace physics_detail {

// Collision groups. Which pairs meet is decided here (see physics.h).
constexpr int kStaticSolid = 1;
constexpr int kStaticTrigger = 2;
constexpr int kDynamicSolid = 4;
constexpr int kKinematicSolid = 8;
constexpr int kBodyTrigger = 16;
constexpr int kAllGroups = 31;
constexpr int kSolidGroups = kStaticSolid | kDynamicSolid | kKinematicSolid;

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
inline Quat toQuat(const btQuaternion& q) {
  return {q.w(), q.x(), q.y(), q.z()};
}

// An object's world pose, scale left out.
struct Pose {
  Vec3 p;
  Quat q;
  bool operator==(const Pose& o) const { return p == o.p && q == o.q; }
};
inline Pose poseOf(const Object& o) {
  return {o.position(), o.rotation()};
}
inline btTransform toBt(const Pose& p) {
  return btTransform(bt(p.q), bt(p.p));
}

// The car of a body with wheels: Bullet's ray-cast vehicle and its rays,
// known only to vehicles.cpp, which also deletes them.
class CarVehicle;
class CarRaycaster;
struct CarDelete {
  void operator()(CarVehicle* v) const;
  void operator()(CarRaycaster* r) const;
};

struct ColliderRec : pool::Pooled {
  Collider* comp = nullptr;
  Object* object = nullptr;
  BodyRec* body = nullptr;  // the body it moves with, null when static
  uint32_t id = 0;
  size_t slot = 0;
  bool pending = true;  // to be placed (again) at the next flush
  bool trigger = false;
  bool inWorld = false;
  int group = 0;
  size_t standaloneSlot = 0;  // in WorldImpl::standalone
  std::unique_ptr<btCollisionShape> shape;
  // Static colliders and triggers are objects of their own; a body's solid
  // colliders are children of its compound shape.
  std::unique_ptr<btCollisionObject> standalone;
  // As built: the component's fields, the scaled centre, sizes for sweeps
  // and the centre of mass.
  Vec3 builtCenter, builtDims;
  bool builtTrigger = false;
  Vec3 offset;
  float minExtent = 0.0f;
  float volume = 0.0f;
  Vec3 localPos;  // in the body's frame (solids)
  Quat localRot;
  Pose lastPose;          // static colliders: the pose last read
  btTransform lastWorld;  // body triggers: the transform of the last step

  // Static colliders: the object's pose stamp when lastPose last held.
  uint32_t seenStamp = 0;
};

struct WheelRec : pool::Pooled {
  WheelCollider* comp = nullptr;
  Object* object = nullptr;
  BodyRec* body = nullptr;
  size_t slot = 0;
  int index = -1;  // in the body's vehicle and its wheel states
  bool pending = true;
};

// What a wheel reports, kept with its car's other wheels, and the inputs its
// suspension tuning was last worked out from.
struct WheelState {
  bool grounded = false;
  float rpm = 0.0f;
  WheelHit hit;  // its object is filled from `ground` when read
  Ref<Object> ground;
  Vec3 centerWorld;
  float tunedFor[7] = {};
};

struct BodyRec : pool::Pooled {
  Rigidbody* comp = nullptr;
  Object* object = nullptr;
  uint32_t id = 0;
  size_t slot = 0;
  bool rebuild = true;
  bool inWorld = false;
  bool outside = false;  // kept out of Bullet's world (kinematic, no solids)
  bool kinematic = false;
  bool builtGravity = true;
  float builtMass = 0.0f, builtDrag = 0.0f, builtAngularDrag = 0.0f;
  Vec3 com;  // in the object's frame, as used
  float minExtent = 0.0f;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btRigidBody> rb;
  std::unique_ptr<CarRaycaster, CarDelete> raycaster;
  std::unique_ptr<CarVehicle, CarDelete> vehicle;
  pool::Vector<ColliderRec*> solids;  // compound child i is solids[i]
  pool::Vector<ColliderRec*> triggers;
  pool::Vector<WheelRec*> wheels;  // vehicle wheel i is wheels[i]
  pool::Vector<WheelState> wheelStates;
  Pose lastWritten;       // dynamic: the object's pose written after the last step
  btTransform sweepPrev;  // the transform at the previous step, for sweeps

  // The object's pose stamp when its pose was last read before a step, and
  // (kinematic bodies) the transform worked out from that pose.
  uint32_t seenStamp = 0;
  Vec3 seenCom;
  btTransform seenTransform;
};

namespace rays {

// The closest solid collider along a ray, through the broadphase or over a
// list of candidates (rays.cpp).
struct Query final : btBroadphaseRayCallback {
  btVector3 from, dir;
  float best;
  const btCollisionObject* ignore;
  const btCollisionObject* object = nullptr;
  int child = -1;
  btVector3 normal{0, 1, 0};
  // The place in the world's order of the object being tested and of the
  // one hit: of two hits at the same distance the earlier object's counts,
  // whichever was tested first.
  uint32_t order = 0, bestOrder = 0;

  Query(const btVector3& f, const btVector3& unitDir, float length, const btCollisionObject* skip)
      : from(f), dir(unitDir), best(length), ignore(skip) {
    for (int i = 0; i < 3; ++i) {
      m_rayDirectionInverse[i] = dir[i] == 0.0f ? btScalar(BT_LARGE_FLOAT) : 1.0f / dir[i];
      m_signs[i] = m_rayDirectionInverse[i] < 0.0f;
    }
    m_lambda_max = length;
  }
  bool process(const btBroadphaseProxy* proxy) override;
  void test(const btCollisionObject* co);

  bool closer(float t) const { return t < best || (t == best && object && order < bestOrder); }

 private:
  void take(const btCollisionObject* co, int i, float t, const btVector3& n);
};

// Where a ray's candidates are found: the solids' broadphase boxes entered
// in the cells of a grid over x and z that they cover, the cells hashed into
// a table of buckets. A box too large (or too far out) for cells is on a
// list every ray tests. Rebuilt whole; a ray visits only the cells it
// crosses (rays.cpp).
struct Grid {
  static constexpr float kCell = 8.0f;
  static constexpr int kMaxCells = 64;  // cells a box may cover
  static constexpr float kFar = 1e7f;   // beyond this a box is on the list
  std::vector<uint32_t> heads;          // bucket b holds items[heads[b]] to items[heads[b + 1]]
  std::vector<uint32_t> items;          // solids (their places in WorldImpl::raySolids)
  std::vector<uint32_t> big;
  uint32_t mask = 0;
  int cellLo[2] = {0, 0}, cellHi[2] = {-1, -1};  // the cells in use, x and z

  // Enters `members`, whose boxes are boxes[2 * m] (low) and boxes[2 * m + 1].
  void build(const std::vector<uint32_t>& members, const std::vector<btVector3>& boxes);
  uint32_t bucket(int cx, int cz) const {
    return ((static_cast<uint32_t>(cx) * 73856093u) ^ (static_cast<uint32_t>(cz) * 19349663u)) &
           mask;
  }
};

}  // namespace rays

struct WorldImpl {
  WorldImpl(Scene& scene, PhysicsWorld& owner);
  ~WorldImpl();

  Scene* scene;
  PhysicsWorld* owner;
  // Declared in construction order; destroyed in reverse.
  std::unique_ptr<btDefaultCollisionConfiguration> config;
  std::unique_ptr<btCollisionAlgorithmCreateFunc> sphereBox, boxSphere;
  std::unique_ptr<btCollisionDispatcher> dispatcher;
  std::unique_ptr<btDbvtBroadphase> broadphase;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
  std::unique_ptr<btDiscreteDynamicsWorld> world;
  std::unique_ptr<btSphereShape> placeholder;  // the shape of a body without solids

  std::vector<std::unique_ptr<ColliderRec>> colliders;
  std::vector<std::unique_ptr<BodyRec>> bodies;
  std::vector<std::unique_ptr<WheelRec>> wheels;
  std::vector<ColliderRec*> standalone;  // static colliders and triggers
  // The solid objects in the world, in the world's order: what a ray can
  // hit (rays.cpp). Remade after objects join or leave the world.
  std::vector<const btCollisionObject*> raySolids;
  static constexpr size_t kFlatRaySolids = 64;
  bool raySolidsDirty = true;
  // The ray solids by where they are (rays.cpp): the static ones, whose
  // boxes move only when the game moves them, and the bodies' ones, indexed
  // again after a step that moved them. rayBoxes holds each solid's box as
  // indexed, raySeen the last ray that tested it.
  std::vector<uint32_t> rayStatics, rayMovers, raySeen;
  std::vector<btVector3> rayBoxes;
  rays::Grid rayStaticGrid, rayMoverGrid;
  uint32_t rayStamp = 0;
  uint64_t rayIndexedStep = 0;
  bool rayIndexDirty = true;
  bool rayGridded = false;  // more solids than kFlatRaySolids
  // The step whose wheel rays last read the boxes anew (rays.cpp).
  uint64_t rayWheelStep = ~0ull;
  uint32_t nextId = 1;
  bool structureDirty = false;
  uint64_t steps = 0;

  // A pair found touching in the step, and what it tells its two sides.
  struct Hit {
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
    Ref<Object> objA, bodyA, objB, bodyB;
    int count = 0;
    ContactPoint contacts[4];  // normals towards A
  };
  std::vector<Hit> hits;
  std::vector<Event> events;
  std::vector<uint64_t> prevTrigger, curTrigger, prevSolid, curSolid;

  struct SweepCollector;

  // Colliders (colliders.cpp).
  // The collider of a Bullet object, or of its compound's child.
  static ColliderRec* recOf(const btCollisionObject* co, int childIndex);
  ColliderRec* addCollider(Collider& c);
  void removeCollider(ColliderRec* rec);
  void detachCollider(ColliderRec& c);
  // Whether the component's fields differ from those the shape was built from.
  static bool shapeChanged(const ColliderRec& c);
  void buildShape(ColliderRec& c);
  void placeCollider(ColliderRec& c);

  // Bodies (bodies.cpp).
  BodyRec* findBody(Object& o) const;  // of an object or its nearest ancestor
  void markSubtree(Object& o);
  BodyRec* addBody(Rigidbody& r);
  void removeBody(BodyRec* b);
  void takeOut(BodyRec& b);
  void rebuildBody(BodyRec& b);

  // Wheels and cars (vehicles.cpp).
  WheelRec* addWheel(WheelCollider& w);
  void removeWheel(WheelRec* w);
  void detachWheel(WheelRec& w);
  void placeWheel(WheelRec& w);
  void buildVehicle(BodyRec& b);
  void dropVehicle(BodyRec& b);
  void applyWheelInputs(BodyRec& b);
  void driveWheels(BodyRec& b, float dt);
  void readWheelOutputs(BodyRec& b);

  // The step (world.cpp). Structural changes (colliders, wheels and bodies
  // that joined, left or changed) are applied before the step and before
  // anything reads the world.
  void flushStructure() {
    if (structureDirty) applyStructure();
  }
  void applyStructure();
  void preSync(float dt);
  void postSync();
  void collectRaySolids();
  void indexRaySolids();
  uint64_t hash() const;

  // Events (events.cpp).
  void sweepFastMovers(BodyRec& b);
  void addHit(ColliderRec& x, ColliderRec& y, bool solid, const btManifoldPoint* pt, bool xIsBody0);
  void collectEvents();
  void deliver();

  static btTransform colliderWorld(const ColliderRec& c, const Pose& p) {
    return toBt(p) * btTransform(btQuaternion::getIdentity(), bt(c.offset));
  }
};

inline ColliderRec* WorldImpl::recOf(const btCollisionObject* co, int childIndex) {
  if (!co) return nullptr;
  if (co->getUserIndex() == kUserCollider) return static_cast<ColliderRec*>(co->getUserPointer());
  if (co->getUserIndex() == kUserBody) {
    auto* b = static_cast<BodyRec*>(co->getUserPointer());
    if (childIndex >= 0 && childIndex < static_cast<int>(b->solids.size()))
      return b->solids[childIndex];
    if (b->solids.size() == 1) return b->solids[0];
  }
  return nullptr;
}

inline bool WorldImpl::shapeChanged(const ColliderRec& c) {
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

}  // namespace physics_detail
}  // namespace cl
