// Physics of a scene: colliders, rigid bodies, simulated wheels, ray casts and
// the trigger and collision events that reach components. Bullet does the
// work; this layer maps scene objects and components onto it.
//
// The world. One per scene (PhysicsWorld::of), gravity 9.81 downwards (Y is
// up). It steps once per engine physics step (0.02 s of game time), so it
// stands still while the clock's rate is 0. Around each step the poses sync
// both ways: before it, static colliders and kinematic bodies read their
// objects' world poses, and a dynamic body whose object was moved by the game
// since the last step is teleported there; after it, dynamic bodies write
// their objects' poses.
//
// Colliders (BoxCollider, SphereCollider, CapsuleCollider, PlaneCollider) are
// components. A collider belongs to the nearest Rigidbody on its object or an
// ancestor; without one it is static. Solid colliders of a body form one
// compound shape; triggers stay separate volumes that move with their object.
// Everything joins the world when its component becomes active and leaves it
// when the component is disabled, its object hidden or destroyed, so an object
// hidden in the hierarchy leaves the world and returns when shown. Field
// changes (sizes, centres, isTrigger, mass, isKinematic, ...) take effect at
// the next step; the object's scale is read when the collider joins. A
// body's solid colliders keep the place on the body that they had when they
// joined it (re-enable one to move it); triggers follow their own objects.
//
// Which pairs meet. At least one side must belong to a Rigidbody (dynamic or
// kinematic); static colliders never meet each other, and kinematic solids do
// not meet static solids (trains, walkers and props are moved by the game and
// need no ground contact). A collider never meets another collider of its own
// body. Every other pair meets: a pair with a trigger on either side is a
// trigger pair, a pair of solids is a solid pair (it pushes only if one side is
// dynamic).
//
// Events are collected during the step and delivered right after it, per pair
// in a fixed order (collision begin, trigger enter, trigger stay), first to
// one side, then to the other:
//  - onTriggerEnter(other): the first step in which a trigger pair overlaps;
//    a pair that separates and meets again enters again;
//  - onTriggerStay(other): every step in which the pair overlaps, the entering
//    step included;
//  - onCollisionBegin(collision): the first step of a solid contact, with up
//    to four contact points. Each normal points from the other collider
//    towards the receiving one (a ball resting on the ground hears an upward
//    normal, the ground a downward one).
// `other` is the object of the other collider (its tag, its components). A
// side hears the event on the components of its collider's object and, when
// that collider sits on a child of its rigid body's object, on the components
// of the body's object as well. Only active components (isActiveAndEnabled) of
// objects shown in the hierarchy hear anything.
//
// Fast movers: a collider of a body that moves more than its own size in one
// step is swept along its path, so it still enters (and stays in, for that
// step) a thin trigger it jumped across. A sweep only adds pairs that were
// apart at the last step; one that overlapped then and no longer does has
// left. A jump of more than 20 units in one step is taken for the game
// placing the object elsewhere and is not swept.
//
// Ray casts see solid colliders only, as of the last step plus whatever
// joined the world since.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/math.h"
#include "platform/scene.h"

namespace cl {

class PhysicsWorld;
class Rigidbody;

namespace physics_detail {
struct ColliderRec;
struct BodyRec;
struct WheelRec;
struct WheelState;
struct WorldImpl;
}  // namespace physics_detail

// How addForce treats its argument.
enum class ForceMode {
  Force,           // newtons, applied over the next step (continuous)
  Impulse,         // newton-seconds, applied at once
  VelocityChange,  // units/s added at once, whatever the mass
  Acceleration,    // units/s² applied over the next step, whatever the mass
};

struct RaycastHit {
  Object* object = nullptr;  // the hit collider's object
  Vec3 point;
  Vec3 normal;  // surface normal at the hit, facing the ray's origin side
  float distance = 0.0f;
};

// Base of the collider components. `center` is in the object's local frame
// (scaled with the object, like Object::transformPoint).
class Collider : public Component {
 public:
  Vec3 center;
  bool isTrigger = false;

  // The rigid body this collider moves with, or null for a static collider.
  Rigidbody* attachedRigidbody() const;

  void onEnable() final;
  void onDisable() final;
  void onDestroy() final;
  ~Collider() override;

  enum class Kind : uint8_t { Box, Sphere, Capsule, Plane };
  Kind kind() const { return kind_; }

 protected:
  explicit Collider(Kind kind) : kind_(kind) {}

 private:
  friend struct physics_detail::WorldImpl;
  Kind kind_;
  PhysicsWorld* world_ = nullptr;
  physics_detail::ColliderRec* rec_ = nullptr;
};

class BoxCollider final : public Collider {
 public:
  BoxCollider() : Collider(Kind::Box) {}
  Vec3 size = Vec3::one();  // full edge lengths
};

class SphereCollider final : public Collider {
 public:
  SphereCollider() : Collider(Kind::Sphere) {}
  float radius = 0.5f;
};

class CapsuleCollider final : public Collider {
 public:
  CapsuleCollider() : Collider(Kind::Capsule) {}
  float radius = 0.5f;
  float height = 2.0f;  // total, end cap to end cap
  int direction = 1;    // the long axis: 0 X, 1 Y, 2 Z
};

// Static ground: the endless plane through the collider's centre whose normal
// is the object's up axis. Always static and solid, even under a rigid body.
// Being endless it overlaps every body in the broadphase; scenes with many
// bodies do better on ground boxes.
class PlaneCollider final : public Collider {
 public:
  PlaneCollider() : Collider(Kind::Plane) {}
};

// A rigid body on its object. Dynamic bodies are moved by the physics and
// write their object's pose; kinematic ones (trains, walkers, props, cameras)
// are moved by the game: the physics reads their pose before each step and
// derives their velocity from the motion.
class Rigidbody final : public Component {
 public:
  float mass = 1.0f;
  bool isKinematic = false;
  bool useGravity = true;
  float drag = 0.0f;          // linear damping per second
  float angularDrag = 0.05f;  // angular damping per second

