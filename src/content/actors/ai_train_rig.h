// The computer-driven trains' rig, shared by the race rival and the
// oncoming trains: a root object holding the engine on its follower with a
// consist of wagons spaced behind it, as the player's train has, a kinematic
// body with one box collider on the engine, the horn's audio source and a
// hidden wreck double riding inside the engine.
#pragma once

#include <string>

#include "content/build_kit.h"

namespace cl {
class TrackFollower;
class TrainConsist;
}  // namespace cl

namespace cl::content::actors {

struct AiTrainLook {
  Color body, stripe;
};

struct AiTrainRig {
  Object *root = nullptr, *engine = nullptr, *wreck = nullptr;
  TrackFollower* follower = nullptr;
  TrainConsist* consist = nullptr;
};

// The engine stands at `at` on `track` facing towards increasing distance;
// the wagons stand behind it. `colliderTag` goes on the engine with its box:
// a trigger when `trigger` is set, else a solid body.
AiTrainRig buildAiTrain(const BuildKit& k, const std::string& name, TrackId track, double at,
                        int wagons, double spacing, const AiTrainLook& look,
                        const char* colliderTag, bool trigger);

// The name of the engine object under a rig's root.
inline constexpr const char* kAiEngine = "Engine";
// The name of the wreck double under the engine.
inline constexpr const char* kAiWreck = "Wreck";

}  // namespace cl::content::actors
