/*
 * Holds the fixed table of levels and answers lookups in it. The rows are built at compile time by
 * two macros, one for each kind of level. The range functions read the first and last row, so the
 * bounds follow the table, and catalogueEntry tests a number with isLevel before turning it into a
 * row index.
 */
#include "common/level_catalogue.h"

#include "common/preference_keys.h"

namespace cl {

namespace {

// `n` is also turned into text, so it must be a plain literal: 3 gives scene 4, the key
// UnlockedLevel3 and "level.3.description". For level 1 the key table holds null.
#define CL_STATION(n, start, middle, end)                                         \
  {                                                                               \
    n, n + 1, LevelKind::Station, prefkeys::unlockedLevel(n), start, middle, end, \
        "level." #n ".description"                                                \
  }
#define CL_RACE(n, key, target) \
  { n, n + 1, LevelKind::Race, key, nullptr, nullptr, target, "level." #n ".description" }

// Rows must stay in level order without gaps, because a level's row is found by subtraction.
constexpr LevelEntry kCatalogue[kCatalogueSize] = {
    CL_STATION(1, "Camellia", "Rydalmere", "Dundas"),
    CL_STATION(2, "Adeliade", "Alice Springs", "Darwin"),
    CL_STATION(3, "Carramar", "Villawood", "Leightonfield"),
    CL_STATION(4, "Hotsworhty", "East Hills", "Panania"),
    CL_STATION(5, "West Ryde", "Denistone", "Eastwood"),
    CL_STATION(6, "Narwee", "Beverly Hills", "Kingsgrove"),
    CL_STATION(7, "Werrington", "St Marys", "Mount Druitt"),
    CL_STATION(8, "Seven Hills", "Toongabbie", "Pendle Hill"),
    CL_STATION(9, "Flemington", "Homebush", "Strathfield"),
    CL_STATION(10, "Asquith", "Mount Colah", "Mount Kuring-gai"),
    CL_STATION(11, "Guildford", "Merrylands", "Harris Park"),
    CL_STATION(12, "Doonside", "Rooty Hill", "Mount Druitt"),
    CL_STATION(13, "Wentworth Falls", "Leura", "Katoomba"),
    CL_STATION(14, "Kulgera", "Alice Springs", "Barrow Creek"),
    CL_STATION(15, "Pennant Hills", "Thornleigh", "Normanhurst"),
    // Level 16 opens without a test; its lock icon still follows its key.
    CL_RACE(16, nullptr, "Darwin"),
    CL_RACE(17, prefkeys::unlockedLevel(17), "Leightonfield"),
    CL_RACE(18, prefkeys::unlockedLevel(18), "Panania"),
    CL_RACE(19, prefkeys::unlockedLevel(19), "Kingsgrove"),
    CL_RACE(20, prefkeys::unlockedLevel(20), "Dundas"),
};

#undef CL_STATION
#undef CL_RACE

}  // namespace

const LevelEntry* levelCatalogue() {
  return kCatalogue;
}

const LevelEntry* catalogueEntry(int level) {
  // Level 1 is row 0 and level 20 is row 19; 0 and 21 give null.
  return isLevel(level) ? &kCatalogue[level - firstLevel()] : nullptr;
}

int firstLevel() {
  return kCatalogue[0].level;
}
int lastLevel() {
  return kCatalogue[kCatalogueSize - 1].level;
}
bool isLevel(int level) {
  return level >= firstLevel() && level <= lastLevel();
}

const char* levelKindName(LevelKind kind) {
  return kind == LevelKind::Race ? "race" : "station";
}

}  // namespace cl
