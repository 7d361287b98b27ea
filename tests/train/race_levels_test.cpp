// The five race levels driven whole by the autopilot: each is completed,
// the player takes the finish a few seconds ahead of the rival (a race a
// good driver wins, not a walkover), and completing it writes its row of
// the unlock table.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "app/autopilot_run.h"
#include "app/runner.h"
#include "common/hud_paths.h"
#include "common/preference_keys.h"
#include "common/tags.h"
#include "level/game_master.h"
#include "platform/advertising.h"
#include "platform/store_file.h"
#include "train/ai_race_train.h"
#include "train/race_train_col.h"
#include "train/train_collision_script.h"

namespace cl::app {
namespace {

namespace fs = std::filesystem;

// What one autopilot run of a race level saw.
struct RaceRun {
  int exitCode = -1;
  double playerFinish = -1;  // game time the player took the finish
  double rivalBehind = -1;   // seconds the rival then still needed to reach it
  int playerWinCounter = 0;
  std::vector<std::pair<std::string, int>> keys;  // preference keys after the run
};

RaceRun driveRace(int level, const fs::path& dataDir) {
  RaceRun out;
  Session session;
  if (!startAutopilot(session, level, dataDir)) return out;
  Engine& engine = session.engine();
  const Scene* seen = nullptr;
  Ref<Object> rival;
  Ref<TrainCollisionScript> handler;
  Ref<GameMaster> gm;
  Vec3 finishAt, finishAlong;
  float finishReach = 0;
  double lastToGo[2] = {0, 0}, lastAt[2] = {-1, -1};
  const double start = engine.clock().realTime;
  while (session.step(start)) {
    Scene* s = engine.scene();
    if (!s || engine.scenes().currentIndex() != level + 1) continue;
    if (s != seen) {
      seen = s;
      for (AiRaceTrain* r : s->componentsOf<AiRaceTrain>()) rival = &r->object();
      for (TrainCollisionScript* h : s->componentsOf<TrainCollisionScript>()) handler = h;
      for (GameMaster* g : s->componentsOf<GameMaster>()) gm = g;
      for (Object* zones : s->roots())
        for (Object* z : zones->children())
          if (z->compareTag(tags::Racewin)) {
            finishAt = z->position();
            finishAlong = z->forward();
            // The rival's box (15.5 long) touches the marker's (4 long).
            finishReach = 2.0f + 7.75f;
          }
    }
    // The rival's distance to the finish, and its pace over the last second.
    if (!rival) continue;
    const double toGo = -(rival->position() - finishAt).dot(finishAlong) - finishReach;
    if (out.playerFinish < 0 && handler && handler->PlayerTraincounter == 1) {
      out.playerFinish = engine.clock().gameTime;
      const double pace = (lastToGo[0] - toGo) / (engine.clock().gameTime - lastAt[0]);
      out.rivalBehind = pace > 0 ? toGo / pace : 1e9;
    }
    const size_t slot = static_cast<size_t>(engine.clock().frame % 60);
    if (slot == 0) {
      lastToGo[0] = lastToGo[1];
      lastAt[0] = lastAt[1];
      lastToGo[1] = toGo;
      lastAt[1] = engine.clock().gameTime;
    }
    if (gm) out.playerWinCounter = gm->PlayerWinCounter;
  }
  out.exitCode = session.exitCode();
  engine.prefs().flush();
  const auto stored = storedValues(engine.prefs().path());
  for (const char* key :
       {prefkeys::unlockedLevel(17), prefkeys::unlockedLevel(18), prefkeys::unlockedLevel(19),
        prefkeys::unlockedLevel(20), prefkeys::AchivementUnlocked.name})
    if (auto it = stored.find(key); it != stored.end())
      out.keys.push_back({key, it->second.number});
  return out;
}

struct RaceLevel : ::testing::TestWithParam<int> {
  fs::path dir;
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("cl-race-" + std::to_string(getpid()) + "-" + std::to_string(GetParam()));
    fs::remove_all(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
};

TEST_P(RaceLevel, TheAutopilotWinsByAFewSecondsAndUnlocksTheNextLevel) {
  const int level = GetParam();
  RaceRun run = driveRace(level, dir);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.playerWinCounter, 1);
  ASSERT_GT(run.playerFinish, 0);
  const double margin = run.rivalBehind;
  std::printf("level %d: the player finished at %.1f s, %.1f s ahead of the rival\n", level,
              run.playerFinish, margin);
  EXPECT_GT(margin, 1.5);
  EXPECT_LT(margin, 12.0);
  // The unlock table's row: the next level, and for levels 19 and 20 the
  // achievement message; level 20 sets only that.
  std::vector<std::pair<std::string, int>> want;
  if (level < 20) want.push_back({prefkeys::unlockedLevel(level + 1), 1});
  if (level >= 19) want.push_back({prefkeys::AchivementUnlocked.name, 1});
  EXPECT_EQ(run.keys, want);
}

INSTANTIATE_TEST_SUITE_P(Levels16To20, RaceLevel, ::testing::Range(16, 21),
                         [](const ::testing::TestParamInfo<int>& i) {
                           return "Level" + std::to_string(i.param);
                         });

// A recorded drive replayed in a race level, frame by frame.
struct Replayed : ::testing::Test {
  fs::path dir = fs::temp_directory_path() / ("cl-replay-" + std::to_string(getpid()));
  void TearDown() override { fs::remove_all(dir); }

