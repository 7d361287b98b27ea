// The scene's marker pass: route markers with a volume of their own count
// the walkers of their family on as a trigger collider of that size would,
// at the same physics step, once per entry, and only while shown.
#include "passengers/waypoint_markers.h"

#include <gtest/gtest.h>

#include <memory>

#include "passengers/boarding_walker.h"
#include "platform/engine.h"
#include "platform/physics.h"

namespace cl {
namespace {

struct Markers : ::testing::Test {
  Engine engine;
  Scene* scene = nullptr;

  void SetUp() override {
    auto owned = std::make_unique<Scene>(engine);
    scene = owned.get();
    engine.scenes().setCurrent(std::move(owned), 2);
  }
  // A walker that stands where it is put (no route points): its trigger
  // sphere on a kinematic body, as the level's walkers have.
  template <class W>
  W& walker(const Vec3& at, bool body = true) {
    Object& o = scene->create("Walker");
    o.setTag(W::familyTag());
    o.setPosition(at);
    if (body) {
      auto& b = o.add<Rigidbody>();
      b.isKinematic = true;
      b.useGravity = false;
    }
    auto& s = o.add<SphereCollider>();
    s.isTrigger = true;
    s.radius = 0.25f;
    s.center = {0, 0.9f, 0};
    return o.add<W>();
  }
  // A marker with a volume of its own, or (volume false) with a trigger
  // collider of the same size on its object.
  template <class M>
  Object& marker(const Vec3& at, bool volume = true) {
    Object& o = scene->create("Waypoint");
    o.setPosition(at);
    auto& m = o.add<M>();
    if (volume) {
      m.radius = 0.35f;
      m.center = {0, 0.9f, 0};
    } else {
      auto& s = o.add<SphereCollider>();
      s.isTrigger = true;
      s.radius = 0.35f;
      s.center = {0, 0.9f, 0};
    }
    return o;
  }
  // One physics step a frame: 50 frames of 1/50 s.
  void step(int n = 1) {
    for (int i = 0; i < n; ++i) engine.frame(1.0f / 50);
  }
};

TEST_F(Markers, AWalkerPassingThroughIsCountedOnceAndAgainOnReEntry) {
  auto& w = walker<Character1Enter>({-3, 0, 0});
  Object& me = w.object();
  marker<PassEnter1Waypoint>({0, 0, 0});
  step();
  ASSERT_EQ(w.counter, 1);
  for (float x = -3.0f; x <= 3.0f; x += 0.1f) {
    me.setPosition({x, 0, 0});
    step();
  }
  EXPECT_EQ(w.counter, 2);
  me.setPosition({0.2f, 0, 0});
  step();
  EXPECT_EQ(w.counter, 3);
}

TEST_F(Markers, OnlyTheMarkersFamilyWithABodyIsCounted) {
  auto& other = walker<Character2Enter>({0, 0, 0});
  auto& still = walker<Character1Enter>({0, 0, 0.1f}, false);
  marker<PassEnter1Waypoint>({0, 0, 0});
  step(3);
  EXPECT_EQ(other.counter, 1);
  EXPECT_EQ(still.counter, 1);
}

TEST_F(Markers, AHiddenMarkerCountsNothingAndCountsAtOnceWhenShownOnAWalker) {
  auto& w = walker<Character1Enter>({0, 0, 0});
  Object& m = marker<PassEnter1Waypoint>({0, 0, 0});
  m.hide();
  step(3);
  EXPECT_EQ(w.counter, 1);
  EXPECT_EQ(WaypointMarkers::of(*scene).markerCount(), 0u);
  m.show();
  step();
  EXPECT_EQ(w.counter, 2);
  step(3);
  EXPECT_EQ(w.counter, 2);
}

// A volume marker and a trigger collider marker side by side, each with a
// walker of its own family taking the same path past it: the counts come at
// the same steps, the grazing passes included.
TEST_F(Markers, AVolumeCountsAtTheStepsATriggerColliderOfItsSizeWould) {
  auto& a = walker<Character1Enter>({0, 0, 0});
  auto& b = walker<Character2Enter>({0, 0, 50});
  Object& ma = marker<PassEnter1Waypoint>({0, 0, 0}, false);
  Object& mb = marker<PassEnter2Waypoint>({0, 0, 50}, true);
  ma.setRotation(Quat::fromEuler(0, 30, 0));
  mb.setRotation(Quat::fromEuler(0, 30, 0));
  step();
  int checked = 0;
  for (float lateral : {0.0f, 0.3f, 0.59f, 0.5999f, 0.6f, 0.6001f, 0.61f})
    for (float x = -2.0f; x <= 2.0f; x += 0.0175f) {
      a.object().setPosition({x, 0, lateral});
      b.object().setPosition({x, 0, 50 + lateral});
      step();
      ASSERT_EQ(a.counter, b.counter) << "lateral " << lateral << " at " << x;
      ++checked;
    }
  EXPECT_GT(a.counter, 5);
  EXPECT_GT(checked, 1000);
}

// The same on coaches far from the origin, turned, standing and creeping:
// the markers unturned on the coach, the walkers riding in it and passing
// the markers close to and just off the edge of their reach.
TEST_F(Markers, OnAMovingCoachAVolumeCountsAtTheStepsATriggerColliderWould) {
  Object& coachA = scene->create("CoachA");
  Object& coachB = scene->create("CoachB");
  const Quat turned = Quat::fromEuler(0, 57.3f, 0);
  auto place = [&](float along) {
    coachA.setPositionAndRotation({1520.25f + along, 3.5f, -812.125f}, turned);
    coachB.setPositionAndRotation({1520.25f + along, 3.5f, -712.125f}, turned);
  };
  place(0);
  auto& a = walker<Character1Enter>({0, 0, 0});
  auto& b = walker<Character2Enter>({0, 0, 0});
  Object& ma = marker<PassEnter1Waypoint>({0, 0, 0}, false);
  Object& mb = marker<PassEnter2Waypoint>({0, 0, 0}, true);
  for (Object* o : {&a.object(), &ma}) o->setParent(&coachA, false);
  for (Object* o : {&b.object(), &mb}) o->setParent(&coachB, false);
  for (Object* o : {&a.object(), &b.object(), &ma, &mb}) o->setLocalPosition({0, 0, 0});
  step();
  int checked = 0;
  float along = 0.0f;
  // Per step the coach stands or creeps along; the passes graze the reach.
  for (float speed : {0.0f, 0.05f})
    for (float lateral : {0.0f, 0.59f, 0.5999f, 0.6f, 0.6001f, 0.61f, 3.0f}) {
      // Away and back by jumps (no path swept) between the passes.
      for (Object* o : {&a.object(), &b.object()}) o->setLocalPosition({0, 0, 40});
      step();
      for (float x = -1.5f; x <= 1.5f; x += 0.25f) {
        along += speed;
        place(along);
        a.object().setLocalPosition({x, 0, lateral});
        b.object().setLocalPosition({x, 0, lateral});
        for (int i = 0; i < 3; ++i) {
          step();
          ASSERT_EQ(a.counter, b.counter)
              << "speed " << speed << " lateral " << lateral << " at " << x;
          ++checked;
        }
      }
    }
  EXPECT_GT(a.counter, 5);
  EXPECT_GT(checked, 500);
}

}  // namespace
}  // namespace cl
