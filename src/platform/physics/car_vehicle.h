// The car as Bullet's ray-cast vehicle with our own tyre model: the wheels'
// rays, the tyres, the parked hold and the rest that lets a car sleep. Only
// vehicles.cpp includes this.
#pragma once

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/physics/internal.h"
#include "platform/physics/wheel_rays.h"
#include "platform/pool.h"

namespace cl {
namespace physics_detail {

// The wheels' rays: solid colliders only, never the car's own body. It also
// remembers what each wheel's ray hit in the current step.
class CarRaycaster final : public btVehicleRaycaster {
 public:
  CarRaycaster(WorldImpl& world, const btCollisionObject& chassis, int wheels)
      : world_(world), chassis_(chassis), hitObject_(wheels, nullptr), hitChild_(wheels, -1) {
    candidates_.reserve(16);
  }

  // Gathers, with one look in the world's ray index, what any of the car's
  // wheel rays (within the box from lo to hi) could meet this step. Tested
  // in the world's order, of two hits at the same distance the earlier
  // object's counts.
  void beginStep(const btVector3& lo, const btVector3& hi) {
    next_ = 0;
    gatherWheelSolids(world_, lo, hi, &chassis_, candidates_);
  }
  const btCollisionObject* hitObject(int i) const { return hitObject_[i]; }
  int hitChild(int i) const { return hitChild_[i]; }

