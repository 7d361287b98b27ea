// The animation controllers of the station's figures: the clips a boarding,
// an alighting and a pushing figure play, and the parameters that switch
// them.
#pragma once

#include "platform/animation.h"

namespace cl {

// "Idle", "Walk", "ChangetoSit", "Sit": Idle, Walk, SitDown, Seated.
const AnimationController& boardingFigureController();
// "Sit", "ExitToStand", "Walk", "Idle": Seated, ExitToStand, Walk, Idle.
const AnimationController& alightingFigureController();
// Pushes until "IdleAnim": Push, Idle.
const AnimationController& pushingFigureController();

}  // namespace cl
