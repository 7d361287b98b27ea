/*
 * Drives a real engine and scene through frames and checks what comes out: the order of component
 * hooks, path lookups, handle release, kept world poses and the lists hooks are dispatched from.
 * Hook order is observed through one global journal, which probe components and a fake physics
 * system append to as they are called. The fixture empties that journal and installs a new scene
 * before each test. Tests then build objects, often clear the journal again to drop the setup
 * entries, advance time and compare the result. Pose tests work differently: they recompute the
 * pose from local values and demand exact equality.
 */
#include "platform/scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/engine.h"

namespace cl {
namespace {

// Entries have the form "name:hook" and land in call order, so comparing the whole vector checks
// both which hooks ran and in what sequence. Being global, it outlives a test and has to be
// emptied in SetUp.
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
  // The tag of the other object goes into the entry, so a test can also tell which object was
  // passed: "a:enter StopPoint".
  void onTriggerEnter(Object& o) override { journal.push_back(name + ":enter " + o.tag()); }
  void onCollisionBegin(const Collision&) override { journal.push_back(name + ":collision"); }
  // Not a hook but an ordinary method, there to be passed to schedule() so that a delayed action
  // leaves a trace of its own.
  void act() { journal.push_back(name + ":action"); }
};

// Stands in for the physics world: records its step and delivers one event.
class FakeWorld : public SceneSystem {
 public:
  // Both pointers are borrowed from the scene and must be set before a frame that delivers events,
  // since deliverPhysicsEvents dereferences them without a check.
  Object* target = nullptr;
  Object* other = nullptr;
  void physicsStep(float) override { journal.push_back("world:step"); }
  void deliverPhysicsEvents() override {
    journal.push_back("world:events");
    // Calls the hook directly on each active component of the target and does not consult
    // eventHooks(), so this fake tests the timing of delivery, not the filtering by hook.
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
    // The raw pointer is taken before the move because s is empty afterwards. Moving a unique_ptr
    // leaves the Scene at its address, so the pointer stays good for as long as the engine keeps
    // this scene.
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
  // With a delay of zero the action still waits for its phase: it is expected after onFrame and
  // before onLateFrame of the next frame, not at the call.
  probe.schedule("Act", 0.0, &Probe::act);
  // Adding the probe to a shown object has already logged its create and enable hooks. Clearing
  // leaves just what the frame itself produces.
  journal.clear();
  // 0.02 s of frame: exactly one physics step.
  engine.frame(0.02f);
  // Start comes before the first physics hook, component physics hooks come before the world
  // steps, and contact events follow that step. Only then do the per-frame hooks run.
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
  // The disabled component is created along with its neighbour but gets no enable. Creation
  // depends on the object being shown, enabling also on the component's own flag.
  EXPECT_EQ(journal, (std::vector<std::string>{"on:create", "on:enable", "off:create"}));
  journal.clear();
  engine.frame(0.0f);  // no time passes: no physics step
  // show() ran create and enable at once, but start is left to the next frame, where it precedes
  // the first frame hook.
  EXPECT_EQ(journal, (std::vector<std::string>{"on:start", "on:frame", "on:late"}));

  // First activation of the disabled one comes when it is enabled, once.
  journal.clear();
  disabled.setEnabled(true);
  engine.frame(0.0f);
  // The component is switched off and on again after it has started. A second frame must not start
  // it again, hence a count of exactly 1 over both frames.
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
  // Uses up the first start, so that the journal cleared next holds nothing but the effects of
  // hiding and showing.
  engine.frame(0.01f);
  journal.clear();
  parent.hide();
  EXPECT_FALSE(child.shownInHierarchy());
  // Hiding a parent changes shownInHierarchy() of the child but leaves the child's own flag alone,
  // which is what lets parent.show() bring it back.
  EXPECT_TRUE(child.shownSelf());
  engine.frame(0.02f);  // hidden: no hooks at all
  parent.show();
  // The component disabled by hand gets neither call, because its enabled state did not change
  // with the parent's visibility.
  EXPECT_EQ(journal, (std::vector<std::string>{"c:disable", "c:enable"}));
}

// The order that counts is that in which components were created, not objects. "Late" is made
// first but hidden, so its component is created at show(), after that of "Early", and its hooks
// run second. Only "late:start" appears because "early" started in the frame before.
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
  // The same rule holds for a lookup from the parent: the panel is shown here, but its child is
  // hidden and so is not found.
  EXPECT_EQ(panel.find("RankShow"), nullptr);
}

// Lookups are remembered until the hierarchy changes: every change that can
// change an answer must be seen.
TEST_F(SceneFixture, PathLookUpSeesEveryChangeOfTheHierarchy) {
  Object& canvas = scene->create("Canvas");
  Object& panel = scene->create("Panel", &canvas);
  Object& first = scene->create("Speed", &panel);
  const char* path = "Canvas/Panel/Speed";
  ASSERT_EQ(scene->find(path), &first);
  first.setName("Slow");
  EXPECT_EQ(scene->find(path), nullptr);
  EXPECT_EQ(scene->find("Canvas/Panel/Slow"), &first);
  first.setName("Speed");
  EXPECT_EQ(scene->find(path), &first);
  Object& second = scene->create("Speed", &panel);  // a namesake after it
  // With two matching siblings the earlier child wins. Adding the second must not change the
  // answer.
  EXPECT_EQ(scene->find(path), &first);
  first.hide();
  // A hidden namesake is passed over in favour of the next shown one, while findAny ignores
  // visibility and still gives the first.
  EXPECT_EQ(scene->find(path), &second);
  EXPECT_EQ(scene->findAny(path), &first);
  canvas.hide();
  EXPECT_EQ(scene->find(path), nullptr);
  EXPECT_EQ(scene->findAny(path), &first);
  canvas.show();
  first.show();
  EXPECT_EQ(scene->find(path), &first);
  Object& elsewhere = scene->create("Elsewhere");
  first.setParent(&elsewhere);
  // Moving the first one away has to affect two paths: the old one falls to the second namesake,
  // the new one under "Elsewhere" starts to match.
  EXPECT_EQ(scene->find(path), &second);
  EXPECT_EQ(scene->find("Elsewhere/Speed"), &first);
  scene->destroy(second);
  EXPECT_EQ(scene->find(path), nullptr);  // about to go: no longer found
  engine.frame();
  EXPECT_EQ(scene->find(path), nullptr);
  Object& third = scene->create("Speed", &panel);
  EXPECT_EQ(scene->find(path), &third);
  // Paths longer than the remembered ones, and many different ones.
  std::string deep = "Canvas";
  Object* at = &canvas;
  for (int i = 0; i < 12; ++i) {
    // Each level becomes the parent of the next, so the path grows to 13 names, from "Canvas" down
    // to "Level11".
    at = &scene->create("Level" + std::to_string(i), at);
    deep += "/Level" + std::to_string(i);
  }
  // The second round asks the same questions after 40 different failed lookups and the others have
  // gone by, so an answer that was remembered, dropped or displaced must come out the same.
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(scene->find(deep), at);
    for (int i = 0; i < 40; ++i)
      EXPECT_EQ(scene->find("Canvas/Nothing" + std::to_string(i)), nullptr);
    EXPECT_EQ(scene->find(path), &third);
  }
}

