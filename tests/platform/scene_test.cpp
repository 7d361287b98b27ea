#include "platform/scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/engine.h"

namespace cl {
namespace {

std::vector<std::string> journal;

class Probe : public Component {
 public:
  explicit Probe(std::string n) : name(std::move(n)) {}
  std::string name;
  void onCreate() override { journal.push_back(name + ":create"); }
  void onEnable() override { journal.push_back(name + ":enable"); }
  void onStart() override { journal.push_back(name + ":start"); }
  void onPhysicsStep() override { journal.push_back(name + ":physics"); }
  void onFrame() override { journal.push_back(name + ":frame"); }
  void onLateFrame() override { journal.push_back(name + ":late"); }
  void onDisable() override { journal.push_back(name + ":disable"); }
  void onDestroy() override { journal.push_back(name + ":destroy"); }
  void onTriggerEnter(Object& o) override { journal.push_back(name + ":enter " + o.tag()); }
  void onCollisionBegin(const Collision&) override { journal.push_back(name + ":collision"); }
  void act() { journal.push_back(name + ":action"); }
};

// Stands in for the physics world: records its step and delivers one event.
class FakeWorld : public SceneSystem {
 public:
  Object* target = nullptr;
  Object* other = nullptr;
  void physicsStep(float) override { journal.push_back("world:step"); }
  void deliverPhysicsEvents() override {
    journal.push_back("world:events");
    for (auto& c : target->components())
      if (c->isActiveAndEnabled()) c->onTriggerEnter(*other);
  }
};

struct SceneFixture : ::testing::Test {
  Engine engine;
  Scene* scene = nullptr;
  void SetUp() override {
    journal.clear();
    auto s = std::make_unique<Scene>(engine);
    scene = s.get();
    engine.scenes().setCurrent(std::move(s), 2);
  }
};

TEST_F(SceneFixture, FrameRunsItsPhasesInTheDocumentedOrder) {
  Object& a = scene->create("A");
  Object& zone = scene->create("Zone");
  zone.setTag("StopPoint");
  auto& probe = a.add<Probe>("a");
  auto& world = scene->addSystem<FakeWorld>();
  world.target = &a;
  world.other = &zone;
  probe.schedule("Act", 0.0, &Probe::act);
  journal.clear();
  // 0.02 s of frame: exactly one physics step.
  engine.frame(0.02f);
  std::vector<std::string> expected = {
      "a:start",           "a:physics", "world:step", "world:events",
      "a:enter StopPoint", "a:frame",   "a:action",   "a:late"};
  EXPECT_EQ(journal, expected);
}

TEST_F(SceneFixture, CreationWaitsUntilShownInHierarchyEnabledOrNot) {
  Object& parent = scene->create("Parent");
  parent.hide();
  Object& child = scene->create("Child", &parent);
  auto& enabled = child.add<Probe>("on");
  auto& disabled = child.add<Probe>("off");
  disabled.setEnabled(false);
  engine.frame();
  EXPECT_TRUE(journal.empty());  // hidden parent: nothing created

  parent.show();
  EXPECT_EQ(journal, (std::vector<std::string>{"on:create", "on:enable", "off:create"}));
  journal.clear();
  engine.frame(0.0f);  // no time passes: no physics step
  EXPECT_EQ(journal, (std::vector<std::string>{"on:start", "on:frame", "on:late"}));

  // First activation of the disabled one comes when it is enabled, once.
  journal.clear();
  disabled.setEnabled(true);
  engine.frame(0.0f);
  disabled.setEnabled(false);
  disabled.setEnabled(true);
  engine.frame(0.0f);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "off:start"), 1);
  EXPECT_TRUE(enabled.isActiveAndEnabled());
}

TEST_F(SceneFixture, HidingAndShowingCallsDisableAndEnableOfEnabledComponents) {
  Object& parent = scene->create("Parent");
  Object& child = scene->create("Child", &parent);
  child.add<Probe>("c");
  auto& off = child.add<Probe>("off");
  off.setEnabled(false);
  engine.frame(0.01f);
  journal.clear();
  parent.hide();
  EXPECT_FALSE(child.shownInHierarchy());
  EXPECT_TRUE(child.shownSelf());
  engine.frame(0.02f);  // hidden: no hooks at all
  parent.show();
  EXPECT_EQ(journal, (std::vector<std::string>{"c:disable", "c:enable"}));
}

TEST_F(SceneFixture, HooksRunInCreationOrder) {
  Object& late = scene->create("Late");
  late.hide();
  late.add<Probe>("late");
  Object& early = scene->create("Early");
  early.add<Probe>("early");
  engine.frame(0.0f);
  late.show();
  journal.clear();
  engine.frame(0.0f);
  EXPECT_EQ(journal, (std::vector<std::string>{"late:start", "early:frame", "late:frame",
                                               "early:late", "late:late"}));
}

