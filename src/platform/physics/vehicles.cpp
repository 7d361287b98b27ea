// Cars: a dynamic body with WheelColliders drives as Bullet's ray-cast
// vehicle with our own tyre model (car_vehicle.h). Here are the wheels'
// records, the suspension tuning, sleeping and waking, and the
// WheelCollider's calls.
#include <algorithm>
#include <cmath>

#include "platform/physics/car_vehicle.h"

namespace cl {
namespace physics_detail {

void CarDelete::operator()(CarVehicle* v) const {
  delete v;
}
void CarDelete::operator()(CarRaycaster* r) const {
  delete r;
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

void WorldImpl::detachWheel(WheelRec& w) {
  if (BodyRec* b = w.body) {
    auto it = std::find(b->wheels.begin(), b->wheels.end(), &w);
    if (it != b->wheels.end()) b->wheels.erase(it);
    // The vehicle holds one entry per wheel: rebuild it without this one.
    takeOut(*b);
    dropVehicle(*b);
    b->rebuild = true;
    structureDirty = true;
  }
  w.body = nullptr;
  w.index = -1;
  w.comp->state_ = nullptr;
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

void WorldImpl::placeWheel(WheelRec& w) {
  detachWheel(w);
  w.pending = false;
  if (BodyRec* b = findBody(*w.object)) {
    w.body = b;
    b->wheels.push_back(&w);
    b->rebuild = true;
  }
}

void WorldImpl::buildVehicle(BodyRec& b) {
  const int n = static_cast<int>(b.wheels.size());
  b.wheelStates.assign(n, WheelState{});
  b.raycaster.reset(new CarRaycaster(*this, *b.rb, n));
  btRaycastVehicle::btVehicleTuning tuning;
  b.vehicle.reset(new CarVehicle(tuning, b.rb.get(), b.raycaster.get(), n));
  b.vehicle->setCoordinateSystem(0, 1, 2);
  const Pose pose = poseOf(*b.object);
  const Quat inv = pose.q.conjugate();
  for (int k = 0; k < n; ++k) {
    WheelRec& w = *b.wheels[k];
    const WheelCollider& c = *w.comp;
    Vec3 mount = inv.rotate(w.object->transformPoint(c.center) - pose.p) - b.com;
    // Down along the body, rolling about its left-pointing axle so that the
    // rolling direction (normal x axle) is the body's forward +Z.
    b.vehicle->addWheel(bt(mount), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                        std::max(c.suspensionDistance, 0.001f), std::max(c.radius, 0.01f), tuning,
                        false);
    w.index = k;
    w.comp->state_ = &b.wheelStates[static_cast<size_t>(k)];
  }
  applyWheelInputs(b);
}

void WorldImpl::dropVehicle(BodyRec& b) {
  b.vehicle.reset();
  b.raycaster.reset();
}

void WorldImpl::applyWheelInputs(BodyRec& b) {
  const int n = static_cast<int>(b.wheels.size());
  const float g = std::max(world->getGravity().length(), 0.1f);
  const float invMass = b.rb->getInvMass();
  const float mass = invMass > 0.0f ? 1.0f / invMass : 1.0f;
  bool changed = false;
  for (int k = 0; k < n; ++k) {
    const WheelCollider& c = *b.wheels[k]->comp;
    btWheelInfo& wi = b.vehicle->m_wheelInfo[k];
    const float r = std::max(c.radius, 0.01f);
    const float steering = c.steerAngle * kDegToRad;
    const float engine = c.motorTorque / r;
    const float brake = std::max(c.brakeTorque, 0.0f) / r;
    changed =
        changed || steering != wi.m_steering || engine != wi.m_engineForce || brake != wi.m_brake;
    wi.m_steering = steering;
    wi.m_engineForce = engine;
    wi.m_brake = brake;
    float(&tuned)[7] = b.wheelStates[k].tunedFor;
    const float inputs[7] = {
        c.radius, c.suspensionDistance, c.suspensionTarget, c.suspensionDamping, c.friction, mass,
        g};
    if (std::equal(inputs, inputs + 7, tuned)) continue;
    changed = true;
    std::copy(inputs, inputs + 7, tuned);
    const float d = std::max(c.suspensionDistance, 0.001f);
    const float target = std::clamp(c.suspensionTarget, 0.05f, 0.95f);
    // Bullet's spring and damper are per unit of the car's mass: tuned so
    // that the car, its weight shared by the wheels, rests at the target.
    const float stiffness = g / (static_cast<float>(n) * (1.0f - target) * d);
    const float omega = std::sqrt(static_cast<float>(n) * stiffness);
    const float damping = 2.0f * std::clamp(c.suspensionDamping, 0.0f, 4.0f) * omega / n;
    wi.m_wheelsRadius = r;
    wi.m_suspensionRestLength1 = d;
    wi.m_maxSuspensionTravelCm = d * 100.0f;
    wi.m_suspensionStiffness = stiffness;
    wi.m_wheelsDampingCompression = damping;
    wi.m_wheelsDampingRelaxation = damping;
    wi.m_maxSuspensionForce = mass * g * 2.0f;
    wi.m_frictionSlip = std::max(c.friction, 0.0f);
  }
  if (changed) b.vehicle->restless();
}

// A car that has rested a while sleeps: no rays, no tyres, no solver work,
// no integration, its pose and wheel readings kept. It wakes when its
// wheels' inputs change, when objects join or leave the world (its ground
// may have gone), and whenever Bullet or the game wakes its body (a touch,
// a push, a force, a teleport); awake, it drives on from where it stood.
void WorldImpl::driveWheels(BodyRec& b, float dt) {
  applyWheelInputs(b);
  CarVehicle& car = *b.vehicle;
  btRigidBody& rb = *b.rb;
  const int objects = world->getNumCollisionObjects();
  if (!rb.isActive()) {
    if (car.rested() && objects == car.sleptAmong) return;
    car.restless();
  }
  if (rb.getActivationState() != DISABLE_DEACTIVATION) {
    rb.forceActivationState(DISABLE_DEACTIVATION);
    car.restless();
  }
  if (car.rested()) {
    rb.setLinearVelocity(btVector3(0, 0, 0));
    rb.setAngularVelocity(btVector3(0, 0, 0));
    rb.forceActivationState(ISLAND_SLEEPING);
    car.sleptAmong = objects;
    for (WheelState& w : b.wheelStates) w.rpm = 0.0f;
    return;
  }
  car.updateVehicle(dt);
}

void WorldImpl::readWheelOutputs(BodyRec& b) {
  const btRigidBody& rb = *b.rb;
  const btVector3 com = rb.getCenterOfMassPosition();
  for (size_t k = 0; k < b.wheels.size(); ++k) {
    WheelState& w = b.wheelStates[k];
    const btWheelInfo& wi = b.vehicle->m_wheelInfo[static_cast<int>(k)];
    const auto& ray = wi.m_raycastInfo;
    w.centerWorld = toVec(ray.m_hardPointWS + ray.m_wheelDirectionWS * ray.m_suspensionLength);
    w.grounded = ray.m_isInContact;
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
    w.rpm = dir.dot(vel) / (2.0f * kPi * wi.m_wheelsRadius) * 60.0f;
    w.hit.point = toVec(ray.m_contactPointWS);
    w.hit.normal = toVec(normal);
    w.hit.suspensionTravel = ray.m_suspensionLength / wi.m_suspensionRestLength1;
    ColliderRec* g = recOf(b.raycaster->hitObject(static_cast<int>(k)),
                           b.raycaster->hitChild(static_cast<int>(k)));
    w.ground = g ? g->object : nullptr;
  }
}

}  // namespace physics_detail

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

float WheelCollider::rpm() const {
  return state_ ? state_->rpm : 0.0f;
}

bool WheelCollider::isGrounded() const {
  return state_ && state_->grounded;
}

bool WheelCollider::groundHit(WheelHit& hit) const {
  if (!state_ || !state_->grounded) return false;
  hit = state_->hit;
  hit.object = state_->ground.get();
  return true;
}

Vec3 WheelCollider::wheelCenter() const {
  return state_ ? state_->centerWorld : object().transformPoint(center);
}

Rigidbody* WheelCollider::attachedRigidbody() const {
  if (!world_ || !rec_) return nullptr;
  world_->impl_->flushStructure();
  return rec_ && rec_->body ? rec_->body->comp : nullptr;
}

}  // namespace cl
