// Animation controllers: transitions on boolean parameters, clips that loop
// or hold, blends, the clock, and parameters set after the animator has run
// in a frame taking effect the frame after.
#include "platform/animation.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/engine.h"

namespace cl {
namespace {

using T = AnimationTransition;

// Idle -> Walk on "Walk"; Walk -> Sit only from Walk on "Sit"; any -> Idle
// when "Walk" is false (checked after the others).
const AnimationController& controller() {
  static const AnimationController c{
      "Test",
      {{"Idle", 2.0f, true}, {"Walk", 1.0f, true}, {"Sit", 0.5f, false}},
      {{0, 1, "Walk", true, 0.2f},
       {1, 2, "Sit", true, 0.25f},
       {T::kAnyClip, 0, "Walk", false, 0.1f}}};
  return c;
}

// Sets a parameter from its frame or late hook, made after the animator.
class Setter : public Component {
 public:
  Ref<Animator> target;
  std::string name;
  bool value = true, armed = false, late = false;
  void onFrame() override {
    if (armed && !late) target.get()->setBool(name, value);
  }
  void onLateFrame() override {
    if (armed && late) target.get()->setBool(name, value);
  }
};

struct AnimFixture : ::testing::Test {
  Engine engine;
  Scene* scene = nullptr;
  Animator* anim = nullptr;
  Setter* setter = nullptr;

  void SetUp() override {
    auto owned = std::make_unique<Scene>(engine);
    scene = owned.get();
    Object& o = scene->create("Figure");
    anim = &o.add<Animator>();
    anim->setController(controller());
    setter = &o.add<Setter>();
    setter->target = anim;
    engine.scenes().setCurrent(std::move(owned), 1);
    frames(1);
  }
  void frames(int n) { engine.runFrames(static_cast<uint64_t>(n)); }
};

TEST_F(AnimFixture, StartsOnTheEntryClipAndPlaysItOnTheClock) {
  EXPECT_EQ(anim->currentClip(), "Idle");
  frames(59);
  EXPECT_NEAR(anim->clipTime(), 1.0f, 1e-3f);
  EXPECT_NEAR(anim->normalizedTime(), 0.5f, 1e-3f);
  engine.clock().rate = 0;
  frames(30);
  EXPECT_NEAR(anim->clipTime(), 1.0f, 1e-3f) << "a stopped clock holds the pose";
}

TEST_F(AnimFixture, TransitionsFollowTheParametersAndTheirSourceClips) {
  anim->setBool("Sit", true);
  frames(1);
  EXPECT_EQ(anim->currentClip(), "Idle") << "Sit only leaves Walk";
  anim->setBool("Walk", true);
  frames(1);
  EXPECT_EQ(anim->currentClip(), "Walk");
  EXPECT_EQ(anim->previousClip(), "Idle");
  EXPECT_GT(anim->previousWeight(), 0.0f);
  frames(1);
  EXPECT_EQ(anim->currentClip(), "Sit") << "the first transition that holds wins";
  frames(60);
  EXPECT_EQ(anim->previousWeight(), 0.0f) << "the blend is over";
  EXPECT_EQ(anim->normalizedTime(), 1.0f) << "a clip that does not loop holds its last pose";
  anim->setBool("Walk", false);
  frames(1);
  EXPECT_EQ(anim->currentClip(), "Idle");
  EXPECT_EQ(anim->transitionCount(), 3);
}

TEST_F(AnimFixture, ALoopingClipWraps) {
  anim->setBool("Walk", true);
  frames(90);  // 1.5 s into a 1 s clip
  EXPECT_NEAR(anim->normalizedTime(), 0.5f, 0.02f);
}

TEST_F(AnimFixture, AParameterSetInAFrameHookIsSeenThatFrame) {
  setter->name = "Walk";
  setter->armed = true;
  frames(1);
  EXPECT_EQ(anim->currentClip(), "Walk");
}

TEST_F(AnimFixture, AParameterSetLateAfterTheAnimatorIsSeenOneFrameLater) {
  setter->name = "Walk";
  setter->armed = setter->late = true;
  frames(1);
  EXPECT_TRUE(anim->getBool("Walk"));
  EXPECT_EQ(anim->currentClip(), "Idle");
  frames(1);
  EXPECT_EQ(anim->currentClip(), "Walk");
}

TEST(Animator, WithoutAControllerHoldsParametersOnly) {
  Engine engine;
  auto owned = std::make_unique<Scene>(engine);
  Animator& a = owned->create("Door").add<Animator>();
  engine.scenes().setCurrent(std::move(owned), 1);
  EXPECT_EQ(a.tickHooks(), Component::kNoTicks);
  EXPECT_FALSE(a.getBool("Open")) << "absent parameters read false";
  a.setBool("Open", true);
  const int i = a.parameterIndex("Open");
  EXPECT_TRUE(a.getBool(i));
  EXPECT_EQ(a.currentClip(), "");
}

}  // namespace
}  // namespace cl
