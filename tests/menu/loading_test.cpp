// The loading bar's caption cycle, the settle cover with a waiting
// achievement, and the display train.
#include "common/preference_keys.h"
#include "menu/level_loading.h"
#include "menu/train_move_menu.h"
#include "menu_fixture.h"

namespace cl {
namespace {

// The cover is hidden before its scene becomes current, so the bar and captions begin with show()
// and not with the scene.
TEST(LoadingBar, CaptionCyclesEveryNineStepsAndTheBarRefills) {
  Engine engine;
  auto scene = std::make_unique<Scene>(engine, "bar", 1);
  Object& cover = scene->create("Cover");
  auto& bar = scene->create("Bar", &cover).add<ProgressBar>();
  auto& text = scene->create("Text", &cover).add<Text>();
  auto& loading = cover.add<levelLoadingMenuStart>();
  loading.slider = &bar;
  loading.loadingTxt = &text;
  cover.hide();
  engine.scenes().setCurrent(std::move(scene), 1);
  cover.show();  // the first step runs at once

  std::vector<std::string> captions;
  std::string last;
  // -1 means not seen yet. Each time is taken once, at the first frame that meets its condition.
  float fullAt = -1, emptyAgainAt = -1;
  for (int frame = 0; frame < 60 * 6; ++frame) {
    engine.frame();
    if (text.text != last) captions.push_back(last = text.text);
    float t = static_cast<float>(engine.clock().gameTime);
    if (bar.value() == 1.0f && fullAt < 0) fullAt = t;
    // The bar is also below half while it fills for the first time, so a low value counts only
    // after it has been full.
    if (fullAt >= 0 && bar.value() < 0.5f && emptyAgainAt < 0) emptyAgainAt = t;
  }
  // Stops the test here if the captions are too few, since the lines below index up to the fourth.
  ASSERT_GE(captions.size(), 4u);
  EXPECT_EQ(captions[0], "Loading . .  ");
  EXPECT_EQ(captions[1], "Loading . . .");
  EXPECT_EQ(captions[2], "Loading .    ");
  EXPECT_EQ(captions[3], "Loading . .  ");
  EXPECT_NEAR(fullAt, 3.5, 0.08);                 // about 50 steps of 0.02, 0.07 s apart
  EXPECT_NEAR(emptyAgainAt - fullAt, 1.2, 0.05);  // then 1.2 s full
}

using SettleCover = MenuFixture;

// The checks at 0.9 s and 1.1 s enclose the 1 s mark. Showing the message also sets the stored
// flag back to 0, which is why the second visit, run past the same mark, stays quiet.
TEST_F(SettleCover, AWaitingAchievementIsShownOnce1sAfterTheSceneStarts) {
  engine.prefs().writeInt(prefkeys::AchivementUnlocked.name, 1);
  open(kMenuScene);
  engine.runFor(0.9);
  EXPECT_TRUE(shown(menupath::SettleCover));
  EXPECT_FALSE(shown(menupath::AchievementMessage));
  engine.runFor(0.2);
  EXPECT_FALSE(shown(menupath::SettleCover));
  EXPECT_TRUE(shown(menupath::AchievementMessage));
  EXPECT_EQ(engine.prefs().readInt(prefkeys::AchivementUnlocked.name), 0);
  // A second visit has nothing to show.
  open(kMenuScene);
  engine.runFor(1.5);
  EXPECT_FALSE(shown(menupath::AchievementMessage));
}

using DisplayTrain = MenuFixture;

TEST_F(DisplayTrain, StopsForGood7point5sAfterItAppears) {
  open(kMenuScene);
  Object* train = engine.scene()->findAny(content::kDisplayTrain);
  ASSERT_NE(train, nullptr);
  const Vec3 start = train->position();
  engine.runFor(2);
  // Shows that the train was moving at first; without this, one that never moved would pass the
  // check below.
  EXPECT_GT((train->position() - start).magnitude(), 5.0f);
  // Brings the time to 7.6 s, just past the stop at 7.5 s. From there the position must stay
  // exactly equal for five seconds.
  engine.runFor(5.6);
  const Vec3 stopped = train->position();
  engine.runFor(5);
  EXPECT_EQ(train->position(), stopped);
}

}  // namespace
}  // namespace cl
