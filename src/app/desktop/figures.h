// The station figures' limbs, posed for the window from each figure's
// animator: its clip and the time into it, blended from the clip before.
// Headless nothing poses them; the game never reads the limbs.
#pragma once

#include <string_view>

#include "platform/scene.h"

namespace cl::desktop {

// How a figure stands: the hips lowered toward a seat (0 standing, 1 seated),
// and the swing of each limb about its pivot's x axis in degrees (negative
// swings forward).
struct FigurePose {
  float sit = 0;
  float legL = 0, legR = 0, armL = 0, armR = 0;
};

// The pose of clip `clip` at `normalizedTime` (0..1 through it).
FigurePose clipPose(std::string_view clip, float normalizedTime);
// a + (b - a) * t.
FigurePose blendPoses(const FigurePose& a, const FigurePose& b, float t);

// Poses every shown figure of the scene: an object with an animator that
// plays clips and a "Hips" child carrying "ArmL", "ArmR", "LegL", "LegR".
void poseFigures(Scene& scene);

}  // namespace cl::desktop
