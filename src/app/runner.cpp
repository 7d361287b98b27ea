/*
 * Carries one run of the game from set-up to exit code. Session::init checks the input files,
 * creates the engine and fills its scene table; then each frame is beforeFrame, which feeds the
 * inputs, the engine's own frame, and afterFrame, which looks at the scene and writes the trace.
 * observe turns changes in the scene into drive log lines and into result_ and decidedAt_, from
 * which finished and exitCode judge the run. runHeadless puts these calls in order and must call
 * init first, since the others use the engine.
 */
#include "app/runner.h"

#include <cstdio>

#include "ads/remote_config_hook.h"
#include "app/content_check.h"
#include "app/level_stand_in.h"
#include "app/outside_services.h"
#include "common/hud_paths.h"
#include "common/preference_keys.h"
#include "common/scene_table.h"
#include "common/strings.h"
#include "content/level_builder.h"
#include "content/menu_builder.h"
#include "level/game_master.h"
#include "platform/track.h"
#include "platform/widgets.h"
#include "train/train_collision_script.h"

namespace cl::app {

namespace {

// One shared buffer: the returned pointer is good until the next call, so print it at once, as
// both say functions do. A time of 12.5 gives "[   12.50]".
char stamp[32];
const char* timeStamp(double t) {
  std::snprintf(stamp, sizeof stamp, "[%8.2f]", t);
  return stamp;
}

}  // namespace

// Members are destroyed in reverse order of declaration, so the order in the class is what makes
// the engine go before the library, links and menu data.
Session::~Session() = default;

// Needs engine_ for the time stamp, so init cannot use it before the engine is created.
void Session::say(const std::string& line) {
  if (!options_.quiet) std::printf("%s %s\n", timeStamp(engine_->clock().gameTime), line.c_str());
}

void Session::say(std::initializer_list<std::string_view> parts) {
  if (options_.quiet) return;
  std::printf("%s ", timeStamp(engine_->clock().gameTime));
  // A string_view need not end in a zero byte, so the parts are written by length.
  for (std::string_view p : parts) std::fwrite(p.data(), 1, p.size(), stdout);
  std::putchar('\n');
}

// The order matters: files are checked before the engine exists, the scene table is set before a
// scene is loaded, and the input sink comes before the drivers that refer to it. A failure leaves
// the session partly built, fit only to be destroyed.
bool Session::init(const Options& o, std::string& error) {
  options_ = o;
  // The texts and the level the run starts in first: a bad one stops the
  // run before anything starts.
  if (!stringsError().empty()) {
    error = stringsError();
    return false;
  }
  // Which levels have a file; only the level the run starts in is read
  // now, the others when their scene is first built.
  library_ = std::make_unique<LevelLibrary>();
  const int level = o.level;
  if (level && !library_->check(level, error)) {
    // Without a file for the level the option itself is at fault, so it is named; a file with
    // errors keeps its own message.
    if (!library_->hasFile(level)) error = "option --level: " + error;
    return false;
  }
  if (!content::loadMenuFile(content::menuFilePath(), menu_, error)) return false;
  if (!loadOutsideLinks(outsideLinksPath(), links_, error)) return false;

  Engine::Options eo;
  eo.seed = o.seed;
  eo.fixedFrameDuration = static_cast<float>(o.frameDuration);
  const std::string dataDir = PreferenceStore::dataDirectory(o.dataDir);
  eo.preferencesPath = dataDir + "/" + PreferenceStore::kFileName;
  engine_ = std::make_unique<Engine>(eo);
  // One game a data folder. The window plays on without saving and says so;
  // a headless run, whose progress would be lost unseen, stops here.
  if (o.headless && engine_->prefs().heldElsewhere()) {
    error = "data folder " + dataDir + " is in use by another game (it holds " + dataDir + "/" +
            PreferenceStore::kLockName + "); close that game or give another --data-dir";
    return false;
  }
  engine_->log().setEcho(true, LogLevel::Warning);
  engine_->log().setCapacity(1000);
  engine_->device().setLanguage(systemLanguageFromEnvironment());
  if (!installOutsideServices(*engine_, o, error)) return false;
  if (!checkMenuScenes(*engine_, menu_, links_, error)) return false;

  std::vector<SceneEntry> table;
  // The scene builders run after init has returned, so they capture pointers to members instead of
  // anything local. A Session can be neither copied nor moved, which keeps these addresses valid.
  const content::MenuData* menuData = &menu_;
  const OutsideLinks* links = &links_;
  table.push_back({"Startup", [menuData, links](Scene& s) {
                     std::string ignored;  // checked at start-up
                     content::buildStartupScene(s, *menuData, links, ignored);
                   }});
  table.push_back({"Menu", [menuData, links](Scene& s) {
                     std::string ignored;
                     content::buildMenuScene(s, *menuData, links, ignored);
                   }});
  // A level is checked when its scene is first built; one that cannot be
  // played gets the stand-in scene, which says why.
  LevelLibrary* library = library_.get();
  for (int n = 1; n <= kLevelCount; ++n) {
    table.push_back({"Level" + std::to_string(n), [library, n](Scene& s) {
                       // A local string on purpose: init's error parameter may be gone by the time
                       // the scene is built.
                       std::string error;
                       if (!library->check(n, error)) {
                         buildLevelStandIn(s, library->hasFile(n) ? error : std::string());
                         return;
                       }
                       content::buildLevel(s, *library->data(n), error);  // checked above
                     }});
  }
  engine_->scenes().setTable(std::move(table));

  sink_ = std::make_unique<InputSink>(*engine_);
  if (!o.recordFile.empty() && !sink_->record(o.recordFile, error)) return false;
  if (!o.replayFile.empty() && !readInputScript(o.replayFile, replay_, error)) return false;
  if (!o.traceFile.empty() && !trace_.open(o.traceFile, o.probes, o.traceEvery, error))
    return false;
  // Level 0 is a run from launch. Without --autopilot campaign_ stays null, and that is how
  // finished and exitCode tell a run played by hand or by a replay from a driven one.
  if (!level) {
    if (o.autopilot)
      campaign_ = std::make_unique<MenuAutopilot>(*engine_, *sink_, *library_,
                                                  [this](const std::string& l) { say(l); });
    engine_->scenes().load(kStartupScene);
    say("Commuter Line " + std::string(CL_VERSION) + ": from launch" +
        (o.autopilot ? " (campaign autopilot)" : ""));
    return true;
  }
  // Relies on the successful check of this level at the top of init.
  const content::LevelData& data = *library_->data(level);
  if (o.autopilot) autopilot_ = std::make_unique<Autopilot>(*engine_, *sink_, data);
  if (o.monkey) monkey_ = std::make_unique<Monkey>(*engine_, *sink_, o.seed);
  engine_->scenes().load(sceneOfLevel(level));
  say("Commuter Line " + std::string(CL_VERSION) + ": level " + std::to_string(level) + ", " +
      data.title +
      (o.autopilot ? " (autopilot)"
       : o.monkey  ? " (monkey)"
                   : ""));
  return true;
}

bool Session::step(double start) {
  const double runTime = engine_->clock().realTime - start;
  if (finished(runTime)) return false;
  beforeFrame(runTime);
  engine_->frame();
  // The clock is read again because the frame may have moved it since runTime was taken.
  afterFrame(engine_->clock().realTime - start);
  return true;
}

void Session::beforeFrame(double runTime) {
  // The margin absorbs rounding in the summed frame times: an input due at 0.5 still goes out when
  // the run time reads 0.4999995. All inputs due by now are applied in one frame. The list must be
  // in order of time, since a later entry in front holds back those behind it.
  while (nextInput_ < replay_.size() && replay_[nextInput_].seconds <= runTime + 1e-6) {
    std::string error;
    const ScriptedInput& in = replay_[nextInput_];
    // An input that fails is logged and passed over, not tried again in the next frame.
    if (!sink_->apply(in, runTime, error))
      say("replay: " + formatInput(in) + " did nothing: " + error);
    ++nextInput_;
  }
  // The drivers act after the replayed inputs and before the engine's frame, so all of them take
  // effect in that frame.
  if (autopilot_) autopilot_->step(runTime);
  if (monkey_) monkey_->step(runTime);
  if (campaign_) campaign_->step(runTime);
}

// Turns widget events and key changes into the same ScriptedInput form a replay uses; an action
// other than click, press or release is written as Set. Call it after init: the callbacks keep
// plain pointers to the sink and the engine, so neither may be replaced afterwards.
void Session::recordFrontEndInput() {
  InputSink* sink = sink_.get();
  Engine* engine = engine_.get();
  engine_->input().setObservers(
      [sink, engine](const UiEvent& e) {
        ScriptedInput in;
        in.action = e.action == UiAction::Click     ? InputAction::Click
                    : e.action == UiAction::Press   ? InputAction::Press
                    : e.action == UiAction::Release ? InputAction::Release
                                                    : InputAction::Set;
        in.path = e.path;
        in.value = e.value;
        sink->write(in, engine->clock().realTime);
      },
      [sink, engine](Key k, bool down) {
        ScriptedInput in;
        in.action = down ? InputAction::KeyDown : InputAction::KeyUp;
        in.path = keyName(k);
        sink->write(in, engine->clock().realTime);
      });
}

// Compares the scene with the flags kept from the last frame and logs the differences. Each flag
// is updated after its comparison; the other way round nothing would be reported.
void Session::observe() {
  Scene* s = engine_->scene();
  if (!s) return;
  int index = engine_->scenes().currentIndex();
  // observed_ is just an address to compare and is not read through, so it does no harm once that
  // scene is gone.
  if (s != observed_) {
    observed_ = s;
    // A fresh scene starts with clear flags, so a level played again logs its events again.
    stopMulti_ = stopFinal_ = doorsOpen_ = crossed_ = completeShown_ = failedShown_ = false;
    leftLit_ = rightLit_ = false;
    junctions_.clear();
    observedLevel_ = isLevelScene(index) ? library_->data(levelOfScene(index)) : nullptr;
    if (isLevelScene(index))
      say("scene " + std::to_string(index) + ": level " + std::to_string(levelOfScene(index)));
    else
      say(std::string("scene ") + std::to_string(index) +
          (index == kMenuScene ? ": menu" : ": start-up"));
    // A level starts undecided, but the menu and the start-up scene keep the last result. The
    // campaign needs that: its end is judged by the last level's result even after the game has
    // gone back to the menu.
    result_ = isLevelScene(index) ? LevelResult::Undecided : result_;
  }
  if (!observedLevel_) return;  // not a level, or its stand-in
  const content::LevelData& level = *observedLevel_;
  Object* gmo = s->findAny(content::kGameMaster);
  GameMaster* gm = gmo ? gmo->get<GameMaster>() : nullptr;
  if (!gm) return;
  TrainCollisionScript* h = gm->TrainCollisionScriptScript.get();
  // Returns a view of the name held in the level data, so no string is built; a level without such
  // a station gives "?".
  auto stationName = [&](content::StationRole role) -> std::string_view {
    const content::StationDef* st = level.station(role);
    return st ? std::string_view(st->name) : "?";
  };
  if (h) {
    if (h->TrainStopBoolMulti && !stopMulti_)
      say({"stopped at ", stationName(content::StationRole::Intermediate),
           " (exactly 0 in the stop zone)"});
    if (h->TrainStopBool && !stopFinal_)
      say({"stopped at ", stationName(content::StationRole::Final),
           " (exactly 0 in the stop zone)"});
    // This flag follows the game's value, so a second stop is logged again. The final stop below
    // stays set and is logged once per scene.
    stopMulti_ = h->TrainStopBoolMulti;
    stopFinal_ = stopFinal_ || h->TrainStopBool;
    if (h->TrackChangeLefttBool && !leftLit_) say("left arrow lit");
    if (h->TrackChangeRightBool && !rightLit_) say("right arrow lit");
    leftLit_ = h->TrackChangeLefttBool;
    rightLit_ = h->TrackChangeRightBool;
  }
  if (Animator* a = gm->TrainEngineAnim.get()) {
    bool open = a->getBool("DoorOpen");
    // The flag starts as false, so doors that are closed at the start print nothing.
    if (open != doorsOpen_) say(open ? "doors open" : "doors closed");
    doorsOpen_ = open;
  }
  // Every junction, whether the lever or a track-change button switches it.
  size_t k = 0;
  for (const TrackJunction* tj : s->componentsOf<TrackJunction>()) {
    const bool branch = tj->toBranch();
    // A junction is first taken as straight, so one that already leads to the branch is reported
    // when first seen. Junctions are told apart by position, which needs componentsOf to give the
    // same order in each frame.
    if (junctions_.size() <= k) junctions_.push_back(false);
    if (branch != junctions_[k])
      say({"junction ", tj->object().name(),
           branch ? " switched to the branch" : " switched straight"});
    junctions_[k++] = branch;
  }
  if (Object* cross = h ? h->StationCrossUI.get() : nullptr) {
    if (cross->shownInHierarchy() && !crossed_) say("ran past the station");
    crossed_ = crossed_ || cross->shownInHierarchy();
  }
  // completeShown_ lets this run once per scene, so decidedAt_ keeps the moment the panel was
  // first seen.
  if (gm->MissionComplete && gm->MissionComplete->shownInHierarchy() && !completeShown_) {
    completeShown_ = true;
    result_ = LevelResult::Completed;
    lastCompleted_ = levelOfScene(index);
    decidedAt_ = engine_->clock().realTime;
    PreferenceStore& p = engine_->prefs();
    int lvl = levelOfScene(index);
    // The level number is tested first because the last level has no next one to look up.
    std::string unlocked = lvl < kLevelCount && p.readInt(prefkeys::unlockedLevel(lvl + 1)) == 1
                               ? ", level " + std::to_string(lvl + 1) + " unlocked"
                               : std::string();
    say("level completed: score " + std::to_string(p.readInt(prefkeys::HighScoreDB.name)) +
        ", passengers delivered " + std::to_string(p.readInt(prefkeys::PassDropDB.name)) +
        unlocked);
  }
  if (gm->MissionFailed && gm->MissionFailed->shownInHierarchy() && !failedShown_) {
    failedShown_ = true;
    // Completion wins: a failure panel shown after it is logged but does not change the result or
    // its time.
    if (result_ != LevelResult::Completed) {
      result_ = LevelResult::Failed;
      decidedAt_ = engine_->clock().realTime;
    }
    say("level failed");
  }
}

void Session::afterFrame(double runTime) {
  // First, so that the result is up to date when finished is next asked.
  observe();
  if (monkey_) monkey_->afterFrame(runTime);
  trace_.afterFrame(*engine_, runTime, engine_->sceneChangedLastFrame());
  // A run whose trace or recording is being lost stops rather than going on
  // to an end that nothing records.
  if (outputFailed()) engine_->scenes().quit();
}

bool Session::outputFailed() const {
  return trace_.failed() || (sink_ && sink_->failed());
}

bool Session::finished(double runTime) const {
  // Quit and the time limit are tested before anything that can keep the run going; otherwise a
  // long replay or a monkey could hold it open past the limit.
  if (engine_->scenes().quitRequested()) return true;
  // From launch the whole game may be played: an hour a level at most.
  double limit =
      options_.maxSeconds > 0 ? options_.maxSeconds : (campaign() ? 3600.0 * kLevelCount : 3600.0);
  if (runTime >= limit) return true;
  // A monkey run gets no further than this, so it ends by a quit or the limit and not by a level's
  // result.
  if (nextInput_ < replay_.size() || monkey_) return false;
  int index = engine_->scenes().currentIndex();
  if (campaign()) {
    if (!campaign_) return false;  // played by hand or by a replay: until quit or the limit
    // The campaign driver cannot go on without a level it needs, so there is no point in waiting.
    if (!campaign_->missing().empty() || !campaign_->brokenFile().empty()) return true;
    if (result_ == LevelResult::Failed) return runTime - decidedAt_ >= 1.0;
    // Completing an earlier level does not end the campaign; it goes on until the last one is
    // done.
    return result_ == LevelResult::Completed && lastCompleted_ == kLevelCount &&
           runTime - decidedAt_ >= 1.0;
  }
  // A failed level ends the run at once; a completed one too, or, with the
  // autopilot, once it has left the level by the Next button.
  // The end stays on screen for a second, then the run stops; with the
  // autopilot, a completed level ends when it has left by the Next button.
  if (result_ == LevelResult::Undecided) return false;
  if (result_ == LevelResult::Completed && autopilot_) return !isLevelScene(index);
  return runTime - decidedAt_ >= 1.0;
}

int Session::exitCode() const {
  // A monkey's run is good when it met no dead end.
  if (monkey_) return monkey_->deadEnds() > 0 ? 1 : 0;
  if (campaign()) {
    if (campaign_ && !campaign_->brokenFile().empty()) return 2;  // bad input: a level file
    if (campaign_)
      return campaign_->missing().empty() && result_ == LevelResult::Completed &&
                     lastCompleted_ == kLevelCount
                 ? 0
                 : 1;
    // Played by hand or by a replay, a quit counts as success, and running into the time limit
    // gives 1.
    return engine_->scenes().quitRequested() ? 0 : 1;
  }
  return result_ == LevelResult::Completed ? 0 : 1;
}

bool Session::finish(double runTime, std::string& error) {
  // Both outputs are closed before either result is looked at, so a failed trace does not leave
  // the recording open. A session without a sink counts as recorded.
  bool traced = trace_.finish(*engine_, runTime);
  bool recorded = !sink_ || sink_->close();
  std::fflush(stdout);
  // If both failed, the trace's message is the one reported.
  error = !traced ? trace_.failure() : !recorded ? sink_->failure() : std::string();
  return traced && recorded;
}

void Session::printSummary() {
  if (monkey_) {
    // Printed directly and not through say, so it appears even with --quiet.
    std::printf("%s\n", monkey_->summary().c_str());
    return;
  }
  if (campaign()) {
    const PreferenceStore& p = engine_->prefs();
    std::string unlocked;
    // Joins the unlocked levels with commas: 2 and 3 give "2, 3".
    for (int level = 2; level <= kLevelCount; ++level)
      if (p.readInt(prefkeys::unlockedLevel(level)) == 1)
        unlocked += (unlocked.empty() ? "" : ", ") + std::to_string(level);
    if (campaign_ && !campaign_->missing().empty())
      std::fprintf(stderr, "commuter-line: the campaign stops: %s\n", campaign_->missing().c_str());
    say(std::string(engine_->scenes().quitRequested() ? "quit from the menu; " : "") +
        "campaign: score " + std::to_string(p.readInt(prefkeys::HighScoreDB.name)) +
        ", passengers delivered " + std::to_string(p.readInt(prefkeys::PassDropDB.name)) +
        ", levels unlocked: " + (unlocked.empty() ? std::string("none") : unlocked));
    return;
  }
  if (result_ == LevelResult::Undecided) say("the level did not end");
}

int runHeadless(const Options& options) {
  Session session;
  std::string error;
  if (!session.init(options, error)) {
    // The error may quote file names or file contents, so it is escaped and cut before it reaches
    // the terminal.
    std::fprintf(stderr, "commuter-line: %s\n", printable(error, 1000).c_str());
    return 2;
  }
  Engine& engine = session.engine();
  engine.scenes().setWaitForBackgroundLoads(true);
  const double start = engine.clock().realTime;
  while (session.step(start)) {
  }
  // Comes before finish, which flushes stdout, and so is printed even when an output failed.
  session.printSummary();
  // Asked before exitCode: an output that could not be written gives 2, whatever the level's
  // result.
  if (!session.finish(engine.clock().realTime - start, error)) {
    std::fprintf(stderr, "commuter-line: %s\n", printable(error, 1000).c_str());
    return 2;
  }
  return session.exitCode();
}

}  // namespace cl::app
