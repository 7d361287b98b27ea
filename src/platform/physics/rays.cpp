// Ray casts against our four shapes, solved exactly. Bullet's broadphase
// picks the candidates; its general convex ray cast is iterative and misses
// by centimetres on large boxes, which the wheels' suspension would feel as a
// bumpy road. A ray that starts inside a shape does not hit it.
#include <algorithm>
#include <cmath>

#include "platform/physics/internal.h"

namespace cl {
namespace physics_detail {
namespace rays {

namespace {

// Entry distance along a unit ray in the shape's frame, or < 0.
float box(const btVector3& half, const btVector3& o, const btVector3& d, float maxT,
          btVector3& normal) {
  float tNear = 0.0f, tFar = maxT;
  int axis = -1;
  for (int i = 0; i < 3; ++i) {
    if (std::fabs(d[i]) < 1e-12f) {
      if (o[i] < -half[i] || o[i] > half[i]) return -1.0f;
      continue;
    }
    float t0 = (-half[i] - o[i]) / d[i];
    float t1 = (half[i] - o[i]) / d[i];
    if (t0 > t1) std::swap(t0, t1);
    if (t0 > tNear) {
      tNear = t0;
      axis = i;
    }
    tFar = std::min(tFar, t1);
    if (tNear > tFar) return -1.0f;
  }
  if (axis < 0) return -1.0f;  // starts inside
  normal = btVector3(0, 0, 0);
  normal[axis] = d[axis] > 0.0f ? -1.0f : 1.0f;
  return tNear;
}

float sphere(const btVector3& c, float r, const btVector3& o, const btVector3& d, float maxT,
             btVector3& normal) {
  const btVector3 oc = o - c;
  const float b = oc.dot(d);
  const float cc = oc.length2() - r * r;
  if (cc <= 0.0f) return -1.0f;  // starts inside
  const float disc = b * b - cc;
  if (b > 0.0f || disc < 0.0f) return -1.0f;
  const float t = -b - std::sqrt(disc);
  if (t > maxT) return -1.0f;
  normal = (oc + d * t) / r;
  return t;
}

float capsule(int up, float r, float halfHeight, const btVector3& o, const btVector3& d, float maxT,
              btVector3& normal) {
  // The side: a cylinder about the up axis between the two cap centres.
  float best = -1.0f;
  btVector3 po = o, pd = d;
  po[up] = 0.0f;
  pd[up] = 0.0f;
  const float a = pd.length2();
  const float cc = po.length2() - r * r;
  const float along = o[up];
  if (cc <= 0.0f && std::fabs(along) <= halfHeight) return -1.0f;  // starts inside
  if (a > 1e-12f && cc > 0.0f) {
    const float b = po.dot(pd);
    const float disc = b * b - a * cc;
    if (disc >= 0.0f) {
      const float t = (-b - std::sqrt(disc)) / a;
      const float h = o[up] + d[up] * t;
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
  const btVector3 o = t.invXform(from);
  const btVector3 d = basis.transpose() * dir;
  btVector3 n;
  float hit = -1.0f;
  switch (s.getShapeType()) {
    case BOX_SHAPE_PROXYTYPE:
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

}  // namespace

bool Query::process(const btBroadphaseProxy* proxy) {
  if (!(proxy->m_collisionFilterGroup & kSolidGroups)) return true;
  auto* co = static_cast<const btCollisionObject*>(proxy->m_clientObject);
  if (co != ignore) test(co);
  return true;
}

void Query::test(const btCollisionObject* co) {
  const btCollisionShape& s = *co->getCollisionShape();
  const btTransform& t = co->getWorldTransform();
  btVector3 n;
  if (s.getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
    auto& compound = static_cast<const btCompoundShape&>(s);
    for (int i = 0; i < compound.getNumChildShapes(); ++i) {
      const float h =
          shape(*compound.getChildShape(i), t * compound.getChildTransform(i), from, dir, best, n);
      if (h >= 0.0f && h < best) take(co, i, h, n);
    }
  } else {
    const float h = shape(s, t, from, dir, best, n);
    if (h >= 0.0f && h < best) take(co, -1, h, n);
  }
}

void Query::take(const btCollisionObject* co, int i, float t, const btVector3& n) {
  object = co;
  child = i;
  best = t;
  normal = n.normalized();
}

}  // namespace rays

void WorldImpl::collectRaySolids() {
  raySolidsDirty = false;
  raySolids.clear();
  const btCollisionObjectArray& all = world->getCollisionObjectArray();
  for (int i = 0; i < all.size(); ++i) {
    const btBroadphaseProxy* proxy = all[i]->getBroadphaseHandle();
    if (proxy && (proxy->m_collisionFilterGroup & kSolidGroups)) raySolids.push_back(all[i]);
  }
}

}  // namespace physics_detail

bool PhysicsWorld::raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                           RaycastHit& hit) {
  using namespace physics_detail;
  WorldImpl& w = *impl_;
  w.flushStructure();
  Vec3 dir = direction.normalized();
  if (dir.sqrMagnitude() == 0.0f || !(maxDistance > 0.0f)) return false;
  const float length = std::min(maxDistance, 1e6f);
  btVector3 from = bt(origin);
  rays::Query q(from, bt(dir), length, nullptr);
  // When the solids are few (among many triggers), test each one's
  // broadphase box, the very box the broadphase tree would test, instead of
  // walking the whole tree; in a crowded world the tree is quicker.
  if (w.raySolidsDirty) w.collectRaySolids();
  if (w.raySolids.size() <= WorldImpl::kFlatRaySolids) {
    for (const btCollisionObject* co : w.raySolids) {
      const auto* proxy = static_cast<const btDbvtProxy*>(co->getBroadphaseHandle());
      const btVector3 bounds[2] = {proxy->leaf->volume.Mins(), proxy->leaf->volume.Maxs()};
      btScalar enter = 0.0f;
      if (btRayAabb2(from, q.m_rayDirectionInverse, q.m_signs, bounds, enter, 0.0f, q.m_lambda_max))
        q.test(co);
    }
  } else {
    w.world->getBroadphase()->rayTest(from, bt(origin + dir * length), q);
  }
  if (!q.object) return false;
  ColliderRec* rec = w.recOf(q.object, q.child);
  hit.object = rec ? rec->object : nullptr;
  hit.point = origin + dir * q.best;
  hit.normal = toVec(q.normal);
  hit.distance = q.best;
  return true;
}

}  // namespace cl
