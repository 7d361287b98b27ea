// Trigger and collision events. After the step the contacts of Bullet's
// manifolds and the sweeps of fast movers are gathered into hits, one per
// pair, compared with the pairs of the last step and turned into events;
// they are delivered to the components once the step is over.
#include <algorithm>

#include "platform/physics/internal.h"

namespace cl {
namespace physics_detail {

// Collects every trigger volume that a swept collider passed through.
struct WorldImpl::SweepCollector final : btCollisionWorld::ConvexResultCallback {
  WorldImpl& impl;
  ColliderRec& mover;
  SweepCollector(WorldImpl& i, ColliderRec& m, int group) : impl(i), mover(m) {
    m_collisionFilterGroup = group;
    m_collisionFilterMask = maskFor(group);
  }
  // A solid mover looks only for triggers, since contacts between solids come from the manifolds.
  // A trigger mover takes solids and triggers alike, except those of its own body.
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
  // For a body, the shape info carries the child's index. Without it recOf gets -1, which finds a
  // collider only if the body has a single solid.
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool) override {
    int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    if (ColliderRec* t = impl.recOf(r.m_hitCollisionObject, child))
      if (mover.trigger || t->trigger) impl.addHit(mover, *t, false, nullptr, true);
    // Keep the closest fraction at 1 so that every volume on the path reports.
    return 1.0f;
  }
};

// Finds triggers that a fast collider jumped over between two steps. The body's motion is compared
// first, to spare slow bodies the look at each solid. A solid with smallest size 0.5 is swept for
// moves above 0.45 and below 20.
void WorldImpl::sweepFastMovers(BodyRec& b) {
  const btTransform& now = b.rb->getWorldTransform();
  const int group = b.kinematic ? kKinematicSolid : kDynamicSolid;
  if (!b.solids.empty() && b.minExtent > 0.0f &&
      (now.getOrigin() - b.sweepPrev.getOrigin()).length() > kSweepShare * b.minExtent) {
    for (size_t i = 0; i < b.solids.size(); ++i) {
      ColliderRec& s = *b.solids[i];
      // The compound must be up to date here, with child i belonging to solids[i]. Each solid gets
      // its own start and end, which also covers a turning body.
      const btTransform local = b.compound->getChildTransform(static_cast<int>(i));
      const btTransform from = b.sweepPrev * local, to = now * local;
      if (!sweepable((to.getOrigin() - from.getOrigin()).length(), s.minExtent)) continue;
      SweepCollector cb(*this, s, group);
      world->convexSweepTest(static_cast<btConvexShape*>(s.shape.get()), from, to, cb);
    }
  }
  // Kept current even when nothing was swept, so that a teleport or several slow steps don't
  // become a long path next time.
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

// Both orders of a pair give one key, with the lower id in the high half: ids 3 and 7 give 3 *
// 2^32 + 7. A null pt marks a sweep, which has no contact point.
void WorldImpl::addHit(ColliderRec& x, ColliderRec& y, bool solid, const btManifoldPoint* pt,
                       bool xIsBody0) {
  if (&x == &y || (x.body && x.body == y.body)) return;
  ColliderRec* a = &x;
  ColliderRec* b = &y;
  // Normals point towards `a`; Bullet's normal on B points from B to A.
  float sign = xIsBody0 ? 1.0f : -1.0f;
  // If Bullet's body 0 has id 7 and body 1 has id 3, the swap makes body 1 `a`, and the flipped
  // sign turns the normal towards it.
  if (a->id > b->id) {
    std::swap(a, b);
    sign = -sign;
  }
  Hit h;
  h.key = (static_cast<uint64_t>(a->id) << 32) | b->id;
  h.a = a;
  h.b = b;
  h.solid = solid;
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
      ColliderRec* r0 = recOf(m->getBody0(), pt.m_index0);
      ColliderRec* r1 = recOf(m->getBody1(), pt.m_index1);
      if (!r0 || !r1) continue;
      const bool solid = !r0->trigger && !r1->trigger;
      // A gap of 0.005 still counts between two solids, but not with a trigger, where the shapes
      // must touch or overlap.
      if (pt.getDistance() > (solid ? kSolidContactSlop : 0.0f)) continue;
      addHit(*r0, *r1, solid, &pt, true);
    }
  }
  // Sorting puts the hits of a pair side by side for the merge and fills the key lists in order,
  // which binary_search needs at the next step.
  std::sort(hits.begin(), hits.end(), [](const Hit& l, const Hit& r) { return l.key < r.key; });
  // Merge the hits of one pair (several manifold points, a sweep).
  size_t out = 0;
  for (size_t i = 0; i < hits.size(); ++i) {
    if (out > 0 && hits[out - 1].key == hits[i].key) {
      Hit& m = hits[out - 1];
      // A real contact outweighs a sweep: a sweep and one point merge to swept false with one
      // contact. Points past the fourth are dropped.
      m.swept = m.swept && hits[i].swept;
      for (int k = 0; k < hits[i].count && m.count < 4; ++k)
        m.contacts[m.count++] = hits[i].contacts[k];
      continue;
    }
    if (out != i) hits[out] = hits[i];
    ++out;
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
    // Events hold objects instead of records, as a handler may disable a collider and so destroy
    // its record.
    e.objA = h.a->object;
    e.objB = h.b->object;
    // A body on the collider's own object is left null, so that object isn't told twice.
    e.bodyA = h.a->body && h.a->body->object != h.a->object ? h.a->body->object : nullptr;
    e.bodyB = h.b->body && h.b->body->object != h.b->object ? h.b->body->object : nullptr;
    if (h.solid) {
      // The key is already in curSolid, so a lasting contact stays known and begins only once.
      if (!first) continue;
      e.kind = Event::Begin;
      e.count = h.count;
      std::copy(h.contacts, h.contacts + h.count, e.contacts);
      events.push_back(e);
    } else {
      if (first) {
        e.kind = Event::Enter;
        events.push_back(e);
      }
      e.kind = Event::Stay;
      events.push_back(e);
    }
  }
  prevSolid.swap(curSolid);
  prevTrigger.swap(curTrigger);
}

