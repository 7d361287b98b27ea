/*
 * Works through the menu one click at a time, choosing each from the panel that is visible, and
 * hands level scenes to an Autopilot. step is meant to be called again and again; it keeps no plan
 * of the menu, so a click without effect is tried again after the touch interval. A change of
 * scene creates or drops the level's driver. Once missing_ or broken_ is filled, step does nothing
 * more.
 */
#include "app/menu_autopilot.h"

#include "common/preference_keys.h"
#include "common/scene_table.h"
#include "menu/menu_paths.h"
#include "menu/menu_script.h"
#include "platform/engine.h"
#include "platform/widgets.h"

namespace cl::app {

namespace {
// A person's pace through the menu: one touch at most this often.
constexpr double kTouchInterval = 0.5;

// Level 1 and the first race level are open whatever the store says; the others need their key to
// be 1.
bool open(const PreferenceStore& p, int level) {
  const char* key = prefkeys::unlockedLevel(level);
  return level == 1 || level == kFirstRaceLevel || (key && p.readInt(key) == 1);
}
}  // namespace

int MenuAutopilot::nextLevelToPlay(const PreferenceStore& p) {
  for (int level = 1; level <= kLevelCount; ++level) {
    // A level counts as completed once the next one is unlocked. With level 2's key at 1 and level
    // 3's at 0, level 1 is completed and 2 is returned.
    const bool completed =
        level < kLevelCount && p.readInt(prefkeys::unlockedLevel(level + 1)) == 1;
    if (open(p, level) && !completed) return level;
  }
  return kLevelCount;
}

bool MenuAutopilot::shown(const std::string& path) const {
  Scene* s = engine_.scene();
  return s && s->find(path) != nullptr;
}

void MenuAutopilot::click(const std::string& path, double runTime, const std::string& step) {
  ScriptedInput in;
  in.seconds = runTime;
  in.action = InputAction::Click;
  in.path = path;
  std::string error;
  sink_.apply(in, runTime, error);
  lastAction_ = engine_.clock().realTime;
  say_("menu: " + step);
}

void MenuAutopilot::step(double runTime) {
  Scene* s = engine_.scene();
  if (!s || !missing_.empty() || !broken_.empty()) return;
  const int index = engine_.scenes().currentIndex();
  // The scene's address tells a new scene from the old one; the touch interval starts afresh with
  // it.
  if (s != scene_) {
    scene_ = s;
    lastAction_ = engine_.clock().realTime;
    // A reload of the same level keeps its driver; another level gets a new one.
    if (isLevelScene(index) && index != levelScene_) {
      const int level = levelOfScene(index);
      levelScene_ = index;
      if (const content::LevelData* data = levels_.data(level)) {
        level_ = std::make_unique<Autopilot>(engine_, sink_, *data);
      } else {
        // The scene is the stand-in: the level has no file, or its file,
        // read when the scene was built, has an error.
        level_.reset();
        (levels_.hasFile(level) ? broken_ : missing_) = levels_.error(level);
        say_("level " + std::to_string(level) + " cannot be played: " +
             (levels_.hasFile(level) ? "its level file has an error" : missing_));
        return;
      }
    } else if (!isLevelScene(index)) {
      // Forgetting the index lets the same level, entered again from the menu, get a new driver.
      level_.reset();
      levelScene_ = -1;
    }
  }
  if (isLevelScene(index)) {
    if (level_) level_->step(runTime);
    return;
  }
  if (engine_.clock().realTime - lastAction_ < kTouchInterval) return;

  if (index == kStartupScene) {
    if (shown(menupath::ConsentYes)) click(menupath::ConsentYes, runTime, "consent: Yes");
    return;
  }
  // The menu: wait for the start-up overlays and the loading cover.
  for (const char* cover : {menupath::SplashPanel, menupath::AdPanel, menupath::SettleCover,
                            menupath::LoadingPanel, menupath::TermsPanel})
    if (shown(cover)) return;

  const PreferenceStore& p = engine_.prefs();
  if (shown(menupath::InstructionPanel)) {
    Object* controller = s->findAny("MenuController");
    MenuScript* menu = controller ? controller->get<MenuScript>() : nullptr;
    // LevelCounter holds a scene index, so it is turned into a level number first.
    const int level = menu ? levelOfScene(menu->LevelCounter) : 0;
    if (!isLevelNumber(level)) return;
    if (!levels_.hasFile(level)) {
      missing_ = "level " + std::to_string(level) + " has no level file yet (" +
                 content::levelFilePath(level) + ")";
      say_("menu: level " + std::to_string(level) + "'s panel is open, but " + missing_);
      return;
    }
    click(menupath::InstructionPlay, runTime, "play level " + std::to_string(level));
    return;
  }
  const int target = nextLevelToPlay(p);
  const bool station = isStationLevel(target);
  // The first panel found decides the one click of this step; the next step looks at the screen
  // again.
  if (shown(menupath::MenuPanel)) {
    click(menupath::Play, runTime, "play");
  } else if (shown(menupath::ModePanel)) {
    if (station)
      click(menupath::ModeChallenge, runTime, "station levels");
    else
      click(menupath::ModeRace, runTime, "race levels");
  } else if (shown(menupath::TrainSelectionPanel)) {
    click(menupath::PassengerTrain, runTime, "passenger train");
  } else if (shown(menupath::StationCatalogue) || shown(menupath::RaceCatalogue)) {
    // A catalogue without the target is left by its Back button, which is looked up by a level of
    // that catalogue: 1 or kFirstRaceLevel.
    const bool inStation = shown(menupath::StationCatalogue);
    if (inStation == station)
      click(menupath::levelButton(target), runTime, "level " + std::to_string(target));
    else
      click(menupath::catalogueBack(inStation ? 1 : kFirstRaceLevel), runTime, "back");
  }
}

}  // namespace cl::app
