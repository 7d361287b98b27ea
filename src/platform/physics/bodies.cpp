// Rigid bodies: their records, how a body is built from its solid colliders
// (one compound shape, the centre of mass, the mass properties), and the
// Rigidbody component's calls.
#include <algorithm>

#include "platform/physics/internal.h"

namespace cl {
namespace physics_detail {

// Climbs from the object to the root and returns the first Rigidbody that holds a record. A
// Rigidbody whose record was removed is passed over, so its colliders fall to the next body above
// it, or to none.
BodyRec* WorldImpl::findBody(Object& o) const {
  for (Object* p = &o; p; p = p->parent())
    for (auto& c : p->components())
      if (auto* rb = dynamic_cast<Rigidbody*>(c.get()); rb && rb->rec_) return rb->rec_;
  return nullptr;
}

// A body that joins can change which body is nearest for everything below it, so each collider and
// wheel with a record is marked to be placed again. Nothing moves here; the next flush does the
// work.
void WorldImpl::markSubtree(Object& o) {
  for (auto& c : o.components()) {
    if (auto* col = dynamic_cast<Collider*>(c.get()); col && col->rec_) col->rec_->pending = true;
    if (auto* w = dynamic_cast<WheelCollider*>(c.get()); w && w->rec_) w->rec_->pending = true;
  }
  for (Object* child : o.children()) markSubtree(*child);
  structureDirty = true;
}

// The record has no Bullet body yet: its rebuild flag starts true. The raw pointer stays valid
// when the vector grows, because the vector owns the records through unique_ptr.
BodyRec* WorldImpl::addBody(Rigidbody& r) {
  auto rec = std::make_unique<BodyRec>();
  rec->comp = &r;
  rec->object = &r.object();
  rec->id = nextId++;
  rec->slot = bodies.size();
  BodyRec* raw = rec.get();
  bodies.push_back(std::move(rec));
  markSubtree(r.object());
  return raw;
}

void WorldImpl::removeBody(BodyRec* b) {
  // Order matters: the Bullet body must be out of the world, and the vehicle that drives it gone,
  // before rb is released below.
  takeOut(*b);
  dropVehicle(*b);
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
    w->comp->state_ = nullptr;
    w->pending = true;
  }
  b->solids.clear();
  b->triggers.clear();
  b->wheels.clear();
  b->rb.reset();
  b->compound.reset();
  b->comp->rec_ = nullptr;
  size_t slot = b->slot;
  // Swap with the last record, so removal leaves no gap: taking slot 1 of five moves the record in
  // slot 4 to slot 1 and corrects its slot. The pop then destroys the record, and b must not be
  // used after it.
  if (slot != bodies.size() - 1) {
    std::swap(bodies[slot], bodies.back());
    bodies[slot]->slot = slot;
  }
  bodies.pop_back();
  structureDirty = true;
}

void WorldImpl::takeOut(BodyRec& b) {
  if (b.rb && b.inWorld) {
    world->removeRigidBody(b.rb.get());
    // raySolids holds plain pointers to the objects in the world, so it must be remade once one
    // leaves.
    raySolidsDirty = true;
  }
  b.inWorld = false;
}

// Keeps an existing btRigidBody and refits it, so its velocities can carry over, while the
// compound shape and the vehicle are made anew.
void WorldImpl::rebuildBody(BodyRec& b) {
  takeOut(b);
  dropVehicle(b);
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
    // The offset turns with the collider, then the result is taken relative to the body's origin
    // and turned into its frame. The conjugate serves as the inverse only for unit rotations.
    s->localPos = inv.rotate(cp.p + cp.q.rotate(s->offset) - pose.p);
    s->localRot = (inv * cp.q).normalized();
    weighted += s->localPos * s->volume;
    volume += s->volume;
    b.minExtent = b.minExtent == 0.0f ? s->minExtent : std::min(b.minExtent, s->minExtent);
  }
  // Mean of the centres weighted by volume: volumes 1 and 3 at x = 0 and x = 4 give x = 12 / 4 =
  // 3.
  b.com = rc.comSet_ ? rc.com_ : (volume > 0.0f ? weighted / volume : Vec3{});

