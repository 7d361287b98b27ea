// The actor kinds of level files, one file each. A new kind is one more
// file here and one line in actor_kinds.cpp.
#pragma once

#include "content/actor_kind.h"

namespace cl::content::actors {

ActorKind zoneKind();
ActorKind stabledTrainKind();
ActorKind crossingKind();
ActorKind sceneryKind();
ActorKind treesKind();
ActorKind followCameraKind();
ActorKind exitCameraKind();
ActorKind walkerKind();
ActorKind rivalTrainKind();
ActorKind oncomingTrainKind();
ActorKind raceMarkerKind();
ActorKind startLampsKind();
ActorKind fogKind();
ActorKind introCameraKind();
ActorKind exitShotKind();
ActorKind orbitCameraKind();
ActorKind cabinCameraKind();
ActorKind carCameraKind();
ActorKind crossingCarsKind();
ActorKind roadLoopKind();
ActorKind deerKind();
ActorKind helicopterKind();
ActorKind waterKind();
ActorKind tutorialKind();
ActorKind navVehicleKind();
ActorKind luggageBuggyKind();
ActorKind pushedJeepKind();
ActorKind rollingWagonKind();

}  // namespace cl::content::actors
