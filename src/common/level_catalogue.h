// The level catalogue: every level of the game with its scene, its kind, the
// saved key that unlocks it, the stations it names and the id of its
// description in the string table. Code asks this table rather than
// spelling level numbers or ranges again.
#pragma once

#include <string>

namespace cl {

enum class LevelKind { Station, Race };

struct LevelEntry {
  int level;
  int sceneIndex;
  LevelKind kind;
  const char* unlockKey;  // null: always open
  // Station levels: start, intermediate and final station. Race levels:
  // only `finalStation`, the station to reach first.
  const char* startStation;
  const char* intermediateStation;
  const char* finalStation;
  const char* descriptionId;  // level.N.description: English and Chinese in the string table
};

inline constexpr int kCatalogueSize = 20;

// The catalogue in level order.
const LevelEntry* levelCatalogue();
// The entry of a level, or null when there is no such level.
const LevelEntry* catalogueEntry(int level);

int firstLevel();
int lastLevel();
bool isLevel(int level);
const char* levelKindName(LevelKind kind);  // "station" or "race"

}  // namespace cl