  auto compound = std::make_unique<btCompoundShape>(b.solids.size() > 8);
  // Bullet puts a body's origin at its centre of mass, hence the shift by -com. Children go in the
  // order of solids, which recOf relies on to turn a child index into a collider.
  for (ColliderRec* s : b.solids)
    compound->addChildShape(btTransform(bt(s->localRot), bt(s->localPos - b.com)), s->shape.get());
  btCollisionShape* shape = compound.get();
  if (b.solids.empty()) shape = placeholder.get();

  b.kinematic = rc.isKinematic;
  b.builtMass = rc.mass;
  // Bullet takes mass 0 as immovable, so a dynamic body gets at least 1e-4.
  const float mass = b.kinematic ? 0.0f : std::max(rc.mass, 1e-4f);
  btVector3 inertia(0, 0, 0);
  if (!b.kinematic) shape->calculateLocalInertia(mass, inertia);

  btVector3 lin(0, 0, 0), ang(0, 0, 0);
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
  // The previous compound is freed here, after the body has been given its new shape.
  b.compound = std::move(compound);
  btRigidBody& rb = *b.rb;
  // setMassProps marks a body of mass 0 as static; that flag is cleared so that a kinematic body
  // counts as kinematic alone.
  int flags = rb.getCollisionFlags() &
              ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
  if (b.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  rb.setCollisionFlags(flags);
  rb.setFlags(rc.useGravity ? 0 : BT_DISABLE_WORLD_GRAVITY);
  b.builtGravity = rc.useGravity;
  rb.setDamping(std::clamp(rc.drag, 0.0f, 1.0f), std::clamp(rc.angularDrag, 0.0f, 1.0f));
  // The component's own value is kept, not the clamped one passed to Bullet.
  b.builtDrag = rc.drag;
  b.builtAngularDrag = rc.angularDrag;
  btTransform t = toBt(pose) * btTransform(btQuaternion::getIdentity(), bt(b.com));
  rb.setCenterOfMassTransform(t);
  if (!b.kinematic && b.minExtent > 0.0f) {
    // Bullet sweeps the body once a step moves it further than the threshold: a smallest extent of
    // 1 gives 0.5, with a sphere of radius 0.2. A threshold of 0 turns this off.
    rb.setCcdMotionThreshold(0.5f * b.minExtent);
    rb.setCcdSweptSphereRadius(0.2f * b.minExtent);
  } else {
    rb.setCcdMotionThreshold(0.0f);
  }
  const int group = b.solids.empty() ? 0 : (b.kinematic ? kKinematicSolid : kDynamicSolid);
  // A kinematic body without solids meets nothing and nothing moves it: it
  // stays out of Bullet's world (preSync works out its velocity), so the
  // broadphase never tracks it.
  b.outside = b.kinematic && b.solids.empty();
  if (!b.outside) {
    world->addRigidBody(&rb, group, maskFor(group));
    raySolidsDirty = true;
    b.inWorld = true;
  }
  // The flag only stops the world from assigning gravity on joining; a reused body could still
  // carry gravity from an earlier build.
  if (!rc.useGravity) rb.setGravity(btVector3(0, 0, 0));
  if (!b.kinematic) {
    rb.setLinearVelocity(lin);
    rb.setAngularVelocity(ang);
  }
  const bool car = !b.kinematic && !b.wheels.empty();
  // Forced, because setActivationState cannot leave DISABLE_DEACTIVATION, which a body that was a
  // car or kinematic before would still have.
  rb.forceActivationState(b.kinematic || car ? DISABLE_DEACTIVATION : ACTIVE_TAG);
  rb.activate(true);
  if (car) buildVehicle(b);
  b.lastWritten = pose;
  b.seenStamp = 0;
  // Sweeps start from the new transform, so the rebuild itself does not count as motion.
  b.sweepPrev = t;
  b.rebuild = false;
}

}  // namespace physics_detail

