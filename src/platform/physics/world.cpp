// The world and its step: Bullet's world for a scene, the flush of
// structural changes, the pose sync around each fixed step, and the state
// hash.
#include <algorithm>
#include <cstring>

#include "platform/physics/internal.h"
#include "platform/pool.h"

namespace cl {
namespace physics_detail {

namespace {

// Bullet's blocks come from the program's pool (platform/pool.h). Bullet
// frees a block without its size, so each block starts with a grain that
// holds its size and where it starts, in front of the aligned memory
// handed out.
struct BulletBlock {
  size_t bytes;
  void* start;
};
static_assert(sizeof(BulletBlock) <= SlabPool::kGrain);

void* bulletAllocate(size_t size, int alignment) {
  const size_t align = std::max<size_t>(static_cast<size_t>(alignment), SlabPool::kGrain);
  const size_t bytes = size + SlabPool::kGrain + (align - SlabPool::kGrain);
  auto* start = static_cast<char*>(pool::allocate(bytes));
  const auto at = reinterpret_cast<uintptr_t>(start) + SlabPool::kGrain;
  char* user = start + ((at + align - 1) / align * align - reinterpret_cast<uintptr_t>(start));
  *reinterpret_cast<BulletBlock*>(user - SlabPool::kGrain) = {bytes, start};
  return user;
}

void bulletFree(void* p) {
  if (!p) return;
  const BulletBlock b = *reinterpret_cast<BulletBlock*>(static_cast<char*>(p) - SlabPool::kGrain);
  pool::release(b.start, b.bytes);
}

// Once, before the first world makes anything of Bullet's. Nothing of
// Bullet's is made outside a world.
void poolBullet() {
  static const bool pooled = [] {
    btAlignedAllocSetCustomAligned(bulletAllocate, bulletFree);
    return true;
  }();
  (void)pooled;
}

}  // namespace

WorldImpl::WorldImpl(Scene& s, PhysicsWorld& o) : scene(&s), owner(&o) {
  poolBullet();
  // Bullet's pools of contact manifolds and pair algorithms are sized for the
  // few hundred touching pairs a scene has; past them Bullet allocates from
  // the heap. Its default of 4,096 each is some 4 MiB a world, and two worlds
  // live at once while a scene loads.
  btDefaultCollisionConstructionInfo sizes;
  sizes.m_defaultMaxPersistentManifoldPoolSize = 512;
  sizes.m_defaultMaxCollisionAlgorithmPoolSize = 512;
  config = std::make_unique<btDefaultCollisionConfiguration>(sizes);
  dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
  // Spheres against boxes (walkers in zones, markers) solved in closed form
  // instead of by the general convex pair test and its penetration search.
  sphereBox = std::make_unique<btSphereBoxCollisionAlgorithm::CreateFunc>();
  boxSphere = std::make_unique<btSphereBoxCollisionAlgorithm::CreateFunc>();
  boxSphere->m_swapped = true;
  dispatcher->registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE,
                                          sphereBox.get());
  dispatcher->registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE,
                                          boxSphere.get());
  broadphase = std::make_unique<btDbvtBroadphase>();
  broadphase->m_deferedcollide = true;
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
    w->comp->state_ = nullptr;
    w->comp->world_ = nullptr;
  }
  // Vehicles and bodies refer to shapes owned by the collider records.
  bodies.clear();
  colliders.clear();
  wheels.clear();
}

void WorldImpl::applyStructure() {
  structureDirty = false;
  for (auto& c : colliders)
    if (c->pending) placeCollider(*c);
  for (auto& w : wheels)
    if (w->pending) placeWheel(*w);
  for (auto& b : bodies)
    if (b->rebuild) rebuildBody(*b);
}

