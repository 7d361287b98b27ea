// Small road scenes for the traffic tests, built in code.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/engine.h"
#include "platform/physics.h"
#include "traffic/car_driver.h"

namespace cl::testing {

// A live level scene (index 2) on a flat road box.
struct RoadScene : ::testing::Test {
  Engine engine;
  Scene* scene = nullptr;

  RoadScene() {
    auto s = std::make_unique<Scene>(engine);
    scene = s.get();
    PhysicsWorld::createGroundBox(*scene, {0, -0.5f, 0}, {400, 1, 400}, "Road");
    owned = std::move(s);
  }
  void begin() { engine.scenes().setCurrent(std::move(owned), 2); }
  double now() const { return engine.clock().gameTime; }
  void runUntil(double t) {
    while (engine.clock().gameTime + 1e-9 < t) engine.frame();
  }
  Object& point(const std::string& name, const Vec3& at, Object* parent = nullptr) {
    Object& o = scene->create(name, parent);
    o.setPosition(at);
    return o;
  }
  // A static solid box with a tag, e.g. something in front of a car.
  Object& block(const char* tag, const Vec3& at, const Vec3& size = {4, 3, 1}) {
    Object& o = PhysicsWorld::createGroundBox(*scene, at, size, std::string("Block ") + tag);
    o.setTag(tag);
    return o;
  }

  std::unique_ptr<Scene> owned;
};

// A 1200 kg car of the level's kind: body box, four wheels of radius 0.35
// and the driver of type D, facing +Z at `at`.
template <class D>
struct TestCar {
  Object* body = nullptr;
  Rigidbody* rb = nullptr;
  D* driver = nullptr;
  WheelCollider* wheels[4] = {};  // FL, FR, RL, RR
};

template <class D>
TestCar<D> makeCar(Scene& scene, const Vec3& at, Object* route = nullptr) {
  TestCar<D> c;
  Object& body = scene.create("Car");
  c.body = &body;
  body.setTag("Traffic");
  body.setPosition(at);
  c.rb = &body.add<Rigidbody>();
  c.rb->mass = 1200;
  auto& box = body.add<BoxCollider>();
  box.size = {1.8f, 1.0f, 4.2f};
  box.center = {0, 0.95f, 0};
  body.add<AudioSource>();
  const char* names[4] = {"FL", "FR", "RL", "RR"};
  const Vec3 mounts[4] = {
      {-0.8f, 0.5f, 1.4f}, {0.8f, 0.5f, 1.4f}, {-0.8f, 0.5f, -1.4f}, {0.8f, 0.5f, -1.4f}};
  for (int i = 0; i < 4; ++i) {
    Object& w = scene.create(names[i], &body);
    w.setLocalPosition(mounts[i]);
    auto& wc = w.add<WheelCollider>();
    wc.radius = 0.35f;
    wc.suspensionDistance = 0.3f;
    c.wheels[i] = &wc;
  }
  c.driver = &body.add<D>();
  D& d = *c.driver;
  d.wheelFL = c.wheels[0];
  d.wheelFR = c.wheels[1];
  d.wheelRL = c.wheels[2];
  d.wheelRR = c.wheels[3];
  d.PathGroup = route;
  d.distFrompath = 4;
  d.topSpeed = 14;
  d.decellerationSpeed = 1500;
  d.sensorPlace = 0.6f;
  d.sensorLength = 6;
  d.frontSensorstartpoint = 2.3f;
  d.centerOfmass = {0, 0.4f, 0};
  return c;
}

}  // namespace cl::testing
