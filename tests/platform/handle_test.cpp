// Handles of objects and components: per scene, stale after their scene or
// themselves are gone, and safe while another scene is built on a loader
// thread (run under ThreadSanitizer by ./test).
#include "platform/handle.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/engine.h"

namespace cl {
namespace {

struct Tag : Component {
  int value = 0;
};

void buildTagged(Scene& s) {
  s.create("Tagged").add<Tag>().value = 1;
}

TEST(Handles, StaleHandlesResolveToNullAcrossSceneSwitches) {
  Engine engine;
  engine.scenes().setTable({{"a", buildTagged}, {"b", buildTagged}});
  engine.scenes().load(0);
  engine.frame();
  Object* first = engine.scene()->find("Tagged");
  Ref<Object> object(first);
  Ref<Tag> tag(first->get<Tag>());
  ASSERT_EQ(object.get(), first);
  ASSERT_EQ(tag->value, 1);
  // Each load makes a new scene in a new table; the old places get reused.
  for (int i = 0; i < 5; ++i) {
    engine.scenes().load(i % 2);
    engine.frame();
    EXPECT_FALSE(object);
    EXPECT_FALSE(tag);
    EXPECT_EQ(object, Ref<Object>(object));  // still equal to itself, just stale
    EXPECT_TRUE(Ref<Tag>(engine.scene()->find("Tagged")->get<Tag>()));
  }
}

TEST(Handles, TwoScenesAliveAtOnceNeverShareAHandle) {
  Engine engine;
  auto a = std::make_unique<Scene>(engine, "a");
  auto b = std::make_unique<Scene>(engine, "b");
  const size_t live = handles::liveCount();
  Object& inA = a->create("Same");
  Object& inB = b->create("Same");
  EXPECT_NE(inA.handleScene(), inB.handleScene());
  // The first slot of each table: same index and generation, other scene.
  EXPECT_EQ(inA.handleIndex(), inB.handleIndex());
  Ref<Object> refA(inA), refB(inB);
  EXPECT_FALSE(refA == refB);
  EXPECT_EQ(refA.get(), &inA);
  EXPECT_EQ(refB.get(), &inB);
  EXPECT_EQ(handles::liveCount(), live + 2);
  a.reset();
  EXPECT_FALSE(refA);
  EXPECT_EQ(refB.get(), &inB);
  EXPECT_EQ(handles::liveCount(), live + 1);
}

TEST(Handles, AComponentHasAHandleOnceAttached) {
  Engine engine;
  Scene scene(engine);
  Tag loose;
  EXPECT_FALSE(Ref<Tag>(loose));
  EXPECT_EQ(loose.handleScene(), 0u);
  Tag& attached = scene.create("Holder").add<Tag>();
  EXPECT_EQ(attached.handleScene(), scene.handles().sceneId());
  EXPECT_EQ(Ref<Tag>(attached).get(), &attached);
  EXPECT_EQ(Ref<Component>(Ref<Tag>(attached)).get(), &attached);
}

TEST(Handles, ASlotReusedInTheSameSceneLeavesOldHandlesNull) {
  Engine engine;
  auto s = std::make_unique<Scene>(engine);
  Scene* scene = s.get();
  engine.scenes().setCurrent(std::move(s), 2);
  Object& gone = scene->create("Gone");
  Ref<Object> old(gone);
  const uint32_t index = gone.handleIndex();
  scene->destroy(gone);
  engine.frame();
  Object& next = scene->create("Next");
  EXPECT_EQ(next.handleIndex(), index);  // the freed slot, a newer generation
  EXPECT_FALSE(old);
  EXPECT_EQ(Ref<Object>(next).get(), &next);
}

// A loader thread builds a big scene while the main thread keeps running its
// own: every frame it resolves all its handles, destroys one object and makes
// another, so both tables change at the same time.
struct Piece : Component {
  int n = 0;
  void onFrame() override { ++n; }
};

void buildBig(Scene& s) {
  Object& root = s.create("Big");
  for (int i = 0; i < 10000; ++i) {
    Object& o = s.create("Piece", &root);
    o.add<Piece>();
    o.add<Tag>();
  }
}

void buildRunning(Scene& s) {
  for (int i = 0; i < 100; ++i) s.create("Running").add<Piece>();
}

TEST(Handles, BackgroundBuildWhileTheRunningSceneResolvesItsHandles) {
  Engine engine;
  engine.scenes().setTable({{"Running", buildRunning}, {"Big", buildBig}});
  engine.scenes().load(0);
  engine.frame();
  Scene* running = engine.scene();
  std::vector<Ref<Piece>> refs;
  std::vector<Piece*> pointers;
  for (Object* root : running->roots()) {
    pointers.push_back(root->get<Piece>());
    refs.emplace_back(pointers.back());
  }
  std::vector<Ref<Object>> stale(16);  // the last few destroyed
  const BackgroundLoad& load = engine.scenes().loadInBackground(1);
  int frames = 0;
  while (!load.done() && frames < 100000) {
    for (size_t i = 0; i < refs.size(); ++i) ASSERT_EQ(refs[i].get(), pointers[i]);
    for (const Ref<Object>& r : stale) ASSERT_FALSE(r);
    Object& churn = running->create("Churn");
    churn.add<Tag>();
    stale[frames % stale.size()] = Ref<Object>(churn);
    running->destroy(churn);
    engine.frame();
    ++frames;
    if (!load.done()) std::this_thread::yield();
  }
  ASSERT_TRUE(load.done());
  for (const Ref<Piece>& r : refs) EXPECT_FALSE(r);
  Object* big = engine.scene()->find("Big");
  ASSERT_NE(big, nullptr);
  EXPECT_EQ(big->children().size(), 10000u);
  EXPECT_EQ(Ref<Tag>(big->children().back()->get<Tag>()).get(), big->children().back()->get<Tag>());
}

}  // namespace
}  // namespace cl
