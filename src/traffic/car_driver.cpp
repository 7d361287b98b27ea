/*
 * Drives the road cars by writing steering, motor and brake torque to four wheel colliders once a
 * frame. onFrame steers for the current waypoint, sets drive from the measured speed, lets the
 * forward rays brake, then picks the torque for the next frame. The steps share the wheels' brake
 * torque and v_, so their order matters: Move releases the brakes before Sensors and SetTorque may
 * apply them again.
 */
#include "traffic/car_driver.h"

#include <cmath>

#include "common/tags.h"
#include "traffic/road_tags.h"
#include "traffic/waypoints.h"

namespace cl {

void CarDriver::onCreate() {
  if (Rigidbody* body = object().get<Rigidbody>()) body->setCenterOfMass(centerOfmass);
}

void CarDriver::onStart() {
  requiredmaxtorque = members_.startTorque;
  Increase = false;
  GetPath();
}

void CarDriver::GetPath() {
  path.clear();
  if (const Object* group = PathGroup.get()) collectWaypoints(*group, path);
}

// The sign of rpm is kept. With radius 0.5 and rpm 200 the result is 0.5 × 6 × 200 × 60 / 2000 =
// 18.
float CarDriver::speedMeasure(float radius, float rpm) {
  // nearbyint rounds halves to the even neighbour in the default mode.
  return std::nearbyint(radius * 6.0f * rpm * 60.0f / 2000.0f);
}

void CarDriver::onFrame() {
  // Any other flag value leaves the steering angles as they are and drives on without needing a
  // waypoint.
  if (flag == 0) {
    // Without a waypoint to steer for, the whole frame is skipped.
    if (currentPathobj < 0 || static_cast<size_t>(currentPathobj) >= path.size() ||
        !path[currentPathobj])
      return;
    GetSteer();
  }
  Move();
  Sensors();
  SetTorque();
}

void CarDriver::GetSteer() {
  const Object& car = object();
  Vec3 target = path[currentPathobj]->position();
  // Levelling the target with the car keeps a waypoint's height out of the distance.
  target.y = car.position().y;
  const Vec3 local = car.inverseTransformPoint(target);
  const float reach = local.magnitude();
  // The sideways share of the distance scales maxSteer: local (3, 0, 4) has reach 5, so maxSteer
  // 20 gives 20 × 3 / 5 = 12. At zero reach the wheels go straight instead of dividing by zero.
  const float steer = reach > 0.0f ? maxSteer * local.x / reach : 0.0f;
  if (WheelCollider* w = wheelFL.get()) w->steerAngle = steer;
  if (WheelCollider* w = wheelFR.get()) w->steerAngle = steer;
  if (reach <= distFrompath) {
    ++currentPathobj;
    if (static_cast<size_t>(currentPathobj) >= path.size()) currentPathobj = 0;
  }
}

void CarDriver::brakeAll(float torque) {
  for (const Ref<WheelCollider>* w : {&wheelFL, &wheelFR, &wheelRL, &wheelRR})
    if (WheelCollider* p = w->get()) p->brakeTorque = torque;
}

void CarDriver::Move() {
  const WheelCollider* sensor = wheelRL.get();
  v_ = sensor ? speedMeasure(sensor->radius, sensor->rpm()) : 0.0f;
  currentSpeed = v_;
  if (v_ <= topSpeed) {
    // Inside a sector the wheels keep their last motor torque, and brakes already applied are not
    // released here.
    if (inSector) return;
    const float drive = reversing ? -maxTorque : maxTorque;
    if (WheelCollider* w = wheelRL.get()) w->motorTorque = drive;
    if (WheelCollider* w = wheelRR.get()) w->motorTorque = drive;
    brakeAll(0.0f);
  } else {
    if (WheelCollider* w = wheelRL.get()) w->motorTorque = 0.0f;
    if (WheelCollider* w = wheelRR.get()) w->motorTorque = 0.0f;
  }
}

// Both drivers' centre and side rays react to the same tags.
bool CarDriver::reacts(const Object& hit) const {
  if (hit.compareTag(tags::Traffic) || hit.compareTag(tags::StopTraffic)) return true;
  return members_.seesPlayer && hit.compareTag(tags::Player);
}

void CarDriver::Sensors() {
  const Object& car = object();
  if (!world_) world_ = &PhysicsWorld::of(scene());
  PhysicsWorld& world = *world_;
  const Vec3 forward = car.forward();
  const Vec3 side = car.right() * frontSensorSideDist;
  Vec3 centre = car.position() + forward * frontSensorstartpoint;
  centre.y += sensorPlace;
  // The centre ray, then the two at the sides: short and side by side, they
  // share one search for what they could meet.
  const Vec3 origins[3] = {centre, centre + side, centre - side};
  RaycastHit hits[3];
  // Bit i of the result says whether ray i hit, and hits[i] is read only when that bit is set.
  const uint32_t found = world.raycasts(origins, 3, forward, sensorLength, hits);
  if ((found & 1u) && hits[0].object) {
    if (reacts(*hits[0].object)) brakeAll(decellerationSpeed);
    if (members_.hornAtPlayer && hits[0].object->compareTag(tags::Player)) hornAtPlayer();
  }
  for (int i = 1; i < 3; ++i)
    if ((found & (1u << i)) && hits[i].object && reacts(*hits[i].object))
      brakeAll(decellerationSpeed);
}

void CarDriver::SetTorque() {
  if (v_ <= topSpeed) {
    maxTorque = requiredmaxtorque;
  } else {
    maxTorque = 0.0f;
    // Runs after Sensors, so 200 replaces any brake torque the rays set this frame.
    brakeAll(200.0f);
  }
}

void CarDriver::onTriggerEnter(Object& other) {
  if (!other.compareTag(tags::Increase)) return;
  // Markers alternate: after onStart the first one gives 2000, the next 500, then 2000 again.
  requiredmaxtorque = Increase ? 500.0f : 2000.0f;
  Increase = !Increase;
}

void FollowScript::hornAtPlayer() {
  if (!HornPlayBool) return;
  if (AudioSource* source = object().get<AudioSource>()) source->playOneShot(HornSound, 1.0f);
  // The horn stays blocked for 10 seconds, so a train that remains in the ray does not restart it
  // every frame.
  schedule("HornPlayAgain", 10.0, &FollowScript::HornPlayAgain);
  HornPlayBool = false;
}

void FollowScript::HornPlayAgain() {
  HornPlayBool = true;
}

}  // namespace cl
