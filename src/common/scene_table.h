// The game's scenes by number: 0 the start-up scene, 1 the menu, 2 to 21 the
// levels 1 to 20 (level N is scene N + 1). Levels 1 to 15 are station levels,
// 16 to 20 race levels.
#pragma once

namespace cl {

constexpr int kSceneCount = 22;
constexpr int kStartupScene = 0;
constexpr int kMenuScene = 1;
constexpr int kLevelCount = 20;
constexpr int kFirstRaceLevel = 16;

constexpr int sceneOfLevel(int level) {
  return level + 1;
}
constexpr int levelOfScene(int sceneIndex) {
  return sceneIndex - 1;
}
constexpr bool isLevelScene(int sceneIndex) {
  return sceneIndex >= 2 && sceneIndex <= 21;
}
constexpr bool isStationLevel(int level) {
  return level >= 1 && level <= 15;
}
constexpr bool isRaceLevel(int level) {
  return level >= kFirstRaceLevel && level <= kLevelCount;
}
constexpr bool isStationScene(int sceneIndex) {
  return isStationLevel(levelOfScene(sceneIndex));
}
constexpr bool isRaceScene(int sceneIndex) {
  return isRaceLevel(levelOfScene(sceneIndex));
}

}  // namespace cl