TEST_F(SceneFixture, PathLookUpFindsShownObjectsOnly) {
  Object& canvas = scene->create("Canvas");
  Object& panel = scene->create("PanelRaceBtnsPanel", &canvas);
  Object& rank = scene->create("RankShow", &panel);
  EXPECT_EQ(scene->find("Canvas/PanelRaceBtnsPanel/RankShow"), &rank);
  panel.hide();
  EXPECT_EQ(scene->find("Canvas/PanelRaceBtnsPanel/RankShow"), nullptr);
  EXPECT_EQ(scene->find("Canvas/PanelRaceBtnsPanel"), nullptr);
  panel.show();
  rank.hide();
  EXPECT_EQ(scene->find("Canvas/PanelRaceBtnsPanel/RankShow"), nullptr);
  EXPECT_EQ(scene->find("Canvas/Nothing"), nullptr);
  EXPECT_EQ(panel.find("RankShow"), nullptr);
}

TEST_F(SceneFixture, DestructionTakesEffectAtEndOfFrameAndHandlesGoNull) {
  Object& doomed = scene->create("Doomed");
  Object& kid = scene->create("Kid", &doomed);
  auto& probe = kid.add<Probe>("kid");
  Ref<Object> ref(&doomed), kidRef(&kid);
  Ref<Probe> probeRef(&probe);
  engine.frame(0.01f);
  const size_t live = handles::liveCount();
  scene->destroy(doomed);
  EXPECT_TRUE(ref);  // still there until the frame ends
  engine.frame(0.01f);
  EXPECT_FALSE(ref);
  EXPECT_EQ(handles::liveCount(), live - 3);  // two objects and a component released
  EXPECT_FALSE(kidRef);
  EXPECT_FALSE(probeRef);
  EXPECT_EQ(journal.back(), "kid:destroy");
  EXPECT_EQ(scene->objectCount(), 0u);
}

TEST_F(SceneFixture, DestroyedBeforeItsFirstActivation) {
  Object& o = scene->create("Short-lived");
  o.add<Probe>("brief");
  scene->destroy(o);
  scene->destroyPending();  // before any phase has started it
  engine.frame(0.0f);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "brief:start"), 0);
  EXPECT_EQ(journal.back(), "brief:destroy");
}

TEST_F(SceneFixture, DelayedDestructionAndTemplateCopies) {
  ObjectTemplate sparks{"Sparks", "Effect", [](Object& o) { o.add<Probe>("spark"); }};
  Object& copy = scene->spawn(sparks, {1, 2, 3}, Quat::fromEuler(0, 90, 0));
  EXPECT_EQ(copy.tag(), "Effect");
  EXPECT_EQ(copy.position(), Vec3(1, 2, 3));
  EXPECT_EQ(journal.front(), "spark:create");
  Ref<Object> ref(&copy);
  scene->destroy(copy, 0.45);
  engine.runFor(0.43);
  EXPECT_TRUE(ref);
  engine.runFor(0.05);
  EXPECT_FALSE(ref);
}

TEST_F(SceneFixture, DetachKeepsTheWorldPose) {
  Object& train = scene->create("Train");
  train.setPosition({10, 0, 5});
  train.setRotation(Quat::fromEuler(0, 90, 0));
  train.setLocalScale({2, 2, 2});
  Object& wreck = scene->create("Wreck", &train);
  wreck.setLocalPosition({0, 1, 3});
  Vec3 before = wreck.position();
  Quat rot = wreck.rotation();
  wreck.detach();
  EXPECT_EQ(wreck.parent(), nullptr);
  EXPECT_NEAR(distance(wreck.position(), before), 0.0f, 1e-4f);
  EXPECT_LT(angleBetween(wreck.rotation(), rot), 1e-2f);
  EXPECT_NEAR(wreck.lossyScale().x, 2.0f, 1e-5f);
  train.setPosition({0, 0, 0});
  EXPECT_NEAR(distance(wreck.position(), before), 0.0f, 1e-4f);  // no longer follows
}

struct Counter : Component {
  static inline int survivors = 0;  // class-wide: survives a scene load
  int own = 0;
};

TEST_F(SceneFixture, ClassWideValuesSurviveASceneLoadOthersDoNot) {
  engine.scenes().setTable({{"a", [](Scene& s) { s.create("X").add<Counter>(); }},
                            {"b", [](Scene& s) { s.create("Y").add<Counter>(); }}});
  engine.scenes().load(0);
  engine.frame();
  Counter* c = engine.scene()->find("X")->get<Counter>();
  Ref<Counter> ref(c);
  c->own = 5;
  Counter::survivors = 7;
  engine.scenes().load(1);
  engine.frame();
  EXPECT_FALSE(ref);
  EXPECT_EQ(engine.scene()->find("Y")->get<Counter>()->own, 0);
  EXPECT_EQ(Counter::survivors, 7);
}

}  // namespace
}  // namespace cl
