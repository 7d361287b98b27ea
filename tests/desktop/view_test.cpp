// The camera's view and projection and the draw list, without a window.
#if CL_HAVE_DESKTOP

#include "app/desktop/view.h"

#include <gtest/gtest.h>

#include "platform/engine.h"

namespace cl::desktop {
namespace {

// Near and far planes map to z -1 and +1, the OpenGL clip range, while view space is left-handed
// with +Z ahead. Every expected value below follows from that convention.
TEST(Projection, LeftHandedViewSpaceToClipSpace) {
  Mat4 p = perspective(60, 16.0f / 9.0f, 0.5f, 100);
  Vec3 ahead = p.project({0, 0, 10});
  EXPECT_NEAR(ahead.x, 0, 1e-5f);
  EXPECT_NEAR(ahead.y, 0, 1e-5f);
  EXPECT_NEAR(p.project({0, 0, 0.5f}).z, -1, 1e-4f);
  EXPECT_NEAR(p.project({0, 0, 100}).z, 1, 1e-4f);
  EXPECT_GT(p.project({1, 0, 10}).x, 0);  // right is right
  EXPECT_GT(p.project({0, 1, 10}).y, 0);  // up is up
  // The top of the 60-degree view at distance 10 is tan(30) * 10 up.
  EXPECT_NEAR(p.project({0, std::tan(30 * kDegToRad) * 10, 10}).y, 1, 1e-4f);

  // The arguments give a half height of 5, an aspect of 2 and depths from 1 to 11. The half width
  // is 5 * 2 = 10, so {10, 5} is the top right corner and lands on (1, 1).
  Mat4 o = orthographic(5, 2, 1, 11);
  EXPECT_NEAR(o.project({10, 5, 6}).x, 1, 1e-5f);
  EXPECT_NEAR(o.project({10, 5, 6}).y, 1, 1e-5f);
  EXPECT_NEAR(o.project({0, 0, 1}).z, -1, 1e-5f);
}

TEST(Projection, ViewOfATurnedCamera) {
  // Heading 90: the camera looks along +X, its right is -Z.
  Mat4 v = viewMatrix({10, 2, 0}, Quat::fromEuler(0, 90, 0));
  // The point is 20 - 10 = 10 units along the view direction, so it comes out as pure depth. The
  // one at z -3 is 3 units to the camera's right.
  Vec3 p = v.project({20, 2, 0});
  EXPECT_NEAR(p.x, 0, 1e-4f);
  EXPECT_NEAR(p.y, 0, 1e-4f);
  EXPECT_NEAR(p.z, 10, 1e-4f);
  EXPECT_NEAR(v.project({10, 2, -3}).x, 3, 1e-4f);
}

struct World {
  Engine engine;
  Scene* scene;
  World() {
    auto s = std::make_unique<Scene>(engine, "view", 2);
    // The raw pointer is taken before the move. The engine then owns the scene, and the pointer
    // stays valid because only ownership changes hands.
    scene = s.get();
    engine.scenes().setCurrent(std::move(s), 2);
  }
  Camera& camera(Vec3 at, int depth) {
    Object& o = scene->create("Cam");
    o.setPosition(at);
    Camera& c = o.add<Camera>();
    c.depth = depth;
    return c;
  }
};

TEST(ChooseView, TheShownCameraOfHighestDepth) {
  World w;
  w.camera({0, 0, 0}, 1);
  Camera& high = w.camera({0, 5, 0}, 3);
  // Both rejected cameras have a greater depth than the expected one, so depth alone would pick
  // them. Being hidden or disabled has to rule them out first.
  Camera& hidden = w.camera({0, 9, 0}, 7);
  hidden.object().hide();
  Camera& off = w.camera({0, 8, 0}, 9);
  off.setEnabled(false);
  ViewSetup v = chooseView(*w.scene, 1.5f);
  EXPECT_EQ(v.camera, &high);
  EXPECT_EQ(v.eye, (Vec3{0, 5, 0}));
}

TEST(ChooseView, WithoutACameraLooksAtThePlayerFromBehind) {
  World w;
  Object& player = w.scene->create("Train");
  player.setTag("Player");
  player.setPosition({100, 0, 50});
  player.setRotation(Quat::fromEuler(0, 90, 0));  // driving along +X
  ViewSetup v = chooseView(*w.scene, 16.0f / 9.0f);
  EXPECT_EQ(v.camera, nullptr);
  EXPECT_LT(v.eye.x, 100);  // behind it
  EXPECT_GT(v.eye.y, 0);    // above it
  Vec3 seen = v.viewProjection.project(player.position());
  EXPECT_LT(std::fabs(seen.x), 0.2f);
  EXPECT_LT(std::fabs(seen.y), 0.5f);
  // Between -1 and 1 the player lies between the near and far planes, so it is really in view and
  // not behind the eye.
  EXPECT_GT(seen.z, -1);
  EXPECT_LT(seen.z, 1);
}

TEST(DrawList, ShownRenderersWithTheirWorldPoseAndSize) {
  World w;
  Object& parent = w.scene->create("Piece");
  parent.setPosition({10, 0, 0});
  parent.setRotation(Quat::fromEuler(0, 90, 0));
  parent.setLocalScale({2, 2, 2});
  Object& sleeper = w.scene->create("Sleeper", &parent);
  sleeper.setLocalPosition({0, 0, 1});
  Renderer& r = sleeper.add<Renderer>();
  r.size = {3, 0.5f, 1};
  r.material.color = {0.5f, 0.3f, 0.1f, 1};
  Object& glass = w.scene->create("Glass");
  Renderer& g = glass.add<Renderer>();
  g.shape = Shape::Sphere;
  // An alpha below 1 is what should send this sphere to the transparent lists, while the sleeper's
  // alpha of 1 keeps it opaque.
  g.material.color = {1, 1, 1, 0.5f};
  Object& gone = w.scene->create("Hidden");
  gone.add<Renderer>();
  gone.hide();
  Object& off = w.scene->create("Off");
  // Here the object stays shown and just its renderer is disabled, the other way to be left out
  // besides hiding the object.
  off.add<Renderer>().setEnabled(false);

  DrawList list;
  collectDrawList(*w.scene, list);
  // ASSERT ends the test on a wrong count, because the code below indexes into the lists.
  ASSERT_EQ(list.size(), 2u);
  ASSERT_EQ(list.opaque[shapeSlot(Shape::Box)].size(), 1u);
  ASSERT_EQ(list.transparent[shapeSlot(Shape::Sphere)].size(), 1u);
  const Instance& i = list.opaque[0][0];
  Mat4 m;
  std::copy(i.model, i.model + 16, m.m);
  // The sleeper sits 2 units along the parent's forward (+X), and its local
  // +X half size (3 * 2 / 2 = 3) points along world -Z.
  Vec3 centre = m.project({0, 0, 0});
  EXPECT_NEAR(centre.x, 12, 1e-4f);
  EXPECT_NEAR(centre.z, 0, 1e-4f);
  Vec3 end = m.project({0.5f, 0, 0});
  EXPECT_NEAR(end.x, 12, 1e-4f);
  EXPECT_NEAR(end.z, -3, 1e-4f);
  // The model matrix scales a unit shape reaching from -0.5 to 0.5. Half the height is 0.5 * 2 / 2
  // = 0.5, and the heading leaves y alone.
  EXPECT_NEAR(m.project({0, 0.5f, 0}).y, 0.5f, 1e-4f);
  EXPECT_FLOAT_EQ(i.color[0], 0.5f);
}

}  // namespace
}  // namespace cl::desktop

#endif
