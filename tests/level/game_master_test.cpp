/*
 * Checks the HUD number formatting and then the level controller: doors and stops, the track
 * lever, completion, failure, races, pausing and scene changes. Most controller tests share a
 * fixture whose build() wires a small scene by hand, makes it current and runs one frame, so the
 * controller has already started when the test goes on. A test then plays the part of the train by
 * setting flags on the collision handler, steps the engine, and reads the outcome from panels,
 * clock, audio, preferences and recorded advertisements. Some flags and counters are static and
 * outlive a scene, so it matters whether they are set before or after build().
 */
#include "level/game_master.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "common/hud_format.h"
#include "platform/advertising.h"
#include "platform/engine.h"
#include "platform/track.h"
#include "support/heard_sounds.h"
#include "traffic/traffic_car_collision.h"
#include "train/ai_race_train.h"
#include "train/race_train_col.h"
#include "train/train_collision_script.h"

namespace cl {
namespace {

// The speeds are written as the product 2.5 * 3.6, a factor of 9, so 4 gives 36 and prints as
// "036". The other rows pin the edges: -0.09 rounds to zero and must lose its sign, 2.5 goes up to
// 3, and 1234 keeps all four digits because the digit count is a minimum width, not a limit.
TEST(HudFormat, RoundsHalvesAwayFromZeroWithLeadingZeros) {
  struct Case {
    float value;
    int digits;
    const char* text;
  } cases[] = {
      {4 * 2.5f * 3.6f, 3, "036"},
      {8 * 2.5f * 3.6f, 3, "072"},
      {12 * 2.5f * 3.6f, 3, "108"},
      {16 * 2.5f * 3.6f, 3, "144"},
      {20 * 2.5f * 3.6f, 3, "180"},
      {22 * 2.5f * 3.6f, 3, "198"},
      {0.0f, 3, "000"},
      {-0.09f, 3, "000"},
      {2.5f, 3, "003"},
      {12.34f, 2, "12"},
      {3.99f, 2, "04"},
      {0.5f, 2, "01"},
      {1234.0f, 3, "1234"},
  };
  for (const Case& c : cases) EXPECT_EQ(formatPadded(c.value, c.digits), c.text) << c.value;
}

// The readout is written without printf; it must still be what "%0*.0f"
// writes, negatives, huge values, a short buffer and what is not finite too.
TEST(HudFormat, WritesWhatPrintfWrites) {
  // Builds the expected text. Rounding comes first because printf itself usually sends exact
  // halves to the even neighbour, so 2.5 would print as 2 instead of 3.
  auto printfText = [](float value, int digits, int size) {
    double r = std::round(static_cast<double>(value));
    // Negative zero compares equal to 0.0, so this replaces it with plain zero; otherwise -0.49
    // would print with a minus sign.
    if (r == 0.0) r = 0.0;
    char buf[128];
    // The minus sign counts towards printf's field width, so negatives get one more column: -10.5
    // with 3 digits becomes "-011", not "-11". A small size cuts the text to size - 1 characters,
    // which is the behaviour expected of a short buffer.
    std::snprintf(buf, static_cast<size_t>(size), "%0*.0f", r < 0 ? digits + 1 : digits, r);
    return std::string(buf);
  };
  std::vector<float> values = {-1e20f, -123456.7f, -999.5f,  -10.5f,    -0.5f,  -0.49f,
                               0.49f,  0.5f,       9.5f,     99.49f,    999.5f, 1e9f,
                               3e15f,  1e20f,      INFINITY, -INFINITY, NAN};
  // Steps of 0.25 are exact in a float, so the sweep lands precisely on every half between -2000
  // and 2000, where the rounding rule matters.
  for (float v = -2000.0f; v <= 2000.0f; v += 0.25f) values.push_back(v);
  for (float v : values)
    for (int digits : {0, 1, 2, 3, 6})
      for (int size : {64, 4, 1}) {
        // The returned length must count the characters actually stored, not those the full number
        // would need: with size 4 it is at most 3, and with size 1 it is 0.
        char out[64];
        const int n = formatPadded(v, digits, out, size);
        EXPECT_EQ(std::string(out, static_cast<size_t>(n)), printfText(v, digits, size))
            << v << " digits " << digits << " size " << size;
      }
}

// A level scene with the controller and just the parts a test needs.
struct Level : ::testing::Test {
  Engine engine;
  // These raw pointers refer into the scene that the engine owns after build(). Loading another
  // scene leaves them stale until build() is called again.
  Scene* scene = nullptr;
  GameMaster* gm = nullptr;
  TrainCollisionScript* handler = nullptr;
  Object* canvas = nullptr;
  Object* hud = nullptr;
  Object* failed = nullptr;
  Object* complete = nullptr;
  Object* pause = nullptr;
  Object* openDoor = nullptr;
  Object* closeDoor = nullptr;
  Object* train = nullptr;
  Object* target = nullptr;
  Slider* lever = nullptr;
  Animator* doors = nullptr;

