// The game's scenes by number: 0 the start-up scene, 1 the menu, then one
// scene a level in catalogue order (level N is scene N + 1). The station
// levels come first, then the race levels from kFirstRaceLevel on.
#pragma once

#include "common/level_catalogue.h"

namespace cl {

constexpr int kStartupScene = 0;
constexpr int kMenuScene = 1;
constexpr int kLevelCount = kCatalogueSize;
constexpr int kSceneCount = kLevelCount + 2;
constexpr int kFirstRaceLevel = 16;
// The level controller shows the passenger train's rig in levels up to this.
constexpr int kLastPassengerRigLevel = 11;

constexpr int sceneOfLevel(int level) {
  return level + 1;
}
constexpr int levelOfScene(int sceneIndex) {
  return sceneIndex - 1;
}
constexpr bool isLevelNumber(int level) {
  return level >= 1 && level <= kLevelCount;
}
constexpr bool isLevelScene(int sceneIndex) {
  return isLevelNumber(levelOfScene(sceneIndex));
}
constexpr bool isStationLevel(int level) {
  return isLevelNumber(level) && level < kFirstRaceLevel;
}
constexpr bool isRaceLevel(int level) {
  return isLevelNumber(level) && level >= kFirstRaceLevel;
}
constexpr bool isStationScene(int sceneIndex) {
  return isStationLevel(levelOfScene(sceneIndex));
}
constexpr bool isRaceScene(int sceneIndex) {
  return isRaceLevel(levelOfScene(sceneIndex));
}

}  // namespace cl
