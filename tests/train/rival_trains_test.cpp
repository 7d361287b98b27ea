// The oncoming train, the race rival and its markers, the start lamps and
// the rank label, each on its own, then the race decided in a built race
// level.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "common/hud_paths.h"
#include "common/tags.h"
#include "content/level_builder.h"
#include "content/level_checker.h"
#include "content/level_file.h"
#include "fixture.h"
#include "level/game_master.h"
#include "platform/advertising.h"
#include "support/heard_sounds.h"
#include "train/ai_train_collision.h"
#include "train/race_rank_show.h"
#include "train/race_train_col.h"

namespace cl::testing {
namespace {

// ------------------------------------------------------------ oncoming train

struct Oncoming : Level {
  AudioClip horn{"horn"};
  // Listening starts when the fixture is built, so a count covers the whole test and not just the
  // time since the last check.
  HeardSounds heard{engine};
  TrackFollower* follower = nullptr;
  TrainAiControllerzz* train = nullptr;

  // The controller is switched on or off before a frame has run, so its start-up step comes with
  // the first frame or, for a train made disabled, only after the test enables it. The follower
  // begins at 3, so a start-up step that left the speed alone would show.
  void make(bool enabled) {
    Object& o = scene->create("AiTrain");
    follower = &o.add<TrackFollower>();
    follower->speed = 3;  // whatever the scene left there
    o.add<AudioSource>();
    train = &o.add<TrainAiControllerzz>();
    train->splineController = {follower};
    train->TrainHorn = &horn;
    train->setEnabled(enabled);
  }
  size_t horns() { return heard.count("horn"); }
};

// The speed goes from the 3 of make() to 0 in the start-up step and to 17 in the frame that sees
// the request.
TEST_F(Oncoming, StandsUntilReleasedThenRunsAt17AndHornsFourAndAHalfSecondsLater) {
  make(true);
  engine.frame();
  EXPECT_EQ(follower->speed, 0.0f);
  runUntil(3);
  EXPECT_EQ(follower->speed, 0.0f);
  train->AiTrainStartBool = true;
  engine.frame();
  const double started = now();
  EXPECT_EQ(follower->speed, 17.0f);
  // GoBool drops when the train leaves. BlowHornBool is down here too, although the horn is still
  // 4.5 seconds away, so neither flag tells whether it has sounded.
  EXPECT_FALSE(train->GoBool);
  EXPECT_FALSE(train->BlowHornBool);
  // Brackets the horn: silent until two frames before 4.5 seconds, heard once by one frame after.
  // The margins absorb the rounding of a delay to whole frames.
  runUntil(started + 4.5 - 2 * dt());
  EXPECT_EQ(horns(), 0u);
  runUntil(started + 4.5 + dt());
  EXPECT_EQ(horns(), 1u);
  // Started once: a second request changes nothing.
  follower->speed = 5;
  // Speed 5 is neither 0 nor 17, so a second start would visibly overwrite it, and the six seconds
  // that follow are longer than the 4.5 a second horn would need.
  train->AiTrainStartBool = true;
  runUntil(now() + 6);
  EXPECT_EQ(follower->speed, 5.0f);
  EXPECT_EQ(horns(), 1u);
}

TEST_F(Oncoming, TheHornWaitsWhileTheGameClockIsStopped) {
  make(true);
  engine.frame();
  train->AiTrainStartBool = true;
  engine.frame();
  const double started = now();
  runUntil(started + 2);
  // Two of the 4.5 seconds have passed. A delay measured in real time would use up the other 2.5
  // during the stopped frames below.
  engine.clock().rate = 0;
  for (int k = 0; k < 600; ++k) engine.frame();  // ten seconds of stopped clock
  EXPECT_EQ(horns(), 0u);
  engine.clock().rate = 1;
  // The due time is still counted from the release: stopped frames add nothing to now(), so the
  // remaining 2.5 seconds run from here.
  runUntil(started + 4.5 + dt());
  EXPECT_EQ(horns(), 1u);
}

// The start-up step clears the request: a controller enabled and released
// in the same frame (as the single-track handler does with one that is off)
// never leaves. Our scenes keep every controller on from the level's start.
TEST_F(Oncoming, ARequestInTheFrameOfTheFirstActivationIsLost) {
  make(false);
  engine.frame();
  train->setEnabled(true);
  train->AiTrainStartBool = true;
  runUntil(now() + 5);
  EXPECT_EQ(follower->speed, 0.0f);
  // Still up, because the departure step did not run; that step also schedules the horn, hence the
  // silence.
  EXPECT_TRUE(train->GoBool);
  EXPECT_EQ(horns(), 0u);
}

// ------------------------------------------------------------ race rival

struct Rival : Level {
  TrackFollower* follower = nullptr;
  AiRaceTrain* rival = nullptr;
  RaceTrainCol* markers = nullptr;
  // The counter is static, so its value passes from one test to the next. Setting it to 1 before
  // the first frame makes the reset to 0 in the start-up step visible. The slow speed of 7.5
  // differs from the player speeds in the pace table, so it can't be mistaken for a copied one.
  Rival() {
    Object& o = scene->create("RaceTrain");
    follower = &o.add<TrackFollower>();
    rival = &o.add<AiRaceTrain>();
    rival->splineController = {follower};
    rival->TrainSlowSpeed = 7.5f;
    markers = &o.add<RaceTrainCol>();
    AiRaceTrain::counter = 1;  // left over from another level
    engine.frame();
  }
};

TEST_F(Rival, StartsWaitingAndStanding) {
  EXPECT_EQ(AiRaceTrain::counter, 0);
  EXPECT_EQ(follower->speed, 0.0f);
  // With the counter at 0 the rival waits, and the player's speed must not reach the follower.
  rival->Speed = 12;
  engine.frame();
  EXPECT_EQ(follower->speed, 0.0f);
}

struct PaceRow {
  const char* name;
  float player, rival;
  bool logged;
};

class RivalPace : public Rival, public ::testing::WithParamInterface<PaceRow> {};

TEST_P(RivalPace, FollowsThePlayersSpeedWithinLimits) {
  const PaceRow& r = GetParam();
  // Counter 1 is the running state, the one in which the player's speed is looked at.
  AiRaceTrain::counter = 1;
  rival->Speed = r.player;
  engine.frame();
  EXPECT_EQ(follower->speed, r.rival);
  EXPECT_EQ(engine.log().contains("Max Speed Player"), r.logged);
}

INSTANTIATE_TEST_SUITE_P(
    SpeedTable, RivalPace,
    ::testing::Values(PaceRow{"Slow5", 5.0f, 7.5f, false}, PaceRow{"Level501", 5.01f, 5.01f, false},
                      PaceRow{"Level18", 18.0f, 18.0f, false},
                      PaceRow{"Held185", 18.5f, 18.0f, true}, PaceRow{"Held20", 20.0f, 18.0f, true},
                      PaceRow{"Fast205", 20.5f, 7.5f, false}),
    [](const ::testing::TestParamInfo<PaceRow>& i) { return std::string(i.param.name); });

TEST_F(Rival, KeepsItsSpeedWhileWaitingAndHaltsInStateTwo) {
  AiRaceTrain::counter = 1;
  rival->Speed = 12;
  engine.frame();
  AiRaceTrain::counter = 0;
  // A running rival would answer 3 with its slow speed of 7.5. The 12 expected below shows that
  // state 0 leaves the follower alone, while state 2 writes 0.
  rival->Speed = 3;
  engine.frame();
  EXPECT_EQ(follower->speed, 12.0f);
  AiRaceTrain::counter = 2;
  engine.frame();
  EXPECT_EQ(follower->speed, 0.0f);
}

TEST_F(Rival, MarkersStopTheRaceRecordTheFinishAndCountPoints) {
  Object& points = zone(tags::Points);
  markers->onTriggerEnter(points);
  markers->onTriggerEnter(points);
  EXPECT_EQ(markers->AITrainpoints, 2);
  EXPECT_EQ(engine.log().count("Ai col"), 2u);
  // A Ref, because the marker is destroyed during the test: it then turns false, where a plain
  // reference would dangle.
  Ref<Object> finish = &zone(tags::Racewin);
  markers->onTriggerEnter(*finish);
  EXPECT_EQ(markers->AITraincounter, 1);
  EXPECT_TRUE(engine.log().contains("AI Train Counter Click"));
  Ref<Object> stop = &zone(tags::RaceTrainStop);
  // Set to running first, so that the 2 below can only come from the stop marker.
  AiRaceTrain::counter = 1;
  markers->onTriggerEnter(*stop);
  EXPECT_EQ(AiRaceTrain::counter, 2);
  // Destruction is put off until the frame, so the Refs are checked after it.
  engine.frame();
  // The finish and the stop are taken away; the point markers stay.
  EXPECT_FALSE(finish);
  EXPECT_FALSE(stop);
  EXPECT_FALSE(points.destroyPending());
}

TEST_F(Rival, TheStartLampsTurnGreenOnABusyTrackZoneAndStartTheRace) {
  Object& red = scene->create("RedLight");
  Object& green = hidden("GreenLight");
  auto& lamps = scene->create("Sensor").add<AiTrainCollision>();
  lamps.RedLight = &red;
  lamps.GreenLight = &green;
  // A zone with another tag must leave the counter at the 0 set by the rival's start-up.
  lamps.onTriggerEnter(zone(tags::SpeedLimit));
  EXPECT_EQ(AiRaceTrain::counter, 0);
  lamps.onTriggerEnter(zone(tags::TrackBusy));
  EXPECT_FALSE(red.shownSelf());
  EXPECT_TRUE(green.shownSelf());
  EXPECT_EQ(AiRaceTrain::counter, 1);
}

TEST_F(Rival, TheRankFollowsThePointCountsAndEqualCountsKeepTheLabel) {
  auto& player = scene->create("Player").add<TrainCollisionScript>();
  Text& label = scene->create("RankShow").add<Text>();
  label.text = "1/2";
  auto& rank = label.object().add<RaceRankShow>();
  rank.RaceTrainColScript = markers;
  rank.TrainCollisionScriptScript = &player;
  rank.Rankshowtext = &label;
  // The first frame blanks the "1/2" left in the label, and it stays blank until the counts
  // differ.
  engine.frame();
  EXPECT_EQ(label.text, "");
  struct Step {
    int rival, player;
    const char *text, *id;
  };
  // The order of the steps matters, as equal counts inherit the label before them: 1 to 1 keeps
  // "2nd", 2 to 2 keeps "1st", and 0 to 0 keeps the blank.
  for (const Step& s : {Step{0, 0, "", ""}, Step{1, 0, "2nd", "hud.rank.second"},
                        Step{1, 1, "2nd", "hud.rank.second"}, Step{1, 2, "1st", "hud.rank.first"},
                        Step{2, 2, "1st", "hud.rank.first"}}) {
    markers->AITrainpoints = s.rival;
    player.PlayerTrainPoints = s.player;
    runUntil(now() + 0.1);
    EXPECT_EQ(label.text, s.text) << s.rival << " to " << s.player;
    EXPECT_EQ(label.textId, s.id);
  }
}

// ------------------------------------------------------- a built race level

struct RaceScene : ::testing::Test {
  Engine engine;
  Scene* scene = nullptr;
  GameMaster* gm = nullptr;
  TrainCollisionScript* player = nullptr;
  RaceTrainCol* rival = nullptr;
  TrackFollower* rivalFollower = nullptr;
  Ref<Object> finish;