  // The cast is unchecked: it relies on a default-built Engine using the recording service, which
  // is what lets tests count advertisements by name.
  RecordingAdService& ads() { return static_cast<RecordingAdService&>(*engine.ads()); }

  // Takes a scene number, which is the level number plus one: build(2) is level 1 and build(17) is
  // level 16. It can be called again in one test to start over with a fresh scene, while
  // preferences and the advertisement record carry on.
  void build(int sceneIndex) {
    auto s = std::make_unique<Scene>(engine, "level", sceneIndex);
    scene = s.get();
    canvas = &scene->create("Canvas");
    hud = &scene->create("PanelRaceBtnsPanel", canvas);
    scene->create("RankShow", hud).add<Text>();
    lever = &scene->create("TrackSwitch", hud).add<Slider>();
    // Starts the lever at its resting position, so that it asks for no track change.
    lever->setValue(0.5f);
    failed = &scene->create("MissionFailed", canvas);
    complete = &scene->create("MissionComplete", canvas);
    pause = &scene->create("PausePanel", canvas);
    openDoor = &scene->create("OpenDoor", canvas);
    closeDoor = &scene->create("CloseDoor", canvas);
    for (Object* o : {failed, complete, pause}) o->hide();
    train = &scene->create("Train");
    handler = &train->add<TrainCollisionScript>();
    target = &scene->create("Target");
    // The train stays at the origin, so this z value is also the total distance to the station.
    target->setPosition({0, 0, 1234.9f});
    doors = &scene->create("EngineDoors").add<Animator>();
    Object& master = scene->create("GameMaster");
    master.add<AudioSource>();
    gm = &master.add<GameMaster>();
    gm->TrainCollisionScriptScript = handler;
    gm->TrainObj = train;
    gm->TargetObj = target;
    gm->RaceBtnPanel = hud;
    gm->TrackChangeSlider = lever;
    gm->MissionFailed = failed;
    gm->MissionComplete = complete;
    gm->PausePanel = pause;
    gm->OpenDoorBtn = openDoor;
    gm->CloseDoorBtn = closeDoor;
    gm->TrainEngineAnim = doors;
    gm->KPH = &scene->create("KPH", hud).add<Text>();
    gm->StationDistance = &scene->create("Distance", hud).add<Text>();
    gm->DistanceScrolbar = &scene->create("DistanceBar", hud).add<Slider>();
    gm->FillKPH = &scene->create("Gauge", hud).add<Image>();
    // The references must all be wired before this point, because the frame that follows starts
    // the controller, which reads them.
    engine.scenes().setCurrent(std::move(s), sceneIndex);
    engine.frame();
  }
};

TEST_F(Level, BeginsAtAPlatformWithOpenDoorsAndTheHudHidden) {
  // The clock rate, the "Next" preference and the busy indicator are given leftover values before
  // build(), so the checks below prove that starting a level resets them.
  engine.clock().rate = 0.3f;
  engine.prefs().writeInt("Next", 7);
  engine.device().startBusyIndicator();
  build(2);
  EXPECT_EQ(engine.clock().rate, 1.0f);
  EXPECT_FALSE(engine.device().busy());
  EXPECT_FALSE(hud->shownSelf());
  EXPECT_FALSE(openDoor->shownSelf());
  EXPECT_TRUE(doors->getBool("DoorOpen"));
  EXPECT_FALSE(doors->getBool("DoorClosed"));
  EXPECT_NEAR(gm->TotalDistnace, 1234.9f, 1e-3f);
  EXPECT_EQ(gm->DistanceScrolbar->maxValue(), gm->TotalDistnace);
  EXPECT_EQ(engine.prefs().readInt("Next"), 0);
  EXPECT_FALSE(gm->RankShowText->shownSelf());  // station level: rank hidden
  EXPECT_EQ(ads().count("show banner"), 1);
  engine.runFor(0.1);
  // The distance of 1234.9 appears as "12", its hundredth part rounded, and not as 1235.
  EXPECT_EQ(gm->StationDistance->text, "12");
  EXPECT_EQ(gm->KPH->text, "000");
  EXPECT_EQ(gm->FillKPH->fillAmount(), 0.0f);

  gm->DoorsClosedAll();
  EXPECT_TRUE(hud->shownSelf());
  EXPECT_FALSE(doors->getBool("DoorOpen"));
  EXPECT_TRUE(doors->getBool("DoorClosed"));
  EXPECT_FALSE(closeDoor->shownSelf());
}

TEST_F(Level, RaceLevelsShowTheRankLabel) {
  build(17);
  EXPECT_TRUE(gm->RankShowText->shownSelf());
}

// The lever springs back towards 0.5 at 1/speedDelay per second, snapping
// inside (0.38, 0.51).
TEST_F(Level, LeverSpringsBackAndSnaps) {
  // The expected counts assume a step of 1/120 per frame. From 0.1 the gap to 0.38 is 0.28, or
  // 33.6 steps, which gives 1 + 33 + 1 = 35 frames; from 0.9 the gap to 0.51 is 0.39, or 46.8
  // steps, which gives 48. The comparison allows one frame either way for float rounding at the
  // edges.
  build(2);
  struct Case {
    float released;
    int framesToSnap;  // frames until it reads exactly 0.5
  } cases[] = {
      {0.45f, 1},  // strictly inside: snaps at once
      {0.38f, 2},  // exactly 0.38: climbs one step first
      {0.1f, 1 + static_cast<int>((0.38f - 0.1f) / (1.0f / 120.0f)) + 1},
      {0.9f, 1 + static_cast<int>((0.9f - 0.51f) / (1.0f / 120.0f)) + 1},
  };
  for (const Case& c : cases) {
    lever->setValue(c.released);
    int frames = 0;
    // The limit of 1000 frames turns a lever that never settles into a failed check instead of an
    // endless loop.
    while (lever->value() != 0.5f && frames < 1000) {
      engine.frame();
      ++frames;
    }
    EXPECT_EQ(lever->value(), 0.5f);
    EXPECT_NEAR(frames, c.framesToSnap, 1) << c.released;
  }
  // Held, it stays where the finger holds it.
  gm->TrackSlider_PointerDownClick();
  lever->setValue(0.1f);
  engine.runFor(1);
  EXPECT_EQ(lever->value(), 0.1f);
}

TEST_F(Level, JunctionToggledOncePerLitArrowOnlyWhileHeld) {
  build(2);
  TrackNetwork& net = TrackNetwork::of(*scene);
  TrackId main = net.addTrack("main", {{0, 0, 0}, {0, 0, 100}, {0, 0, 200}});
  TrackId branch = net.addTrack("branch", {{0, 0, 50}, {-10, 0, 100}, {-20, 0, 150}});
  Object& junctionObject = scene->create("Junction");
  auto& junction = junctionObject.add<TrackJunction>();
  // The two tracks meet at the same place: 50 along main is (0, 0, 50), which is the first point
  // of branch.
  junction.setup(main, 50, branch, 0);
  gm->TrackChangeObject = {&junctionObject};

  // The lever has to be held here, or it would begin to spring back from 0.1 during the frames
  // below.
  gm->TrackSlider_PointerDownClick();
  lever->setValue(0.1f);
  engine.frame();
  EXPECT_FALSE(junction.toBranch());  // no arrow lit: nothing
  handler->TrackChangeLefttBool = true;
  handler->i = 1;
  engine.frame();
  EXPECT_TRUE(junction.toBranch());
  EXPECT_FALSE(handler->TrackChangeLefttBool);
  // The first pass used up the arrow flag, so going back to the middle and down again must not
  // toggle the junction a second time.
  lever->setValue(0.5f);
  engine.frame();
  lever->setValue(0.1f);
  engine.frame();
  EXPECT_TRUE(junction.toBranch());  // second pass below 0.2: nothing
}

TEST_F(Level, IntermediateStopOpensDoorsThenOffersCloseAfter25Seconds) {
  build(2);
  Object& exitCam = scene->create("ExitCamera0");
  exitCam.hide();
  Object& mainCam = scene->create("MainStaticCamera");
  Object& enter = scene->create("PassangerEnter");
  enter.hide();
  Object& waiting = scene->create("PassangerEnter0");
  Object& nextTarget = scene->create("Dundas");
  nextTarget.setPosition({0, 0, 500});
  gm->ExitCamera0 = &exitCam;
  gm->MainStaticCamera = &mainCam;
  gm->PassangerEnter = &enter;
  gm->PassangerEnter0 = &waiting;
  gm->TargetObjMulti = &nextTarget;
  // The level begins with the doors open at a platform, so they are closed first to put the train
  // under way before the stop is simulated.
  gm->DoorsClosedAll();
  closeDoor->hide();

  // Stands in for the collision handler reporting a halt at an intermediate station; the
  // controller answers in the next frame by offering the open button.
  handler->TrainStopBoolMulti = true;
  handler->TrainStopCounter = 1;
  engine.frame();
  EXPECT_TRUE(openDoor->shownSelf());
  gm->DoorsOpenAll();
  EXPECT_FALSE(openDoor->shownSelf());
  EXPECT_TRUE(exitCam.shownSelf());
  EXPECT_FALSE(mainCam.shownSelf());
  EXPECT_TRUE(enter.shownSelf());
  EXPECT_FALSE(waiting.shownSelf());
  EXPECT_EQ(handler->TrainStopCounter, 0);
  // Together the two runs bracket the delay: the close button must still be hidden at 25.4 seconds
  // and be there by 25.6, when the main camera is back as well.
  engine.runFor(25.4);
  EXPECT_FALSE(closeDoor->shownSelf());
  engine.runFor(0.2);
  EXPECT_TRUE(closeDoor->shownSelf());
  EXPECT_TRUE(mainCam.shownSelf());
  // The counter is static and may hold a value from another test, so it is zeroed to make the
  // single increment by the door closing visible.
  AiRaceTrain::counter = 0;
  gm->DoorsClosedAll();
  EXPECT_EQ(AiRaceTrain::counter, 1);
  EXPECT_FALSE(handler->TrainStopBoolMulti);
  EXPECT_EQ(gm->TargetObj.get(), &nextTarget);
}

TEST_F(Level, IntermediateBranchTakesPrecedenceOverTheFinal) {
  build(2);
  // Both kinds of stop are flagged at once. The exit camera flag staying false and the completion
  // flag staying true show that the final-stop branch did not run.
  handler->TrainStopBoolMulti = true;
  handler->TrainStopCounter = 1;
  handler->TrainStopBool = true;
  handler->MissionCompleteBool = true;
  gm->DoorsOpenAll();
  EXPECT_FALSE(gm->ExitCamBool);
  EXPECT_TRUE(handler->MissionCompleteBool);
}

struct UnlockCase {
  int level;
  const char* key;  // null: none
  bool achievement;
};

class UnlockTable : public ::testing::TestWithParam<UnlockCase> {};

// The controller has no panels, train or HUD wired here, so completion must cope with unset
// references. The loop reads every unlock key from 2 to 20, which catches a wrong extra unlock as
// well as a missing one. Calling twice must leave the score at 300 and the passengers at 12, while
// the advertisement is shown both times.
TEST_P(UnlockTable, CompletingALevelWritesItsRow) {
  const UnlockCase& c = GetParam();
  Engine engine;
  auto s = std::make_unique<Scene>(engine, "level", c.level + 1);
  Scene& scene = *s;
  GameMaster& gm = scene.create("GameMaster").add<GameMaster>();
  engine.scenes().setCurrent(std::move(s), c.level + 1);
  gm.MissionCompleteMsg();
  gm.MissionCompleteMsg();  // the panel again, but the store only once
  for (int level = 2; level <= 20; ++level) {
    std::string key = "UnlockedLevel" + std::to_string(level);
    // The null test comes first because level 20 has no next level to unlock, and a string must
    // not be compared with a null pointer.
    EXPECT_EQ(engine.prefs().readInt(key), c.key && key == c.key ? 1 : 0) << key;
  }
  EXPECT_EQ(engine.prefs().readInt("AchivementUnlocked"), c.achievement ? 1 : 0);
  EXPECT_EQ(engine.prefs().readInt("HighScoreDB"), 300);
  EXPECT_EQ(engine.prefs().readInt("PassDropDB"), 12);
  EXPECT_EQ(static_cast<RecordingAdService*>(engine.ads())->count("show pre-loaded interstitial"),
            2);
}

INSTANTIATE_TEST_SUITE_P(
    AllLevels, UnlockTable,
    ::testing::Values(
        UnlockCase{1, "UnlockedLevel2", false}, UnlockCase{2, "UnlockedLevel3", false},
        UnlockCase{3, "UnlockedLevel4", false}, UnlockCase{4, "UnlockedLevel5", false},
        UnlockCase{5, "UnlockedLevel6", false}, UnlockCase{6, "UnlockedLevel7", false},
        UnlockCase{7, "UnlockedLevel8", false}, UnlockCase{8, "UnlockedLevel9", false},
        UnlockCase{9, "UnlockedLevel10", false}, UnlockCase{10, "UnlockedLevel11", false},
        UnlockCase{11, "UnlockedLevel12", false}, UnlockCase{12, "UnlockedLevel13", false},
        UnlockCase{13, "UnlockedLevel14", false}, UnlockCase{14, "UnlockedLevel15", true},
        UnlockCase{15, "UnlockedLevel16", true}, UnlockCase{16, "UnlockedLevel17", false},
        UnlockCase{17, "UnlockedLevel18", false}, UnlockCase{18, "UnlockedLevel19", false},
        UnlockCase{19, "UnlockedLevel20", true}, UnlockCase{20, nullptr, true}),
    [](const ::testing::TestParamInfo<UnlockCase>& info) {
      // Names each case after its level, so a failure reads as Level14 instead of a bare index.
      return "Level" + std::to_string(info.param.level);
    });

TEST_F(Level, ScoreAddsToWhatIsStored) {
  engine.prefs().writeInt("HighScoreDB", 900);
  build(5);
  gm->MissionCompleteMsg();
  EXPECT_EQ(engine.prefs().readInt("HighScoreDB"), 1200);
  EXPECT_TRUE(complete->shownSelf());
  EXPECT_FALSE(hud->shownSelf());
  EXPECT_TRUE(engine.audio().paused());
}

TEST_F(Level, FailureShowsThePanelStopsTheClockAndPausesAudioOnce) {
  build(2);
  handler->MissionFailedBool = true;
  engine.frame();
  EXPECT_TRUE(failed->shownSelf());
  EXPECT_FALSE(hud->shownSelf());
  EXPECT_EQ(engine.clock().rate, 0.0f);
  EXPECT_TRUE(engine.audio().paused());
  EXPECT_EQ(ads().count("show pre-loaded interstitial"), 1);
  // Audio is resumed by hand so that a second pause would show: if the failure handling ran again
  // in the next second, audio would be paused once more and the advertisement count would reach 2.
  engine.audio().setPaused(false);
  TrafficCarCollision::MissionFailedBool = true;  // a second cause
  engine.runFor(1);
  EXPECT_FALSE(engine.audio().paused());  // the pause ran once only
  EXPECT_EQ(ads().count("show pre-loaded interstitial"), 1);
  // The flag is static, so it is cleared here to keep the failure from reaching later tests.
  TrafficCarCollision::MissionFailedBool = false;
}

TEST_F(Level, CrossingCarFailureShowsNoAdvertisement) {
  build(2);
  // Must be set after build(), since starting a level clears this flag.
  TrafficCarCollision::MissionFailedBool = true;
  engine.frame();
  EXPECT_TRUE(failed->shownSelf());
  EXPECT_EQ(engine.clock().rate, 0.0f);
  EXPECT_EQ(ads().count("show pre-loaded interstitial"), 0);
  TrafficCarCollision::MissionFailedBool = false;
}

TEST_F(Level, StaleCrossingCarFlagOfAnEarlierLevelIsCleared) {
  TrafficCarCollision::MissionFailedBool = true;
  build(3);
  engine.frame();
  EXPECT_FALSE(failed->shownSelf());
}

TEST_F(Level, RaceSettlesOnTheFirstMarkerAndALostRaceEndsWhenTheRivalStops) {
  build(17);
  RaceTrainCol& rival = scene->create("Rival").add<RaceTrainCol>();
  gm->RaceTrainColScript = &rival;
  // With both counters at 1 the rival has reached the first marker, and a PlayerWinCounter of 2
  // records the loss. The failure panel waits until the static counter moves on to 2.
  AiRaceTrain::counter = 1;
  rival.AITraincounter = 1;
  engine.frame();
  EXPECT_EQ(gm->PlayerWinCounter, 2);
  EXPECT_TRUE(engine.log().contains("Player Lost"));
  EXPECT_FALSE(failed->shownSelf());  // the rival still drives
  AiRaceTrain::counter = 2;
  engine.frame();
  EXPECT_TRUE(failed->shownSelf());
  EXPECT_EQ(ads().count("show pre-loaded interstitial"), 0);
  // A final stop after a lost race opens the doors but completes nothing.
  handler->TrainStopBool = true;
  handler->MissionCompleteBool = true;
  gm->DoorsOpenAll();
  EXPECT_FALSE(gm->ExitCamBool);
  EXPECT_TRUE(handler->MissionCompleteBool);
  AiRaceTrain::counter = 0;
}

TEST_F(Level, PauseCreepsAtATenThousandthAndResumes) {
  HeardSounds heard(engine);
  engine.prefs().writeString("Sound Status", "True");
  build(2);
  // The test owns this clip and deletes it at the end.
  gm->btn_click = new AudioClip{"click"};
  gm->Pause_Click();
  // A second click while already paused still plays the sound and shows another advertisement,
  // hence the counts of 2 below.
  gm->Pause_Click();
  EXPECT_TRUE(gm->isPauseGame);
  EXPECT_TRUE(pause->shownSelf());
  EXPECT_FALSE(hud->shownSelf());
  EXPECT_TRUE(engine.audio().paused());
  EXPECT_EQ(engine.clock().rate, 0.0001f);
  EXPECT_EQ(ads().count("show pre-loaded interstitial"), 2);
  EXPECT_EQ(heard.count("click"), 2u);
  gm->Resume_Click();
  EXPECT_FALSE(gm->isPauseGame);
  EXPECT_FALSE(pause->shownSelf());
  EXPECT_TRUE(hud->shownSelf());
  EXPECT_EQ(engine.clock().rate, 1.0f);
  EXPECT_EQ(heard.count("click"), 3u);
  // The setting is looked up at each click, so changing it in mid-level silences the next one.
  engine.prefs().writeString("Sound Status", "False");
  gm->Pause_Click();
  EXPECT_EQ(heard.count("click"), 3u);
  delete gm->btn_click;
}

struct Placeholder {
  static void build(Scene& s) { s.create(s.name()); }
};

TEST_F(Level, RestartMenuAndNextLoadTheirScenes) {
  std::vector<SceneEntry> table;
  // Covers scene numbers 0 to 21, so that every index a button may ask for can be loaded; each
  // placeholder scene holds one object bearing the scene's name.
  for (int k = 0; k < 22; ++k) table.push_back({"scene" + std::to_string(k), Placeholder::build});
  engine.scenes().setTable(table);

  build(5);
  handler->MissionFailedBool = true;
  engine.frame();
  gm->Restart_Click();  // from the failure panel: no advertisement
  EXPECT_TRUE(engine.device().busy());
  EXPECT_EQ(engine.device().busyStyle(), BusyStyle::Small);
  // The buttons just request a load, and the frame carries it out, so the index is checked after
  // stepping.
  engine.frame();
  EXPECT_EQ(engine.scenes().currentIndex(), 5);
  EXPECT_EQ(ads().count("show pre-loaded interstitial"), 1);  // only the failure's own

  // The load replaced the scene that gm pointed into, so each part builds anew. The advertisement
  // count is not reset: 1 from the failure, plus one for the pause and one for the menu, makes 3.
  build(5);
  gm->Pause_Click();
  gm->Menu_Click();
  EXPECT_EQ(ads().count("show pre-loaded interstitial"), 3);  // the pause's and the menu's
  engine.frame();
  EXPECT_EQ(engine.scenes().currentIndex(), 0);

  build(5);
  gm->Next();
  // Next stores the scene number it came from and then loads scene 1, not scene 6 directly.
  EXPECT_EQ(engine.prefs().readInt("Next"), 5);
  engine.frame();
  EXPECT_EQ(engine.scenes().currentIndex(), 1);
}

}  // namespace
}  // namespace cl