// One pass over the standalone colliders and one over the bodies before the
// step: field changes are noticed, poses read in, wheels pushed. Structural
// changes found on the way are applied once the passes are done.
void WorldImpl::preSync(float dt) {
  for (ColliderRec* cp : standalone) {
    ColliderRec& c = *cp;
    if (shapeChanged(c)) {
      c.pending = true;
      structureDirty = true;
      continue;
    }
    if (c.body) {
      c.standalone->setWorldTransform(colliderWorld(c, poseOf(*c.object)));
      continue;
    }
    // Most colliders stand still: an unchanged stamp says the pose is still
    // the one last read, without reading it.
    const uint32_t stamp = c.object->poseStamp();
    if (stamp == c.seenStamp) continue;
    Pose p = poseOf(*c.object);
    if (!(p == c.lastPose)) {
      c.lastPose = p;
      c.standalone->setWorldTransform(colliderWorld(c, p));
      world->updateSingleAabb(c.standalone.get());
    }
    if (p == c.lastPose) c.seenStamp = stamp;  // (never with a NaN, which is unequal to itself)
  }
  for (auto& bp : bodies) {
    BodyRec& b = *bp;
    const Rigidbody& rc = *b.comp;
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
    const uint32_t stamp = b.object->poseStamp();
    if (b.kinematic) {
      // The transform is worked out again only when the pose or the centre
      // of mass changed.
      if (stamp != b.seenStamp || std::memcmp(&b.com, &b.seenCom, sizeof b.com) != 0) {
        b.seenTransform =
            toBt(poseOf(*b.object)) * btTransform(btQuaternion::getIdentity(), bt(b.com));
        b.seenStamp = stamp;
        b.seenCom = b.com;
      }
      rb.setWorldTransform(b.seenTransform);
      // What Bullet's step does for the kinematic bodies in its world.
      if (b.outside) rb.saveKinematicState(dt);
    } else {
      if (stamp != b.seenStamp) {
        Pose p = poseOf(*b.object);
        if (!(p == b.lastWritten)) {
          // Moved by the game since the last step: teleport there.
          rb.setCenterOfMassTransform(toBt(p) *
                                      btTransform(btQuaternion::getIdentity(), bt(b.com)));
          rb.activate(true);
          b.lastWritten = p;
        }
        if (p == b.lastWritten) b.seenStamp = stamp;
      }
      b.sweepPrev = rb.getWorldTransform();
    }
    // The wheels push before the step rather than after it (where Bullet
    // runs its actions), so that the velocity the step ends with already
    // holds the suspension's answer to gravity: a car at rest reads 0.
    if (b.vehicle) driveWheels(b, dt);
  }
  // A rebuilt body keeps its velocity, so the wheels' push survives.
  flushStructure();
}

// One pass over the bodies after the step: poses out, wheel results, and the
// sweeps of fast movers (their hits join the step's events).
void WorldImpl::postSync() {
  hits.clear();
  for (auto& bp : bodies) {
    BodyRec& b = *bp;
    if (!b.rb->isActive()) continue;
    if (!b.kinematic) {
      const btTransform& t = b.rb->getWorldTransform();
      Quat q = toQuat(t.getRotation()).normalized();
      Vec3 p = toVec(t.getOrigin()) - q.rotate(b.com);
      b.object->setPosition(p);
      b.object->setRotation(q);
      b.lastWritten = poseOf(*b.object);
      // The stamp of the pose just written: the next step need not compare.
      const uint32_t stamp = b.object->poseStamp();
      b.seenStamp = b.lastWritten == b.lastWritten ? stamp : 0;
    }
    if (b.vehicle) readWheelOutputs(b);
    sweepFastMovers(b);
  }
}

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

}  // namespace physics_detail

using physics_detail::WorldImpl;

PhysicsWorld::PhysicsWorld(Scene& scene) : impl_(std::make_unique<WorldImpl>(scene, *this)) {}
PhysicsWorld::~PhysicsWorld() = default;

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
  for (auto& b : impl_->bodies)
    if (b->rb && b->builtGravity && !b->kinematic) {
      b->rb->setGravity(physics_detail::bt(g));
      b->rb->activate(true);
    }
}

void PhysicsWorld::physicsStep(float dt) {
  if (!(dt > 0.0f)) return;
  WorldImpl& w = *impl_;
  w.flushStructure();
  w.preSync(dt);
  // One fixed step of exactly dt: no interpolation, no substeps.
  w.world->stepSimulation(dt, 0, dt);
  w.postSync();
  w.collectEvents();
  ++w.steps;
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

}  // namespace cl