  // The ASSERT macros return from the function they stand in, which a constructor does not allow,
  // so the level is built here.
  void SetUp() override {
    content::LevelData level;
    std::string error;
    ASSERT_TRUE(content::loadLevelFile(content::levelFilePath(16), level, error)) << error;
    auto s = std::make_unique<Scene>(engine, "race", 17);
    ASSERT_TRUE(content::buildLevel(*s, level, error)) << error;
    // The plain pointer is taken before the scene moves into the engine, which owns it from then
    // on.
    scene = s.get();
    engine.scenes().setCurrent(std::move(s), 17);
    gm = scene->findAny(content::kGameMaster)->get<GameMaster>();
    player = gm->TrainCollisionScriptScript.get();
    rival = gm->RaceTrainColScript.get();
    ASSERT_NE(rival, nullptr);
    rivalFollower = rival->object().get<TrackFollower>();
    for (Object* z : scene->findAny("Zones")->children())
      if (z->compareTag(tags::Racewin)) finish = z;
    ASSERT_TRUE(finish);
    // Runs the start-up steps, which also put the static rival counter back to 0 after an earlier
    // test.
    engine.frame();
  }
  int interstitials() {
    return static_cast<RecordingAdService*>(engine.ads())->count("show interstitial");
  }
  bool failedShown() { return scene->find(hud::FailedPanel) != nullptr; }
};

TEST_F(RaceScene, TheRivalFirstAtTheFinishLosesTheRaceOnceItHasHalted) {
  rival->onTriggerEnter(*finish);
  engine.frame();
  EXPECT_FALSE(finish);  // gone: the player can no longer take it
  EXPECT_EQ(gm->PlayerWinCounter, 2);
  EXPECT_EQ(player->PlayerTraincounter, 0);
  EXPECT_TRUE(engine.log().contains("Player Lost"));
  // Lost, but nothing ends the level until the rival has halted.
  engine.runFor(2);
  EXPECT_FALSE(failedShown());
  // Counted just before the rival halts, so the comparison below concerns only adverts shown by
  // the failure itself.
  const int adverts = interstitials();
  AiRaceTrain::counter = 2;
  engine.frame();
  EXPECT_TRUE(failedShown());
  EXPECT_EQ(engine.clock().rate, 0.0f);
  EXPECT_EQ(interstitials(), adverts);
}

TEST_F(RaceScene, ThePlayerFirstAtTheFinishWinsTheRace) {
  player->onTriggerEnter(*finish);
  engine.frame();
  EXPECT_FALSE(finish);
  EXPECT_EQ(gm->PlayerWinCounter, 1);
  EXPECT_EQ(rival->AITraincounter, 0);
  EXPECT_TRUE(engine.log().contains("Player Wins"));
  // The same halt that ends a lost race must not bring up the failure panel after a win.
  AiRaceTrain::counter = 2;
  engine.frame();
  EXPECT_FALSE(failedShown());
}

TEST_F(RaceScene, DoorsClosedAtAnIntermediateStopRunTheHaltedRivalAgain) {
  AiRaceTrain::counter = 2;
  engine.frame();
  EXPECT_EQ(rivalFollower->speed, 0.0f);
  // Puts the player at an intermediate stop, the case in which closing the doors moves the rival
  // from state 2 back to 1.
  player->TrainStopBoolMulti = true;
  gm->DoorsClosedAll();
  EXPECT_EQ(AiRaceTrain::counter, 1);
  engine.frame();
  // The player stands: the rival runs at its slow speed.
  EXPECT_EQ(rivalFollower->speed, rival->object().get<AiRaceTrain>()->TrainSlowSpeed);
}

}  // namespace
}  // namespace cl::testing

