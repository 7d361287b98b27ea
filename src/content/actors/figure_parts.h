// The body of a station figure, made of simple parts the window poses from
// the figure's animator: hips carrying the torso, head and two arms, and two
// legs. Arms and legs hang from pivots at the shoulders and hips, so turning
// a pivot about its x axis swings the limb.
#pragma once

#include "platform/rendering.h"
#include "platform/scene.h"

namespace cl::content::actors {

// Adds "Hips" (with "Torso", "Head", "ArmL", "ArmR") and "LegL", "LegR"
// under `figure`, its feet at the figure's origin.
void addFigureParts(Scene& scene, Object& figure, const Color& clothes, const Color& trousers);

}  // namespace cl::content::actors
