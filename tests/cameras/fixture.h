// A small level scene of its own engine for the camera components.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/engine.h"
#include "platform/rendering.h"

namespace cl::testing {

struct CameraScene : ::testing::Test {
  Engine engine;
  Scene* scene = nullptr;

  explicit CameraScene(int sceneIndex = 2) {
    auto s = std::make_unique<Scene>(engine, "cameras", sceneIndex);
    scene = s.get();
    engine.scenes().setCurrent(std::move(s), sceneIndex);
  }
  double now() const { return engine.clock().gameTime; }
  void runUntil(double t) {
    while (engine.clock().gameTime + 1e-9 < t) engine.frame();
  }
  Object& object(const char* name, bool shown = true, Object* parent = nullptr) {
    Object& o = scene->create(name, parent);
    o.setShown(shown);
    return o;
  }
  // Two fingers at a and b, moved by da and db in the next frame.
  void pinch(Vec2 a, Vec2 b, Vec2 da, Vec2 db) {
    Input& in = engine.input();
    in.touchDown(0, a);
    in.touchDown(1, b);
    engine.frame();
    in.touchMove(0, {a.x + da.x, a.y + da.y});
    in.touchMove(1, {b.x + db.x, b.y + db.y});
    engine.frame();
    in.touchUp(0);
    in.touchUp(1);
    engine.frame();
  }
};

}  // namespace cl::testing