namespace cl::testing {
namespace {

// Level 17 with a second oncoming train further on: both become the
// several-trains kind, wired in file order.
TEST(OncomingTrains, SeveralInALevelAreReleasedOneAfterAnotherByTheirOwnZones) {
  std::ifstream in(content::levelFilePath(17));
  std::stringstream text;
  text << in.rdbuf();
  std::string json = text.str();
  // Right after the first one: their zones come along the route in file order.
  const size_t first = json.find("\"kind\": \"oncomingTrain\"");
  // The +2 steps past the "}," that ends the first train. The inserted object brings its own
  // trailing comma, so the list stays valid JSON.
  json.insert(json.find("},", first) + 2,
              R"({"kind": "oncomingTrain", "name": "LateTrain", "track": "main", "from": 3200,
                  "to": 2500, "releaseTrack": "main", "releaseAt": 2400},)");
  ASSERT_NE(first, std::string::npos);
  content::LevelData level;
  std::string error;
  ASSERT_TRUE(content::parseLevel(json, "several.json", level, error)) << error;
  Engine engine;
  Scene scene(engine, "several", 18);
  ASSERT_TRUE(content::buildLevel(scene, level, error)) << error;
  // Compared with an empty list instead of testing empty(), so a failure prints the problems
  // found.
  EXPECT_EQ(content::checkLevelScene(scene), std::vector<std::string>{});
  TrainCollisionScript* handler = nullptr;
  for (TrainCollisionScript* h : scene.componentsOf<TrainCollisionScript>()) handler = h;
  ASSERT_NE(handler, nullptr);
  // With several trains the single-train reference stays empty and the Multi arrays are filled
  // instead, index k meaning the same train in each of them.
  EXPECT_FALSE(handler->TrainAiControllerzzScript);
  ASSERT_EQ(handler->TrainAiControllerScriptMulti.size(), 2u);
  const char* names[] = {"AiTrain", "LateTrain"};
  for (size_t k = 0; k < 2; ++k) {
    Object& engineObject = handler->TrainAiControllerScriptMulti[k]->object();
    EXPECT_EQ(handler->AiTrainManagerMulti[k]->name(), names[k]);
    EXPECT_EQ(engineObject.tag(), tags::AiTrainColMulti);
    // The wreck hangs under its own train until a crash detaches it.
    EXPECT_EQ(handler->DupAITrainPosMulti[k]->parent(), &engineObject);
  }
  EXPECT_NE(scene.findAny("Zones/LateTrainRelease"), nullptr);
  EXPECT_EQ(scene.findAny("Zones/LateTrainRelease")->tag(), tags::AiTrainMulti);
}

}  // namespace
}  // namespace cl::testing

namespace cl::testing {
namespace {

TEST(RaceLevels, OnlyLevelTwentyIsFoggy) {
  for (int n = 16; n <= 20; ++n) {
    content::LevelData level;
    std::string error;
    ASSERT_TRUE(content::loadLevelFile(content::levelFilePath(n), level, error)) << error;
    // Each level gets its own engine and scene, so fog set by one can't carry over to the next.
    Engine engine;
    Scene scene(engine, "race", n + 1);
    ASSERT_TRUE(content::buildLevel(scene, level, error)) << error;
    EXPECT_EQ(scene.render().fog, n == 20) << "level " << n;
  }
}

}  // namespace
}  // namespace cl::testing