  // Runs the input file; `each` sees the scene after every frame of the level.
  template <class F>
  int replay(int level, const char* input, F each) {
    Options o;
    o.headless = o.quiet = true;
    o.level = level;
    o.dataDir = dir.string();
    o.replayFile = std::string(CL_SOURCE_ASSETS) + "/../tests/train/inputs/" + input;
    Session session;
    std::string error;
    if (!session.init(o, error)) {
      ADD_FAILURE() << error;
      return -1;
    }
    Engine& engine = session.engine();
    // Every call the level makes is counted, whatever service a run installs.
    engine.setAds(std::make_unique<RecordingAdService>());
    const double start = engine.clock().realTime;
    while (session.step(start)) {
      Scene* s = engine.scene();
      if (s && engine.scenes().currentIndex() == level + 1) each(engine, *s);
    }
    return session.exitCode();
  }
  static int interstitials(Engine& engine) {
    auto* ads = static_cast<RecordingAdService*>(engine.ads());
    return ads->count("show interstitial") + ads->count("show pre-loaded interstitial");
  }
};

TEST_F(Replayed, ASlowDriverLosesTheRaceWhenTheRivalHasHalted) {
  double lostAt = -1, failedAt = -1;
  int advertsWhenLost = -1, advertsWhenFailed = -1, stateWhenFailed = -1;
  const int code = replay(16, "level16_slow_loses.txt", [&](Engine& engine, Scene& s) {
    GameMaster* gm = nullptr;
    for (GameMaster* g : s.componentsOf<GameMaster>()) gm = g;
    if (lostAt < 0 && gm && gm->PlayerWinCounter == 2) {
      lostAt = engine.clock().gameTime;
      advertsWhenLost = interstitials(engine);
    }
    if (failedAt < 0 && s.find(hud::FailedPanel)) {
      failedAt = engine.clock().gameTime;
      advertsWhenFailed = interstitials(engine);
      stateWhenFailed = AiRaceTrain::counter;
    }
  });
  EXPECT_EQ(code, 1);
  ASSERT_GT(lostAt, 0);
  ASSERT_GT(failedAt, lostAt + 1);  // still driving on after the rival's finish
  EXPECT_EQ(stateWhenFailed, 2);    // the panel waits for the rival to halt
  EXPECT_EQ(advertsWhenFailed, advertsWhenLost);
}

TEST_F(Replayed, NotSwitchingOntoTheLoopMeetsTheOncomingTrain) {
  bool wreckShown = false, trainHidden = false, failed = false;
  const int code = replay(17, "level17_oncoming_crash.txt", [&](Engine&, Scene& s) {
    for (TrainCollisionScript* h : s.componentsOf<TrainCollisionScript>()) {
      wreckShown = wreckShown || (h->DupAITrainPos && h->DupAITrainPos->shownInHierarchy());
      trainHidden = trainHidden || (h->AiTrainManager && !h->AiTrainManager->shownSelf());
      failed = failed || h->MissionFailedBool;
    }
  });
  EXPECT_EQ(code, 1);
  EXPECT_TRUE(wreckShown);
  EXPECT_TRUE(trainHidden);
  EXPECT_TRUE(failed);
}

}  // namespace
}  // namespace cl::app
