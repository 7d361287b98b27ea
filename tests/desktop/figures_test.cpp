// The window's figures: limbs posed from the animator's clip and time.
#if CL_HAVE_DESKTOP
#include "app/desktop/figures.h"

#include <gtest/gtest.h>

#include <memory>

#include "content/actors/figure_parts.h"
#include "passengers/figure_animations.h"
#include "platform/animation.h"
#include "platform/engine.h"

namespace cl::desktop {
namespace {

TEST(Figures, AWalkSwingsTheLegsAgainstEachOtherAndTheArmsAgainstTheLegs) {
  // The time counts in cycles here: 0.25 and 0.75 lie half a cycle apart, so the same leg has
  // swung equally far the other way.
  const FigurePose p = clipPose("Walk", 0.25f);
  EXPECT_GT(p.legL, 20.0f);
  EXPECT_FLOAT_EQ(p.legR, -p.legL);
  EXPECT_LT(p.armL, 0.0f);
  EXPECT_EQ(p.sit, 0.0f);
  EXPECT_NEAR(clipPose("Walk", 0.75f).legL, -p.legL, 1e-4f) << "half a cycle later";
}

TEST(Figures, SittingDownLowersTheHipsAndStandingUpRaisesThem) {
  EXPECT_EQ(clipPose("SitDown", 0).sit, 0.0f);
  // sit runs from 0 standing to 1 seated, so halfway through the clip it is 0.5.
  EXPECT_NEAR(clipPose("SitDown", 0.5f).sit, 0.5f, 1e-4f);
  EXPECT_EQ(clipPose("Seated", 0.3f).sit, 1.0f);
  EXPECT_LT(clipPose("Seated", 0.3f).legL, -80.0f) << "thighs forward";
  EXPECT_EQ(clipPose("ExitToStand", 1).sit, 0.0f);
  EXPECT_NEAR(blendPoses(clipPose("Seated", 0), clipPose("Idle", 0), 0.5f).sit, 0.5f, 1e-4f);
}

TEST(Figures, PosesABuiltFigureFromItsAnimator) {
  Engine engine;
  auto owned = std::make_unique<Scene>(engine);
  // Taken before the move below empties owned; the scene itself stays where it is, so the
  // reference remains good.
  Scene& scene = *owned;
  Object& fig = scene.create("Passenger");
  content::actors::addFigureParts(scene, fig, Color::white(), Color::white());
  Animator& a = fig.add<Animator>();
  a.setController(boardingFigureController());
  engine.scenes().setCurrent(std::move(owned), 1);
  a.setBool("Sit", true);
  engine.runFor(2.0);  // well into "Seated"
  // Fatal, since the hip height and thigh direction below hold only for the seated clip.
  ASSERT_EQ(a.currentClip(), "Seated");
  poseFigures(scene);
  Object* hips = fig.find("Hips");
  ASSERT_NE(hips, nullptr);
  EXPECT_NEAR(hips->localPosition().y, 0.5f, 1e-3f);
  // The thigh points forward, along the figure's own z.
  const Vec3 thigh = hips->find("LegL")->localRotation() * Vec3{0, -1, 0};
  // A leg hanging straight down gives z 0; turned 80 degrees forward it gives sin 80, about 0.98,
  // so 0.9 allows roughly 26 degrees off level.
  EXPECT_GT(thigh.z, 0.9f);
}

}  // namespace
}  // namespace cl::desktop
#endif