TEST_F(SceneFixture, DestructionTakesEffectAtEndOfFrameAndHandlesGoNull) {
  Object& doomed = scene->create("Doomed");
  Object& kid = scene->create("Kid", &doomed);
  auto& probe = kid.add<Probe>("kid");
  Ref<Object> ref(&doomed), kidRef(&kid);
  Ref<Probe> probeRef(&probe);
  engine.frame(0.01f);
  // Counted once the objects, the component and the three refs exist, so the later difference of 3
  // is due to the destruction alone.
  const size_t live = handles::liveCount();
  scene->destroy(doomed);
  EXPECT_TRUE(ref);  // still there until the frame ends
  engine.frame(0.01f);
  EXPECT_FALSE(ref);
  EXPECT_EQ(handles::liveCount(), live - 3);  // two objects and a component released
  EXPECT_FALSE(kidRef);
  EXPECT_FALSE(probeRef);
  // The destroy hook is the component's last word: nothing may be logged after it.
  EXPECT_EQ(journal.back(), "kid:destroy");
  EXPECT_EQ(scene->objectCount(), 0u);
}

TEST_F(SceneFixture, DestroyedBeforeItsFirstActivation) {
  Object& o = scene->create("Short-lived");
  o.add<Probe>("brief");
  scene->destroy(o);
  // Carries out the waiting destruction directly, without a frame. The frame that follows must
  // find no leftover entry to start.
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
  // The create hook runs inside spawn(), as no frame has passed yet.
  EXPECT_EQ(journal.front(), "spark:create");
  Ref<Object> ref(&copy);
  // Measured from now: after 0.43 s the copy must still exist, and after 0.43 + 0.05 = 0.48 s,
  // past the 0.45 s, it must be gone.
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
  // The train's scale of 2 turns this local offset into (0, 2, 6) before it is rotated and added
  // to the train's position. Detaching has to put that result into the wreck's own local values,
  // along with the inherited rotation and scale.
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

// Pairs a static with a member to tell what belongs to the class from what belongs to one
// component of one scene.
struct Counter : Component {
  static inline int survivors = 0;  // class-wide: survives a scene load
  int own = 0;
};

TEST_F(SceneFixture, ClassWideValuesSurviveASceneLoadOthersDoNot) {
  engine.scenes().setTable({{"a", [](Scene& s) { s.create("X").add<Counter>(); }},
                            {"b", [](Scene& s) { s.create("Y").add<Counter>(); }}});
  engine.scenes().load(0);
  engine.frame();
  // Goes through engine.scene() because the load has replaced the fixture's scene; the member
  // pointer must not be used from here on.
  Counter* c = engine.scene()->find("X")->get<Counter>();
  Ref<Counter> ref(c);
  c->own = 5;
  Counter::survivors = 7;
  engine.scenes().load(1);
  engine.frame();
  EXPECT_FALSE(ref);
  // Scene "b" builds its own Counter, which starts from 0 rather than the 5 written to the old
  // one.
  EXPECT_EQ(engine.scene()->find("Y")->get<Counter>()->own, 0);
  EXPECT_EQ(Counter::survivors, 7);
}

// ------------------------------------------------------------ world poses

// The world pose composed up the chain on every call, as it always was: the
// kept pose must match it bit for bit.
struct Pose {
  Vec3 position;
  Quat rotation;
  Vec3 scale;
};
// Recurses to the root, whose local values are its world values, then applies scale, rotation and
// translation in that order on the way back. With an unrotated parent at (10, 0, 5) scaled by (2,
// 1, 0.5), a child at (1, 1, 1) lands at (12, 1, 5.5). The order of operations matters for more
// than the maths: floating-point results are compared exactly, so regrouping the terms could make
// the tests fail.
Pose composed(const Object& o) {
  if (!o.parent()) return {o.localPosition(), o.localRotation(), o.localScale()};
  Pose p = composed(*o.parent());
  return {p.position + p.rotation.rotate(o.localPosition().scaled(p.scale)),
          (p.rotation * o.localRotation()).normalized(), p.scale.scaled(o.localScale())};
}

struct TransformCase {
  // Becomes the suffix of the generated test name, so it must be unique in the table and made of
  // characters GoogleTest accepts, without spaces.
  const char* name;
  // A plain function pointer, so the lambdas in the table cannot capture; they reach the objects
  // through the four parameters alone.
  void (*change)(Object& top, Object& middle, Object& leaf, Object& other);
};

class KeptTransform : public SceneFixture, public ::testing::WithParamInterface<TransformCase> {};

TEST_P(KeptTransform, MatchesTheComposedPoseAfterTheChange) {
  Object& top = scene->create("Top");
  Object& middle = scene->create("Middle", &top);
  Object& leaf = scene->create("Leaf", &middle);
  Object& other = scene->create("Other");
  top.setLocalPosition({10, 0, 5});
  top.setLocalRotation(Quat::fromEuler(0, 30, 0));
  middle.setLocalPosition({0, 2, 1});
  // A scale that differs per axis shows up a mix-up in the order of scaling and rotating, which a
  // uniform scale would hide.
  middle.setLocalScale({2, 1, 0.5f});
  leaf.setLocalPosition({1, 1, 1});
  leaf.setLocalRotation(Quat::fromEuler(10, 0, 5));
  other.setLocalPosition({-4, 0, 3});
  other.setLocalRotation(Quat::fromEuler(0, -70, 0));
  // Read everything once so the kept poses are up to date before the change.
  for (Object* o : {&top, &middle, &leaf, &other}) (void)o->position();
  GetParam().change(top, middle, leaf, other);
  // Objects the change should not touch are checked too, which catches a pose that goes wrong
  // elsewhere in the hierarchy.
  for (Object* o : {&top, &middle, &leaf, &other}) {
    Pose want = composed(*o);
    EXPECT_EQ(o->position(), want.position) << o->name();
    EXPECT_EQ(o->rotation(), want.rotation) << o->name();
    EXPECT_EQ(o->lossyScale(), want.scale) << o->name();
    Vec3 p = want.position + want.rotation.rotate(Vec3{1, 2, 3}.scaled(want.scale));
    EXPECT_EQ(o->transformPoint({1, 2, 3}), p) << o->name();
  }
}

const TransformCase kTransformCases[] = {
    {"TopMoves",
     [](Object& t, Object&, Object&, Object&) {
       t.setLocalPosition({3, 4, 5});
     }},
    {"TopTurns",
     [](Object& t, Object&, Object&, Object&) { t.setRotation(Quat::fromEuler(0, 90, 0)); }},
    {"MiddleScales",
     [](Object&, Object& m, Object&, Object&) {
       m.setLocalScale({1, 3, 1});
     }},
    {"LeafSetsItsWorldPosition",
     [](Object&, Object&, Object& l, Object&) {
       // The expected pose is composed from the local values this call leaves behind, so what is
       // compared is the kept pose against those values, not against (7, 7, 7).
       l.setPosition({7, 7, 7});
     }},
    {"MiddleMovesUnderOther",
     [](Object&, Object& m, Object&, Object& o) { m.setParent(&o, true); }},
    {"MiddleMovesUnderOtherKeepingLocals",
     [](Object&, Object& m, Object&, Object& o) { m.setParent(&o, false); }},
    {"LeafDetaches", [](Object&, Object&, Object& l, Object&) { l.detach(); }},
    {"ReparentedThenTheNewParentMoves",
     [](Object&, Object& m, Object& l, Object& o) {
       m.setParent(&o);
       (void)l.position();
       o.setLocalPosition({0, 9, 0});
       o.rotateLocal({0, 15, 0});
     }},
    {"EulerAnglesOfTheTop",
     [](Object& t, Object&, Object&, Object&) {
       t.setLocalEulerAngles({5, 10, 15});
     }},
    // The values a field holds written again, then a move: the move must
    // still reach the descendants.
    {"TheSameValuesWrittenAgainThenTheTopMoves",
     [](Object& t, Object& m, Object& l, Object&) {
       m.setLocalPosition(m.localPosition());
       m.setLocalScale(m.localScale());
       l.setPosition(l.position());
       l.setRotation(l.rotation());
       t.setLocalRotation(t.localRotation());
       t.setLocalPosition({1, 2, 3});
     }},
    {"ANegativeZeroIsWritten",
     [](Object&, Object& m, Object&, Object&) {
       // The middle already sits at (0, 2, 1), and -0.0f compares equal to 0.0f, so this write
       // differs from the held value in a sign bit only.
       m.setLocalPosition({-0.0f, 2, 1});
     }},
};

INSTANTIATE_TEST_SUITE_P(Changes, KeptTransform, ::testing::ValuesIn(kTransformCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The stamp lets a reader detect a changed pose without comparing poses: reads leave it alone,
// while a write to the object or to an ancestor changes it.
TEST_F(SceneFixture, ThePoseStampHoldsWhileNothingIsWritten) {
  Object& top = scene->create("Top");
  Object& leaf = scene->create("Leaf", &top);
  leaf.setLocalPosition({1, 0, 0});
  const uint32_t first = leaf.poseStamp();
  (void)leaf.position();
  (void)top.rotation();
  EXPECT_EQ(leaf.poseStamp(), first);
  top.setLocalPosition({0, 3, 0});
  // Asked for before any pose is read after the move, so the stamp itself has to reflect the
  // ancestor's write.
  const uint32_t moved = leaf.poseStamp();
  EXPECT_NE(moved, first);
  EXPECT_EQ(leaf.position(), Vec3(1, 3, 0));
  leaf.rotateLocal({0, 10, 0});
  EXPECT_NE(leaf.poseStamp(), moved);
}

TEST_F(SceneFixture, AMoveReachesEveryDescendantOfALongChain) {
  std::vector<Object*> chain{&scene->create("Link")};
  // Each link adds 1 along z, so link k stands at (0, 0, k). These whole numbers are exact in a
  // float, which permits exact comparison even 3000 levels down.
  for (int i = 0; i < 3000; ++i) {
    chain.push_back(&scene->create("Link", chain.back()));
    chain.back()->setLocalPosition({0, 0, 1});
  }
  EXPECT_EQ(chain.back()->position(), Vec3(0, 0, 3000));
  chain.front()->setLocalPosition({5, 0, 0});
  EXPECT_EQ(chain[100]->position(), Vec3(5, 0, 100));  // the middle first, then the end
  EXPECT_EQ(chain.back()->position(), Vec3(5, 0, 3000));
  // Only y changes against the link's old local (0, 0, 1). Links from 1000 on rise by 1, while
  // link 999 above it must stay put.
  chain[1000]->setLocalPosition({0, 1, 1});
  EXPECT_EQ(chain[999]->position(), Vec3(5, 0, 999));
  EXPECT_EQ(chain.back()->position(), Vec3(5, 1, 3000));
}

// A move reaches every child, read since the last move or not, while
// siblings leave, join and are destroyed.
TEST_F(SceneFixture, MovesReachEveryChildWhileSiblingsComeAndGo) {
  Object& top = scene->create("Top");
  Object& elsewhere = scene->create("Elsewhere");
  elsewhere.setLocalPosition({0, -50, 0});
  std::vector<Object*> kids;
  for (int i = 0; i < 80; ++i) {
    kids.push_back(&scene->create("Kid", &top));
    kids.back()->setLocalPosition({static_cast<float>(i), 0, 0});
    // Every fifth child, starting with number 2, is turned as well, so rotations are compared on a
    // mixture of turned and unturned siblings.
    if (i % 5 == 2) kids.back()->setLocalRotation(Quat::fromEuler(0, 7.0f * i, 0));
  }
  Object& grandchild = scene->create("Grandchild", kids[70]);
  grandchild.setLocalPosition({0, 1, 0});
  // Walks the children the top has at that moment, so ones that left are skipped and ones that
  // joined are included. The grandchild is checked separately to cover a second level.
  auto expectComposed = [&](int round) {
    for (const Object* k : top.children()) {
      EXPECT_EQ(k->position(), composed(*k).position) << "round " << round;
      EXPECT_EQ(k->rotation(), composed(*k).rotation) << "round " << round;
    }
    EXPECT_EQ(grandchild.position(), composed(grandchild).position) << "round " << round;
  };
  for (int round = 0; round < 6; ++round) {
    // A move, then some children read again and the others left unread.
    top.setLocalPosition({1.5f * round, 0, 0.25f * round});
    top.setLocalRotation(Quat::fromEuler(0, 11.0f * round, 0));
    // Reads a different third of the children depending on the round: round 1 takes 1, 4, 7 and so
    // on. The rest enter the sibling changes with a pose not read since the move.
    for (size_t i = round % 3; i < top.children().size(); i += 3)
      (void)top.children()[i]->position();
    switch (round) {
      case 1:  // an early child leaves: the later ones move up a place
        top.children()[3]->setParent(&elsewhere);
        break;
      case 2:  // one joins at the end, one goes from the middle
        // Relies on round 1 having put a child under "Elsewhere", which was empty before. Kid 3
        // returns at the end of the list, so index 60 in the next statement is kid 61.
        elsewhere.children()[0]->setParent(&top, false);
        top.children()[60]->setParent(&elsewhere, false);
        break;
      case 3:  // two destroyed at the end of the frame
        scene->destroy(*top.children()[0]);
        scene->destroy(*top.children()[40]);
        engine.frame();
        break;
      default:
        break;
    }
    // A second move after the siblings changed, when some poses are fresh and others are stale. It
    // must reach both sorts, whatever place they now hold in the list.
    top.setLocalPosition(top.localPosition() + Vec3{0, 1, 0});
    expectComposed(round);
  }
}

// ---------------------------------------------------------- dispatch lists

struct DataOnly : Component {
  int value = 0;
};
struct FrameOnly : Component {
  void onFrame() override { journal.push_back("frameOnly:frame"); }
};
struct DerivedFromFrameOnly : FrameOnly {
  void onLateFrame() override { journal.push_back("derived:late"); }
};
// The bodies stay empty because the mere presence of an override is what eventHooks() is checked
// for.
struct EntersOnly : Component {
  void onTriggerEnter(Object&) override {}
};
struct DerivedFromEntersOnly : EntersOnly {
  void onCollisionBegin(const Collision&) override {}
};
// Overrides onFrame yet reports no ticks. Its journal entry must be absent, which shows that
// dispatch follows tickHooks() and not the override itself.
struct QuietOnPurpose : Component {
  uint8_t tickHooks() const override { return kNoTicks; }
  void onFrame() override { journal.push_back("quiet:frame"); }
};

TEST_F(SceneFixture, OnlyTheHooksATypeOverridesAreDispatched) {
  Object& o = scene->create("O");
  EXPECT_EQ(o.add<DataOnly>().tickHooks(), Component::kNoTicks);
  EXPECT_EQ(o.add<FrameOnly>().tickHooks(), Component::kFrameTick);
  // The inherited frame override counts together with the type's own late one, so the two bits are
  // combined.
  EXPECT_EQ(o.add<DerivedFromFrameOnly>().tickHooks(),
            Component::kFrameTick | Component::kLateFrameTick);
  EXPECT_EQ(o.add<QuietOnPurpose>().tickHooks(), Component::kNoTicks);
  EXPECT_EQ(o.add<Probe>("p").tickHooks(), Component::kAllTicks);
  // The contact hooks likewise: the physics skips a component without the
  // hook of an event.
  EXPECT_EQ(o.get<DataOnly>()->eventHooks(), Component::kNoEvents);
  EXPECT_EQ(o.add<EntersOnly>().eventHooks(), Component::kTriggerEnterEvent);
  EXPECT_EQ(o.add<DerivedFromEntersOnly>().eventHooks(),
            Component::kTriggerEnterEvent | Component::kCollisionBeginEvent);
  EXPECT_EQ(o.get<Probe>()->eventHooks(),
            Component::kTriggerEnterEvent | Component::kCollisionBeginEvent);
  journal.clear();
  engine.frame(0.02f);
  // The derived one runs its inherited frame hook; the quiet one none.
  EXPECT_EQ(journal,
            (std::vector<std::string>{"p:start", "p:physics", "frameOnly:frame", "frameOnly:frame",
                                      "p:frame", "derived:late", "p:late"}));
}

TEST_F(SceneFixture, ComponentsOfATypeAreTheLiveOnesOfExactlyThatType) {
  Object& a = scene->create("A");
  Object& b = scene->create("B");
  FrameOnly& first = a.add<FrameOnly>();
  b.add<DerivedFromFrameOnly>();  // a FrameOnly, but not exactly
  FrameOnly& second = b.add<FrameOnly>();
  Object& hidden = scene->create("Hidden");
  hidden.hide();
  FrameOnly& third = hidden.add<FrameOnly>();  // listed from attach, created or not
  // Queries afresh at each call and copies out the addresses, so the comparison covers identity
  // and order, both before and after the destruction.
  auto list = [&] {
    std::vector<FrameOnly*> out;
    for (FrameOnly* f : scene->componentsOf<FrameOnly>()) out.push_back(f);
    return out;
  };
  EXPECT_EQ(list(), (std::vector<FrameOnly*>{&first, &second, &third}));
  EXPECT_TRUE(scene->componentsOf<QuietOnPurpose>().empty());
  scene->destroy(a);
  engine.frame(0.0f);
  EXPECT_EQ(list(), (std::vector<FrameOnly*>{&second, &third}));
}

TEST_F(SceneFixture, RemovalKeepsTheCreationOrderOfHooksAndChildren) {
  std::vector<Object*> roots;
  for (const char* n : {"r1", "r2", "r3", "r4", "r5"}) {
    roots.push_back(&scene->create(n));
    roots.back()->add<Probe>(n);
  }
  // A hidden parent: its children's components are created when it is shown,
  // in the order of its children.
  Object& parent = scene->create("Parent");
  parent.hide();
  std::vector<Object*> kids;
  for (const char* n : {"k1", "k2", "k3", "k4"}) {
    // Object names and probe names differ on purpose: the objects are called Kid, Kid, Kid and k3,
    // while their probes are k1 to k4. The shared name allows the namesake check further down.
    kids.push_back(&scene->create(std::string(n) == "k4" ? "k3" : "Kid", &parent));
    kids.back()->add<Probe>(n);
  }
  engine.frame(0.0f);
  scene->destroy(*roots[1]);
  scene->destroy(*roots[3]);
  // Destroyed while its parent is hidden, before its component was ever created, so k1 must not
  // turn up when the parent is shown.
  scene->destroy(*kids[0]);
  engine.frame(0.0f);
  EXPECT_EQ(scene->roots(), (std::vector<Object*>{roots[0], roots[2], roots[4], &parent}));
  EXPECT_EQ(parent.children(), (std::vector<Object*>{kids[1], kids[2], kids[3]}));
  journal.clear();
  parent.show();
  EXPECT_EQ(parent.find("Kid"), kids[1]);  // the first namesake still
  engine.frame(0.0f);
  std::vector<std::string> frames;
  // Showing the parent also logs create, enable and start for the kids. Keeping the frame entries
  // alone leaves one line per surviving probe, in dispatch order.
  for (const std::string& line : journal)
    if (line.find(":frame") != std::string::npos) frames.push_back(line);
  EXPECT_EQ(frames, (std::vector<std::string>{"r1:frame", "r3:frame", "r5:frame", "k2:frame",
                                              "k3:frame", "k4:frame"}));
}

// A hook that adds many components grows the lists the pass is walking
// (their storage moves): the pass goes on over the entries it started with,
// and the new ones run from the next frame on.
class Spawner : public Component {
 public:
  int made = 0;
  void onFrame() override {
    // A nonzero count marks the work as done, so later frames neither spawn nor log again.
    if (made) return;
    for (; made < 500; ++made) scene().create("Spawned").add<Probe>("spawned");
    journal.push_back("spawner:frame");
  }
};

TEST_F(SceneFixture, AHookThatAddsManyComponentsLeavesThePassWhole) {
  scene->create("First").add<Spawner>();
  // Added after the spawner, so its turn in the pass comes once the list has already grown by 500.
  // Exactly one call shows it was neither skipped nor repeated.
  scene->create("After").add<Probe>("after");
  scene->begin();
  engine.runFrames(1);
  const auto ran = [](const std::string& entry) {
    return std::count(journal.begin(), journal.end(), entry);
  };
  EXPECT_EQ(ran("spawner:frame"), 1);
  EXPECT_EQ(ran("after:frame"), 1);
  EXPECT_EQ(ran("spawned:frame"), 0);
  journal.clear();
  engine.runFrames(1);
  EXPECT_EQ(ran("after:frame"), 1);
  EXPECT_EQ(ran("spawned:frame"), 500);
}

}  // namespace
}  // namespace cl
