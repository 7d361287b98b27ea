// The first drive's tutorial on a small line built in code: the dialogue on
// an empty store, the seven hints after OK, the end at 21 s, and nothing on
// the next start.
#include <gtest/gtest.h>

#include <string>

#include "common/hud_paths.h"
#include "common/preference_keys.h"
#include "common/strings.h"
#include "content/actor_kind.h"
#include "content/level_builder.h"
#include "level/tutorial_script.h"
#include "menu/type_writter.h"
#include "platform/engine.h"
#include "platform/widgets.h"

namespace cl {
namespace {

// A straight 1200-unit line with only a start and a final station, so the tutorial is the one
// extra thing in the level. Its actor is found by kind name and made by that kind's own factory.
content::LevelData lineWithTutorial() {
  content::LevelData d;
  d.file = "tutorial line";
  d.format = content::kLevelFormat;
  d.level = 1;
  d.tracks.push_back({"main", {{0, 0, 0}, {0, 0, 600}, {0, 0, 1200}}, std::nullopt});
  d.train = {"main", 100, 4, 16};
  d.stations.push_back({"Camellia", content::StationRole::Start, "main", 80, 40, 30, true});
  d.stations.push_back({"Dundas", content::StationRole::Final, "main", 900, 40, 30, true});
  const content::ActorKind* kind = content::findActorKind("tutorial");
  d.actors.push_back({kind, kind->make()});
  return d;
}

struct Tutorial : ::testing::Test {
  Engine engine;
  Scene* scene = nullptr;

  // Called by each test rather than from SetUp, because a test may first have to write preferences
  // that the level must find when it starts. The pointer is kept before the scene is moved into
  // the engine, and one frame has already run on return.
  void start() {
    auto s = std::make_unique<Scene>(engine, "tutorial", 2);
    std::string error;
    ASSERT_TRUE(content::buildLevel(*s, lineWithTutorial(), error)) << error;
    scene = s.get();
    engine.scenes().setCurrent(std::move(s), 2);
    engine.frame();
  }
  bool shown(const std::string& path) const { return scene->find(path) != nullptr; }
  std::string hint(int n) const {
    return std::string(hud::TutorialPanel) + "/Hint" + std::to_string(n);
  }
  // The hints shown now, as "1" to "7" in order.
  std::string hintsShown() const {
    std::string s;
    // Joining the digits lets one comparison check both that the right hint is up and that no
    // other is: hints 1 and 2 together would give "12", none gives "".
    for (int n = 1; n <= TutorialScript::kHints; ++n)
      if (shown(hint(n))) s += std::to_string(n);
    return s;
  }
  // The target is an absolute game time, and one already reached runs no frame. The small slack
  // keeps rounding in the summed frame times from costing one frame too many.
  void runTo(double gameTime) {
    while (engine.clock().gameTime < gameTime - 1e-9) engine.frame();
  }
  int userTrain() { return engine.prefs().readInt(prefkeys::UserTrain.name); }
};

TEST_F(Tutorial, OfferedOnAnEmptyStoreAndRunsSevenHintsOfThreeSeconds) {
  start();
  EXPECT_TRUE(shown(hud::TutorialDialogue));
  EXPECT_EQ(hintsShown(), "");
  engine.input().queueUi(UiAction::Click, hud::TutorialOk);
  engine.frame();
  // Taken after the frame that handles the click, so all later times count from the moment hint 1
  // came up.
  const double ok = engine.clock().gameTime;
  EXPECT_FALSE(shown(hud::TutorialDialogue));
  EXPECT_EQ(hintsShown(), "1");
  for (int n = 2; n <= 7; ++n) {
    // Hint n takes over 3 * (n - 1) seconds after OK and is looked at 0.1 s later: hint 2 at 3.1
    // s, hint 7 at 18.1 s.
    runTo(ok + 3.0 * (n - 1) + 0.1);
    EXPECT_EQ(hintsShown(), std::to_string(n)) << "at " << 3 * (n - 1) << " s";
  }
  // The stored mark must still be 0 while the last hint is up; it is written only when the
  // tutorial ends.
  EXPECT_EQ(userTrain(), 0);
  runTo(ok + 21.1);
  EXPECT_EQ(hintsShown(), "");
  EXPECT_FALSE(shown(hud::TutorialPanel));
  EXPECT_EQ(userTrain(), 1);
}

TEST_F(Tutorial, HintTextsAreTypedInTheStoredLanguage) {
  engine.prefs().writeInt(prefkeys::LanguageSet.name, 1);
  start();
  engine.input().queueUi(UiAction::Click, hud::TutorialOk);
  engine.frame();
  // Still inside hint 1's three seconds, yet late enough for the whole text to have been typed.
  runTo(engine.clock().gameTime + 2.5);
  const std::string text = hint(1) + "/Text";
  const auto* writer = scene->find(text)->get<TypeWritter>();
  EXPECT_EQ(writer->output, *strings().find("tutorial.hint.1", Language::Chinese));
  EXPECT_EQ(scene->find(text)->get<Text>()->text, writer->output);
}

TEST_F(Tutorial, TheDialogueFollowsTheLanguageWithinAFrame) {
  start();
  const std::string dialogue = hud::TutorialDialogue;
  const Text& question = *scene->find(dialogue + "/Question")->get<Text>();
  // Going 1, 0, 1 covers the change in both directions. The question is one Text whose words are
  // replaced, while the title is a pair of objects of which one is shown.
  for (int setting : {1, 0, 1}) {
    engine.prefs().writeInt(prefkeys::LanguageSet.name, setting);
    engine.frame();
    const Language language = languageOfSetting(setting);
    EXPECT_EQ(question.text, *strings().find("tutorial.offer", language));
    EXPECT_EQ(shown(dialogue + "/Title/Chinese"), setting == 1);
    EXPECT_EQ(shown(dialogue + "/Title/English"), setting == 0);
  }
}

TEST_F(Tutorial, NotOfferedOnceItHasRun) {
  engine.prefs().writeInt(prefkeys::UserTrain.name, 1);
  start();
  engine.frame();
  EXPECT_FALSE(shown(hud::TutorialDialogue));
  EXPECT_FALSE(shown(hud::TutorialPanel));
  EXPECT_EQ(hintsShown(), "");
  EXPECT_EQ(userTrain(), 1);
}

}  // namespace
}  // namespace cl
