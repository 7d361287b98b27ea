/*
 * Assembles a car as a tree of objects: body and collision box, painted parts, four wheel
 * colliders with separate visible wheels, two anti-roll bars and last the driver. The wheels must
 * exist before the bars and the driver, which are handed pointers to them. The template's body is
 * in this source file, so other sources can use just the driver types instantiated at its end.
 */
#include "content/road_car.h"

#include "content/build_kit.h"
#include "platform/audio.h"
#include "platform/physics.h"
#include "traffic/ai_wheel_script.h"
#include "traffic/anti_roll_bar.h"

namespace cl::content {

template <class D>
D& buildRoadCar(Scene& scene, Object* parent, const std::string& name, const Vec3& at,
                const Quat& facing, const char* tag, const Color& paint, Object* route,
                bool enabled) {
  using V = CarValues;
  Object& car = scene.create(name, parent);
  car.setTag(tag);
  car.setPosition(at);
  car.setRotation(facing);
  auto& body = car.add<Rigidbody>();
  body.mass = V::mass;
  auto& box = car.add<BoxCollider>();
  box.size = {1.8f, 1.0f, 4.2f};
  box.center = {0, 0.95f, 0};
  car.add<AudioSource>().spatial = true;
  part(scene, &car, "Body", Shape::Box, {0, 0.85f, 0}, {1.8f, 0.7f, 4.2f}, paint, "car");
  part(scene, &car, "Cabin", Shape::Box, {0, 1.45f, -0.3f}, {1.6f, 0.55f, 2.2f},
       {0.15f, 0.2f, 0.3f, 1}, "glass");

  // The order front left, front right, rear left, rear right is relied on below, by the bars and
  // by the driver's wheel fields. Left is negative x and front is positive z.
  const char* names[4] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
  const Vec3 mounts[4] = {
      {-0.8f, 0.5f, 1.4f}, {0.8f, 0.5f, 1.4f}, {-0.8f, 0.5f, -1.4f}, {0.8f, 0.5f, -1.4f}};
  WheelCollider* wheels[4] = {};
  for (int i = 0; i < 4; ++i) {
    Object& w = scene.create(names[i], &car);
    w.setLocalPosition(mounts[i]);
    auto& wc = w.add<WheelCollider>();
    wc.radius = V::wheelRadius;
    wc.suspensionDistance = V::suspension;
    wheels[i] = &wc;
    // The visible wheel hangs where the wheel rests; its shape lies on its
    // side in a child, so that the wheel's own angles stay upright.
    Object& visual = scene.create("Visual", &car);
    // The mount at 0.5 less half of the 0.3 travel puts the wheel's centre at 0.35, which equals
    // wheelRadius, so the tyre's lowest point is level with the car's origin.
    visual.setLocalPosition(mounts[i] - Vec3{0, V::suspension * 0.5f, 0});
    visual.add<AIWheelScript>().mywheelCollider = &wc;
    part(scene, &visual, "Tyre", Shape::Cylinder, {}, {0.7f, 0.25f, 0.7f}, {0.08f, 0.08f, 0.08f, 1},
         "tyre")
        .setLocalRotation(Quat::fromEuler(0, 0, 90));
  }
  // Axle 0 joins wheels 0 and 1, axle 1 joins wheels 2 and 3.
  for (int axle = 0; axle < 2; ++axle) {
    auto& bar = car.add<AntiRollBar>();
    bar.WheelL = wheels[axle * 2];
    bar.WheelR = wheels[axle * 2 + 1];
  }

  D& d = car.add<D>();
  d.PathGroup = route;
  d.distFrompath = V::reach;
  d.maxSteer = V::steer;
  d.topSpeed = V::topSpeed;
  d.decellerationSpeed = V::brake;
  d.sensorPlace = V::sensorPlace;
  d.sensorLength = V::sensorLength;
  d.frontSensorstartpoint = V::sensorStart;
  d.frontSensorSideDist = V::sensorSide;
  d.wheelFL = wheels[0];
  d.wheelFR = wheels[1];
  d.wheelRL = wheels[2];
  d.wheelRR = wheels[3];
  d.centerOfmass = {0, 0.4f, 0};
  // Comes after the fields are filled, so the driver has its route and wheels by the time it is
  // switched on or off.
  d.setEnabled(enabled);
  return d;
}

// A new driver type needs its own line here, or its callers won't link, and it must have the
// fields set above.
template FollowScript& buildRoadCar<FollowScript>(Scene&, Object*, const std::string&, const Vec3&,
                                                  const Quat&, const char*, const Color&, Object*,
                                                  bool);
template AICarScript& buildRoadCar<AICarScript>(Scene&, Object*, const std::string&, const Vec3&,
                                                const Quat&, const char*, const Color&, Object*,
                                                bool);

}  // namespace cl::content