  void* castRay(const btVector3& from, const btVector3& to,
                btVehicleRaycasterResult& result) override {
    const btVector3 span = to - from;
    const float length = span.length();
    rays::Query q(from, span / length, length, &chassis_);
    for (uint32_t s : candidates_) q.test(world_.raySolids[s]);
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
  WorldImpl& world_;
  const btCollisionObject& chassis_;
  pool::Vector<uint32_t> candidates_;  // places in the world's ray solids
  pool::Vector<const btCollisionObject*> hitObject_;
  pool::Vector<int> hitChild_;
  int next_ = 0;
};

// The direction a wheel rolls in: the body's forward axis turned by the
// steering angle about its up axis (positive to the right), in the ground's
// plane.
inline btVector3 rollingDirection(const btRigidBody& chassis, btScalar steering,
                                  const btVector3& normal) {
  const btMatrix3x3& basis = chassis.getWorldTransform().getBasis();
  btVector3 dir = basis.getColumn(2) * std::cos(steering) + basis.getColumn(0) * std::sin(steering);
  dir -= normal * normal.dot(dir);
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
  CarVehicle(const btVehicleTuning& tuning, btRigidBody* chassis, CarRaycaster* raycaster,
             int wheels)
      : btRaycastVehicle(tuning, chassis, raycaster),
        raycaster_(raycaster),
        fixed_(&getFixedBody()) {
    tyres_.reserve(wheels);
  }

  // Bullet's vehicle step without the wheels' visual transforms and
  // rotation bookkeeping (the rate comes from readWheelOutputs): rays,
  // suspension, then the tyres.
  void updateVehicle(btScalar step) override {
    btRigidBody& chassis = *getRigidBody();
    const btTransform& t = chassis.getCenterOfMassTransform();
    btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
    for (int i = 0; i < getNumWheels(); ++i) {
      const btWheelInfo::RaycastInfo& ray = aimWheel(m_wheelInfo[i], t);
      lo.setMin(ray.m_hardPointWS);
      lo.setMin(ray.m_contactPointWS);
      hi.setMax(ray.m_hardPointWS);
      hi.setMax(ray.m_contactPointWS);
    }
    const btScalar still = kRestSpeed * kRestSpeed;
    calm_ = chassis.getLinearVelocity().length2() < still &&
            chassis.getAngularVelocity().length2() < still;
    resting_ = false;
    raycaster_->beginStep(lo, hi);
    for (int i = 0; i < getNumWheels(); ++i) castWheel(m_wheelInfo[i]);
    updateSuspension(step);
    const btVector3 com = chassis.getCenterOfMassPosition();
    for (int i = 0; i < getNumWheels(); ++i) {
      const btWheelInfo& w = m_wheelInfo[i];
      const btScalar force = std::min(w.m_wheelsSuspensionForce, w.m_maxSuspensionForce);
      chassis.applyImpulse(w.m_raycastInfo.m_contactNormalWS * force * step,
                           w.m_raycastInfo.m_contactPointWS - com);
    }
    updateFriction(step);
    restSteps_ = calm_ && resting_ ? restSteps_ + 1 : 0;
  }

  // Bullet's ray of one wheel, the same arithmetic without its fixed-body
  // look-up on every wheel. First where the ray starts, points and ends
  // (the end stands as the contact until the ray is cast)...
  const btWheelInfo::RaycastInfo& aimWheel(btWheelInfo& wheel, const btTransform& chassisTrans) {
    btWheelInfo::RaycastInfo& ray = wheel.m_raycastInfo;
    ray.m_isInContact = false;
    ray.m_hardPointWS = chassisTrans(wheel.m_chassisConnectionPointCS);
    ray.m_wheelDirectionWS = chassisTrans.getBasis() * wheel.m_wheelDirectionCS;
    // (The axle in world space is left alone: the tyres take theirs from the
    // rolling direction and the ground.)
    const btScalar raylen = wheel.m_suspensionRestLength1 + wheel.m_wheelsRadius;
    ray.m_contactPointWS = ray.m_hardPointWS + ray.m_wheelDirectionWS * raylen;
    return ray;
  }
  // ... then what it hits, the suspension's length (within its travel) and
  // its closing rate.
  void castWheel(btWheelInfo& wheel) {
    btWheelInfo::RaycastInfo& ray = wheel.m_raycastInfo;
    const btScalar rest = wheel.m_suspensionRestLength1;
    const btScalar raylen = rest + wheel.m_wheelsRadius;
    btVehicleRaycaster::btVehicleRaycasterResult hit;
    const void* object = raycaster_->castRay(ray.m_hardPointWS, ray.m_contactPointWS, hit);
    ray.m_groundObject = nullptr;
    if (!object) {
      // In the air: the wheel hangs at rest.
      ray.m_suspensionLength = rest;
      wheel.m_suspensionRelativeVelocity = 0.0f;
      ray.m_contactNormalWS = -ray.m_wheelDirectionWS;
      wheel.m_clippedInvContactDotSuspension = 1.0f;
      return;
    }
    ray.m_contactNormalWS = hit.m_hitNormalInWorld;
    ray.m_isInContact = true;
    ray.m_groundObject = fixed_;
    ray.m_suspensionLength = hit.m_distFraction * raylen - wheel.m_wheelsRadius;
    const btScalar travel = wheel.m_maxSuspensionTravelCm * btScalar(0.01);
    ray.m_suspensionLength = std::max(ray.m_suspensionLength, rest - travel);
    ray.m_suspensionLength = std::min(ray.m_suspensionLength, rest + travel);
    ray.m_contactPointWS = hit.m_hitPointInWorld;
    const btScalar denominator = ray.m_contactNormalWS.dot(ray.m_wheelDirectionWS);
    const btRigidBody& chassis = *getRigidBody();
    const btVector3 vel =
        chassis.getVelocityInLocalPoint(ray.m_contactPointWS - chassis.getCenterOfMassPosition());
    const btScalar projVel = ray.m_contactNormalWS.dot(vel);
    if (denominator >= btScalar(-0.1)) {
      wheel.m_suspensionRelativeVelocity = 0.0f;
      wheel.m_clippedInvContactDotSuspension = btScalar(1.0) / btScalar(0.1);
    } else {
      const btScalar inv = btScalar(-1.) / denominator;
      wheel.m_suspensionRelativeVelocity = projVel * inv;
      wheel.m_clippedInvContactDotSuspension = inv;
    }
  }

  // Whether the car has stood still long enough to sleep: held by its brakes
  // or parked, on all its wheels, barely moving, its inputs the same.
  bool rested() const { return restSteps_ >= kStepsToSleep; }
  // The wheels' inputs changed, or the car was woken: it rests anew.
  void restless() { restSteps_ = 0; }
  int sleptAmong = 0;  // the world's object count when it fell asleep

  void updateFriction(btScalar dt) override {
    const int n = getNumWheels();
    if (n == 0) return;
    tyres_.assign(n, Tyre{});
    btRigidBody& chassis = *getRigidBody();

    int onGround = 0;
    bool driven = false;
    for (int i = 0; i < n; ++i) {
      btWheelInfo& w = m_wheelInfo[i];
      w.m_skidInfo = 1.0f;
      driven = driven || w.m_engineForce != 0.0f;
      if (w.m_raycastInfo.m_isInContact && w.m_raycastInfo.m_groundObject) ++onGround;
    }
    if (onGround == 0) return;
    if (!driven && holdParked(dt)) {
      resting_ = onGround == n;
      return;
    }
    // Held by the brakes: every wheel on the ground, no brake weaker than
    // its motor, no tyre sliding.
    bool held = onGround == n;

    const btVector3 com = chassis.getCenterOfMassPosition();
    bool sliding = false;
    for (int i = 0; i < n; ++i) {
      btWheelInfo& w = m_wheelInfo[i];
      if (!w.m_raycastInfo.m_isInContact || !w.m_raycastInfo.m_groundObject) continue;
      auto& ground = *static_cast<btRigidBody*>(w.m_raycastInfo.m_groundObject);
      const btVector3& normal = w.m_raycastInfo.m_contactNormalWS;
      const btVector3& at = w.m_raycastInfo.m_contactPointWS;
      Tyre& tyre = tyres_[i];
      tyre.forward = rollingDirection(chassis, w.m_steering, normal);
      tyre.axle = tyre.forward.cross(normal).normalized();
      const btVector3 vel = chassis.getVelocityInLocalPoint(at - com);
      const btScalar roll = tyre.forward.dot(vel);
      const btScalar slip = tyre.axle.dot(vel);
      // Bullet's wheel rays report its fixed body as the ground whatever they
      // hit: without mass or inertia, its share of the denominators is 0.
      const bool fixed = &ground == fixed_;
      const btScalar rollDenom =
          chassis.computeImpulseDenominator(at, tyre.forward) +
          (fixed ? 0.0f : ground.computeImpulseDenominator(at, tyre.forward));
      const btScalar slipDenom = chassis.computeImpulseDenominator(at, tyre.axle) +
                                 (fixed ? 0.0f : ground.computeImpulseDenominator(at, tyre.axle));
      const btScalar grip = w.m_wheelsSuspensionForce * dt * w.m_frictionSlip;
      // The impulse that would stop the rolling, shared among the wheels.
      const btScalar stopRoll = rollDenom > 0.0f ? -roll / rollDenom / onGround : 0.0f;
      // Sideways: remove a share of the slip at the contact, as Bullet does.
      tyre.sideImpulse = slipDenom > 0.0f ? -kSideDamping * slip / slipDenom : 0.0f;
      const btScalar drive = w.m_engineForce * dt;
      const btScalar brake = w.m_brake * dt;
      tyre.forwardImpulse = drive + std::clamp(stopRoll - drive, -brake, brake);
      held = held && std::fabs(drive) <= brake;
      // Friction circle, as Bullet: the rolling impulse counts half.
      const btScalar x = tyre.forwardImpulse * 0.5f;
      const btScalar y = tyre.sideImpulse;
      const btScalar sq = x * x + y * y;
      if (sq > grip * grip) {
        sliding = true;
        w.m_skidInfo *= grip / std::sqrt(sq);
      }
    }
    resting_ = held && !sliding;
    if (sliding)
      for (int i = 0; i < n; ++i)
        if (tyres_[i].sideImpulse != 0.0f && m_wheelInfo[i].m_skidInfo < 1.0f) {
          tyres_[i].forwardImpulse *= m_wheelInfo[i].m_skidInfo;
          tyres_[i].sideImpulse *= m_wheelInfo[i].m_skidInfo;
        }

    const btVector3 up = chassis.getWorldTransform().getBasis().getColumn(getUpAxis());
    for (int i = 0; i < n; ++i) {
      const btWheelInfo& w = m_wheelInfo[i];
      if (!w.m_raycastInfo.m_isInContact || !w.m_raycastInfo.m_groundObject) continue;
      const Tyre& tyre = tyres_[i];
      btVector3 rel = w.m_raycastInfo.m_contactPointWS - com;
      if (tyre.forwardImpulse != 0.0f)
        chassis.applyImpulse(tyre.forward * tyre.forwardImpulse, rel);
      if (tyre.sideImpulse != 0.0f) {
        // Sideways grip acts higher up, which keeps the body from rolling over.
        rel -= up * (up.dot(rel) * (1.0f - w.m_rollInfluence));
        chassis.applyImpulse(tyre.axle * tyre.sideImpulse, rel);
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
      v -= n * n.dot(v);
      if (v.length2() >= kHoldSpeed * kHoldSpeed) return false;
      normal += n;
      grip += w.m_wheelsSuspensionForce * dt * w.m_frictionSlip;
    }
    if (normal.length2() < 1e-12f || chassis.getInvMass() <= 0.0f) return false;
    normal.normalize();
    btVector3 coming = chassis.getLinearVelocity() +
                       (chassis.getTotalForce() * chassis.getInvMass() + chassis.getGravity()) * dt;
    coming -= normal * normal.dot(coming);
    btVector3 impulse = -coming / chassis.getInvMass();
    if (impulse.length() > grip) return false;  // too steep: it slides
    chassis.applyCentralImpulse(impulse);
    // No turning on the spot either.
    const btMatrix3x3& invInertia = chassis.getInvInertiaTensorWorld();
    const btVector3 spin =
        chassis.getAngularVelocity() + invInertia * chassis.getTotalTorque() * dt;
    const btVector3 yaw = normal * normal.dot(spin);
    if (yaw.length2() > 0.0f) chassis.applyTorqueImpulse(-(invInertia.inverse() * yaw));
    return true;
  }

  static constexpr btScalar kSideDamping = 0.2f;
  static constexpr btScalar kHoldSpeed = 0.1f;  // units/s at the contact
  // Resting: under 1 cm/s and 0.01 rad/s, for one second of steps.
  static constexpr btScalar kRestSpeed = 0.01f;
  static constexpr int kStepsToSleep = 50;
  bool calm_ = false;     // this step began with the body still
  bool resting_ = false;  // and its tyres held it
  int restSteps_ = 0;
  CarRaycaster* raycaster_;
  btRigidBody* fixed_;  // what Bullet calls the ground of every wheel
  struct Tyre {
    btVector3 forward{0, 0, 1}, axle{1, 0, 0};
    btScalar forwardImpulse = 0, sideImpulse = 0;
  };
  pool::Vector<Tyre> tyres_;
};

}  // namespace physics_detail
}  // namespace cl