namespace {

void deliverTo(Object* receiver, int kind, Object& other, const Collision& collision) {
  if (!receiver || !receiver->shownInHierarchy()) return;
  const auto& comps = receiver->components();
  // Handlers can change the list: components appended meanwhile aren't called for this event, and
  // the second bound covers a list that got shorter.
  const size_t n = comps.size();
  // Only the components whose type has the hook: the others' are empty.
  const uint8_t hook = kind == WorldImpl::Event::Begin   ? Component::kCollisionBeginEvent
                       : kind == WorldImpl::Event::Enter ? Component::kTriggerEnterEvent
                                                         : Component::kTriggerStayEvent;
  for (size_t i = 0; i < n && i < comps.size(); ++i) {
    Component* c = comps[i].get();
    if (!(c->eventHooks() & hook) || !c->isActiveAndEnabled()) continue;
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

// The two objects are told in turn, each followed by its body's object if that is another one. The
// list must stay unchanged while handlers run, as e refers into it.
void WorldImpl::deliver() {
  for (size_t i = 0; i < events.size(); ++i) {
    const Event& e = events[i];
    Object* a = e.objA.get();
    Object* b = e.objB.get();
    if (!a || !b) continue;
    Collision toA;
    if (e.kind == Event::Begin) {
      toA.other = b;
      toA.contactCount = e.count;
      std::copy(e.contacts, e.contacts + e.count, toA.contacts);
    }
    deliverTo(a, e.kind, *b, toA);
    deliverTo(e.bodyA.get(), e.kind, *b, toA);
    // B's view is mirrored so that normals point towards the receiver: (0, 1, 0) for A becomes (0,
    // -1, 0) for B.
    Collision toB;
    if (e.kind == Event::Begin) {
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

}  // namespace physics_detail

// Has to run before the next collectEvents, which clears the list and with it any undelivered
// events.
void PhysicsWorld::deliverPhysicsEvents() {
  impl_->deliver();
}

}  // namespace cl
