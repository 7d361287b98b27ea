// A road car as the levels build it: body, four simulated wheels with their
// visible wheels, two anti-roll bars, a horn or crash sound and its driver.
// The car values are chosen here once (see docs/traffic.md).
#pragma once

#include <string>

#include "platform/rendering.h"
#include "platform/scene.h"
#include "traffic/car_driver.h"

namespace cl::content {

// The values every level car shares.
struct CarValues {
  static constexpr float mass = 1200;          // kg
  static constexpr float wheelRadius = 0.35f;  // units
  static constexpr float suspension = 0.3f;    // units of travel
  static constexpr float topSpeed = 14;        // speed measure: about 8.1 units/s
  static constexpr float brake = 1500;         // decellerationSpeed, per wheel
  static constexpr float reach = 7;            // distFrompath
  static constexpr float steer = 30;           // maxSteer, degrees
  static constexpr float sensorPlace = 0.6f;
  static constexpr float sensorLength = 6;
  static constexpr float sensorStart = 2.3f;  // just ahead of the bumper
  static constexpr float sensorSide = 0.8f;
};

// Builds a car at a world pose under `parent`, its driver of type D taking
// the route under `route`. The driver is enabled unless `enabled` is false.
template <class D>
D& buildRoadCar(Scene& scene, Object* parent, const std::string& name, const Vec3& at,
                const Quat& facing, const char* tag, const Color& paint, Object* route,
                bool enabled);

}  // namespace cl::content