  // Centre of mass in the object's local axes (unscaled). Until set, the
  // volume-weighted centre of the body's solid colliders.
  Vec3 centerOfMass() const;
  void setCenterOfMass(const Vec3& local);
  void resetCenterOfMass();
  Vec3 worldCenterOfMass() const;

  // World-space linear velocity (units/s) and angular velocity (radians/s
  // about the vector's axis, same sense as Quat::angleAxis).
  Vec3 velocity() const;
  void setVelocity(const Vec3& v);
  Vec3 angularVelocity() const;
  void setAngularVelocity(const Vec3& w);
  // Velocity of the body at a world point.
  Vec3 pointVelocity(const Vec3& worldPoint) const;

  // Forces act on dynamic bodies only; a force in ForceMode::Force acts over
  // the next step and is then used up.
  void addForce(const Vec3& force, ForceMode mode = ForceMode::Force);
  void addForceAtPosition(const Vec3& force, const Vec3& worldPoint,
                          ForceMode mode = ForceMode::Force);
  void addTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);

  bool isSleeping() const;
  void wakeUp();

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;
  ~Rigidbody() override;

 private:
  friend struct physics_detail::WorldImpl;
  physics_detail::BodyRec* body() const;
  PhysicsWorld* world_ = nullptr;
  physics_detail::BodyRec* rec_ = nullptr;
  bool comSet_ = false;
  Vec3 com_;
};

struct WheelHit {
  Vec3 point;   // where the wheel touches the ground
  Vec3 normal;  // the ground's normal there
  Object* object = nullptr;
  float suspensionTravel = 0.0f;  // 0 fully compressed .. 1 fully extended
};

// A simulated wheel with suspension on the rigid body of its object or an
// ancestor (a dynamic car body). The wheel hangs from its mount point, the
// object's position plus `center`, along the body's down axis: fully
// compressed its centre is at the mount point, fully extended
// `suspensionDistance` below it, and at rest about `suspensionTarget` of the
// way down. It rolls along the body's forward axis (+Z) turned by steerAngle.
// Motor and brake act together: the brake resists the rolling up to its
// force, whatever the motor does. A car that no wheel drives holds still
// once it has come to rest, up to the tyres' grip, like a parked car in gear
// (without that, ray-cast cars creep, worst on slopes). Wheels work on a
// dynamic body only.
class WheelCollider final : public Component {
 public:
  Vec3 center;
  float radius = 0.4f;
  float suspensionDistance = 0.3f;
  float suspensionTarget = 0.5f;   // rest position, fraction of the travel
  float suspensionDamping = 0.7f;  // damping ratio of the spring
  float friction = 1.5f;           // tyre grip: largest force over the load

  float steerAngle = 0.0f;   // degrees; positive steers right
  float motorTorque = 0.0f;  // newton-metres; drive force = torque / radius
  float brakeTorque = 0.0f;  // newton-metres, >= 0; brake force = torque / radius

  // Rotation rate in revolutions per minute, positive rolling forward; on the
  // ground it matches the ground speed: v = rpm * 2 pi radius / 60.
  float rpm() const;
  bool isGrounded() const;
  // The ground contact of the last step; false while in the air.
  bool groundHit(WheelHit& hit) const;
  // The wheel's centre in the world after the last step.
  Vec3 wheelCenter() const;
  Rigidbody* attachedRigidbody() const;

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;
  ~WheelCollider() override;

 private:
  friend struct physics_detail::WorldImpl;
  // Its report among its car's, while it is one of a built vehicle's wheels
  // (read each step by the wheel visuals and anti-roll bars, straight from
  // here; next to the inputs they read).
  const physics_detail::WheelState* state_ = nullptr;
  PhysicsWorld* world_ = nullptr;
  physics_detail::WheelRec* rec_ = nullptr;
};

class PhysicsWorld final : public SceneSystem {
 public:
  explicit PhysicsWorld(Scene& scene);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // The scene's world, made on first use.
  static PhysicsWorld& of(Scene& scene);

  Scene& scene() const;
  Vec3 gravity() const;
  void setGravity(const Vec3& g);

  // The first solid collider along the ray from `origin` in `direction`
  // within `maxDistance`; triggers are not hit.
  bool raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit);
  // Rays of one direction and length from `count` (at most 32) origins,
  // each found by raycast. Bit i of the result says whether ray i hit (then
  // hits[i] holds it).
  uint32_t raycasts(const Vec3* origins, int count, const Vec3& direction, float maxDistance,
                    RaycastHit* hits);

  // Static ground helpers: a root object with a PlaneCollider at the height,
  // or with a BoxCollider of the given centre and size.
  static Object& createGroundPlane(Scene& scene, float height = 0.0f, std::string name = "Ground");
  static Object& createGroundBox(Scene& scene, const Vec3& center, const Vec3& size,
                                 std::string name = "Ground");

  // A hash of every body's pose and velocity and every wheel's state: equal
  // inputs give equal hashes.
  uint64_t stateHash() const;
  uint64_t stepCount() const;
  size_t bodyCount() const;
  size_t colliderCount() const;

  void physicsStep(float dt) override;
  void deliverPhysicsEvents() override;

 private:
  friend class Collider;
  friend class Rigidbody;
  friend class WheelCollider;
  std::unique_ptr<physics_detail::WorldImpl> impl_;
};

}  // namespace cl
