// Turns a level file into a scene. The parts are built in this order, each
// by its own unit (build_parts.h): the track network (track_builder), the
// canvas (hud_canvas), the train rig (train_rig), the stations
// (track_builder), the actors along the line, the cameras and their
// settings, the scenery with its actors, and the level controller with its
// references (controller_wiring).
#pragma once

#include <string>

#include "content/level_file.h"
#include "content/route.h"
#include "platform/scene.h"

namespace cl::content {

// Names of the objects the builder makes that tools look up.
inline constexpr const char* kTrainRig = "PassangerTrain";
inline constexpr const char* kEnginePath = "PassangerTrain/TrainEngine";
inline constexpr const char* kGameMaster = "GameMaster";
inline constexpr const char* kIntroCameraPath = "IntroCamera";

// Builds the level into an empty scene. Returns false with one error naming
// the file, the field and what was expected when the data cannot be built
// (a distance off its track, a branch that does not start at its junction).
// A scene built only to be checked and thrown away can leave out the
// walkers' navigation mesh, which nothing checks.
bool buildLevel(Scene& scene, const LevelData& level, std::string& error,
                bool withNavigation = true);

// The level's baked navigation mesh: levelNN.nav, in assets/nav.
std::string navBakeFileName(int level);
std::string navBakeFilePath(int level);

}  // namespace cl::content