using physics_detail::bt;
using physics_detail::toVec;

void Rigidbody::onEnable() {
  world_ = &PhysicsWorld::of(scene());
  if (!rec_) rec_ = world_->impl_->addBody(*this);
}

void Rigidbody::onDisable() {
  if (world_ && rec_) world_->impl_->removeBody(rec_);
}

// Harmless after onDisable: removeBody has cleared rec_, so the record is not removed twice. The
// destructor relies on the same check.
void Rigidbody::onDestroy() {
  onDisable();
}

Rigidbody::~Rigidbody() {
  if (world_ && rec_) world_->impl_->removeBody(rec_);
}

// Applies pending structural changes first, so callers see the current body. rec_ is read again
// after the flush, and the result is null while no Bullet body exists.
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

// Only flags the rebuild, so several changes before the next flush cost one rebuild.
void Rigidbody::setCenterOfMass(const Vec3& local) {
  comSet_ = true;
  com_ = local;
  if (rec_) {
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
  return b ? toVec(b->rb->getCenterOfMassPosition())
           : object().position() + object().rotation().rotate(centerOfMass());
}

Vec3 Rigidbody::velocity() const {
  auto* b = body();
  return b ? toVec(b->rb->getLinearVelocity()) : Vec3{};
}

void Rigidbody::setVelocity(const Vec3& v) {
  auto* b = body();
  // Velocities and forces set from outside are ignored on kinematic bodies.
  if (!b || b->kinematic) return;
  b->rb->setLinearVelocity(bt(v));
  b->rb->activate(true);
}

Vec3 Rigidbody::angularVelocity() const {
  auto* b = body();
  return b ? toVec(b->rb->getAngularVelocity()) : Vec3{};
}

void Rigidbody::setAngularVelocity(const Vec3& w) {
  auto* b = body();
  if (!b || b->kinematic) return;
  b->rb->setAngularVelocity(bt(w));
  b->rb->activate(true);
}

// Linear velocity plus spin cross the arm from the centre of mass: a spin of 2 about y adds -6
// along z at a point 3 along x.
Vec3 Rigidbody::pointVelocity(const Vec3& worldPoint) const {
  auto* b = body();
  if (!b) return {};
  btVector3 rel = bt(worldPoint) - b->rb->getCenterOfMassPosition();
  return toVec(b->rb->getVelocityInLocalPoint(rel));
}

void Rigidbody::addForce(const Vec3& force, ForceMode mode) {
  auto* b = body();
  if (!b || b->kinematic) return;
  btRigidBody& rb = *b->rb;
  btVector3 f = bt(force);
  // Acceleration and VelocityChange are multiplied by the mass, which Bullet divides out again: at
  // mass 2, a change of 3 becomes an impulse of 6 and adds 3 units/s.
  const float m = std::max(mass, 1e-4f);
  switch (mode) {
    case ForceMode::Force:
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
  btVector3 f = bt(force);
  // Bullet wants the arm from the centre of mass in world axes; a force off that centre also turns
  // the body.
  btVector3 rel = bt(worldPoint) - rb.getCenterOfMassPosition();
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
  btVector3 t = bt(torque);
  const bool massFree = mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange;
  // Rotation's counterpart of multiplying by mass: the world inertia tensor turns the wanted
  // angular acceleration or change into a torque.
  if (massFree) t = rb.getInvInertiaTensorWorld().inverse() * t;
  if (mode == ForceMode::Force || mode == ForceMode::Acceleration)
    rb.applyTorque(t);
  else
    rb.applyTorqueImpulse(t);
  rb.activate(true);
}

bool Rigidbody::isSleeping() const {
  auto* b = body();
  return b && !b->kinematic && !b->rb->isActive();
}

void Rigidbody::wakeUp() {
  if (auto* b = body()) b->rb->activate(true);
}

}  // namespace cl
