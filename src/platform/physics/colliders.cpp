// Colliders: their records, their Bullet shapes, and their place in the
// world (a child of their body's compound, or an object of their own).
#include <algorithm>
#include <cmath>

#include "platform/physics/internal.h"

namespace cl {
namespace physics_detail {

namespace {

float absMax(float a, float b) {
  return std::max(std::fabs(a), std::fabs(b));
}

}  // namespace

// The record starts pending and without a shape; the dirty flag has the next flush place it. Ids
// are handed out in rising order, and addHit orders pairs by them.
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

void WorldImpl::removeCollider(ColliderRec* rec) {
  detachCollider(*rec);
  // With rec_ cleared, an onDestroy or destructor that follows onDisable finds nothing left to
  // remove.
  rec->comp->rec_ = nullptr;
  size_t slot = rec->slot;
  // The last record fills the gap so that slots stay equal to positions: removing slot 1 of 4
  // moves the record at slot 3 there. The pop destroys the record with its shape, so it had to be
  // detached first.
  if (slot != colliders.size() - 1) {
    std::swap(colliders[slot], colliders.back());
    colliders[slot]->slot = slot;
  }
  colliders.pop_back();
}

// Undoes either kind of placement and leaves a record that was never placed as it is. A body's
// trigger goes through both parts, having its own object and an entry in the body's list.
void WorldImpl::detachCollider(ColliderRec& c) {
  if (c.standalone) {
    if (c.inWorld) world->removeCollisionObject(c.standalone.get());
    raySolidsDirty = true;
    c.standalone.reset();
    c.inWorld = false;
    const size_t slot = c.standaloneSlot;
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
      // Erasing moves later solids down by one, while Bullet fills a removed child's place with
      // its last child. Taking A from A, B, C leaves the list B, C but the children C, B, so the
      // two match again only after the rebuild.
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

// Sizes use the absolute scale, the centre the signed one: at scale -2 along x, centre 1 and size
// 1 give offset -2 and half extent 1. Replacing c.shape deletes the old shape, so detach the
// collider first.
void WorldImpl::buildShape(ColliderRec& c) {
  const Collider& k = *c.comp;
  Vec3 s = c.object->lossyScale();
  Vec3 as{std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
  c.builtCenter = k.center;
  c.builtTrigger = k.isTrigger;
  c.offset = k.center.scaled(s);
  c.volume = 0.0f;
  switch (k.kind()) {
    case Collider::Kind::Box: {
      Vec3 size = static_cast<const BoxCollider&>(k).size;
      // The built fields are kept raw, before scaling and clamping, because shapeChanged compares
      // them directly with the component's.
      c.builtDims = size;
      Vec3 half = size.scaled(as) * 0.5f;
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
      // A sphere can't be stretched, so the largest axis scale counts: radius 0.5 at scale (1, 3,
      // 2) becomes 1.5.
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
      // Bullet's capsule height runs between the centres of the caps. Height 2 with radius 0.5
      // leaves 1; a height below twice the radius leaves 0, a sphere.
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
      c.builtDims = {};
      c.shape = std::make_unique<btStaticPlaneShape>(btVector3(0, 1, 0), 0.0f);
      c.minExtent = 0.0f;
      break;
  }
}

void WorldImpl::placeCollider(ColliderRec& c) {
  detachCollider(c);
  buildShape(c);
  const bool plane = c.comp->kind() == Collider::Kind::Plane;
  // A plane is neither a trigger nor part of a body, as Bullet's plane shape is for static
  // objects. sweepFastMovers relies on this when it casts a body's shapes to convex ones.
  c.trigger = c.comp->isTrigger && !plane;
  BodyRec* body = plane ? nullptr : findBody(*c.object);
  c.pending = false;
  // A body's solid gets no object of its own; it is only listed, and the body's rebuild puts its
  // shape into the compound.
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
  c.lastPose = poseOf(*c.object);
  c.seenStamp = 0;
  btTransform t = colliderWorld(c, c.lastPose);
  co->setWorldTransform(t);
  co->setInterpolationWorldTransform(t);
  c.lastWorld = t;
  world->addCollisionObject(co.get(), group, maskFor(group));
  raySolidsDirty = true;
  // Bullet skips pairs in which both objects are inactive. A body's trigger therefore stays awake,
  // to be tested against sleeping and static objects too.
  co->forceActivationState(body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
  c.group = group;
  c.standalone = std::move(co);
  c.inWorld = true;
  c.standaloneSlot = standalone.size();
  standalone.push_back(&c);
}

}  // namespace physics_detail

void Collider::onEnable() {
  world_ = &PhysicsWorld::of(scene());
  if (!rec_) rec_ = world_->impl_->addCollider(*this);
}

void Collider::onDisable() {
  if (world_ && rec_) world_->impl_->removeCollider(rec_);
}

void Collider::onDestroy() {
  onDisable();
}

Collider::~Collider() {
  if (world_ && rec_) world_->impl_->removeCollider(rec_);
}

Rigidbody* Collider::attachedRigidbody() const {
  if (!world_ || !rec_) return nullptr;
  world_->impl_->flushStructure();
  return rec_ && rec_->body ? rec_->body->comp : nullptr;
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
  // Enabling only registers a record and the shape is built at a later flush, so a size set after
  // add still counts.
  o.add<BoxCollider>().size = size;
  return o;
}

}  // namespace cl
