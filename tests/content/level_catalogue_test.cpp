/*
 * Pins the level catalogue from two sides. Nine hand-written rows are compared field by field with
 * what catalogueEntry returns, and a loop over the whole level range checks that the catalogue and
 * the scene table agree. The rows catch a wrong value that both tables share, while the loop also
 * covers the levels that have no row.
 */
#include "common/level_catalogue.h"

#include <gtest/gtest.h>

#include <cstring>

#include "common/scene_table.h"

namespace cl {
namespace {

struct Row {
  int level, scene;
  LevelKind kind;
  const char *key, *start, *middle, *final;
};

class Catalogue : public ::testing::TestWithParam<Row> {};

// A level may lack a key or a station, and std::string cannot be built from null, so null becomes
// "(none)". Comparing strings also compares the characters, where EXPECT_EQ on two char pointers
// would compare addresses.
std::string text(const char* s) {
  return s ? s : "(none)";
}

TEST_P(Catalogue, HasTheLevelsSceneKindKeyAndStations) {
  const Row& r = GetParam();
  const LevelEntry* e = catalogueEntry(r.level);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->level, r.level);
  EXPECT_EQ(e->sceneIndex, r.scene);
  EXPECT_EQ(e->kind, r.kind);
  EXPECT_EQ(text(e->unlockKey), text(r.key));
  EXPECT_EQ(text(e->startStation), text(r.start));
  EXPECT_EQ(text(e->intermediateStation), text(r.middle));
  EXPECT_EQ(text(e->finalStation), text(r.final));
  EXPECT_EQ(std::string(e->descriptionId), "level." + std::to_string(r.level) + ".description");
}

INSTANTIATE_TEST_SUITE_P(
    Levels, Catalogue,
    ::testing::Values(
        Row{1, 2, LevelKind::Station, nullptr, "Camellia", "Rydalmere", "Dundas"},
        Row{2, 3, LevelKind::Station, "UnlockedLevel2", "Adeliade", "Alice Springs", "Darwin"},
        Row{13, 14, LevelKind::Station, "UnlockedLevel13", "Wentworth Falls", "Leura", "Katoomba"},
        Row{15, 16, LevelKind::Station, "UnlockedLevel15", "Pennant Hills", "Thornleigh",
            "Normanhurst"},
        Row{16, 17, LevelKind::Race, nullptr, nullptr, nullptr, "Darwin"},
        Row{17, 18, LevelKind::Race, "UnlockedLevel17", nullptr, nullptr, "Leightonfield"},
        Row{18, 19, LevelKind::Race, "UnlockedLevel18", nullptr, nullptr, "Panania"},
        Row{19, 20, LevelKind::Race, "UnlockedLevel19", nullptr, nullptr, "Kingsgrove"},
        Row{20, 21, LevelKind::Race, "UnlockedLevel20", nullptr, nullptr, "Dundas"}),
    [](const ::testing::TestParamInfo<Row>& info) {
      return "Level" + std::to_string(info.param.level);
    });

TEST(Catalogue, AgreesWithTheSceneTableForEveryLevel) {
  // The range must hold exactly kLevelCount numbers, and one step past either end must give null,
  // not a neighbouring entry.
  EXPECT_EQ(lastLevel() - firstLevel() + 1, kLevelCount);
  EXPECT_EQ(catalogueEntry(firstLevel() - 1), nullptr);
  EXPECT_EQ(catalogueEntry(lastLevel() + 1), nullptr);
  for (int level = firstLevel(); level <= lastLevel(); ++level) {
    const LevelEntry* e = catalogueEntry(level);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->sceneIndex, sceneOfLevel(level));
    EXPECT_TRUE(isLevelScene(e->sceneIndex));
    // Comparing two truth values tests both directions: a race scene with a station entry fails
    // just as a race entry without a race scene does.
    EXPECT_EQ(e->kind == LevelKind::Race, isRaceScene(e->sceneIndex)) << level;
    EXPECT_EQ(e->kind == LevelKind::Station, isStationLevel(level)) << level;
  }
  EXPECT_FALSE(isLevelScene(kMenuScene));
  EXPECT_FALSE(isLevelScene(kSceneCount));
}

}  // namespace
}  // namespace cl
