/*
 * Runs the menu as a set of panels that button handlers show and hide directly, with no record of
 * which one is open. LevelCounter carries the choice between them: chooseLevel stores a scene
 * index there, PlayLoadLevel_Click loads that scene, and going back resets it to 1. At start the
 * stored "Next" value may open a level's instructions straight away. Settings and unlocks live in
 * the preference store, which the handlers read afresh each time.
 */
#include "menu/menu_script.h"

#include "common/click_sound.h"
#include "common/level_catalogue.h"
#include "common/preference_keys.h"
#include "common/scene_helpers.h"
#include "common/scene_table.h"
#include "common/strings.h"
#include "menu/outside_links.h"
#include "platform/advertising.h"
#include "platform/audio.h"
#include "platform/engine.h"

namespace cl {

void MenuScript::playClick() {
  playClickSound(object().get<AudioSource>(), btn_click, engine().prefs());
}

void MenuScript::interstitial(InterstitialUnit unit) {
  // Without an advertising service the placement is skipped and the calling handler carries on.
  if (AdService* service = engine().ads()) {
    service->requestPreloadedInterstitial(unit);
    service->showPreloadedInterstitial(unit);
  }
}

// ------------------------------------------------------------ start

void MenuScript::onCreate() {
  // Done before onStart, where openNextRequest may already need the stored language for an
  // instruction text.
  defaultLanguage();
}

void MenuScript::onStart() {
  schedule("CloseStartPanel", 8.0, &MenuScript::CloseStartPanel);
  // The clock rate and the audio pause belong to the engine, not the scene, so both are set here
  // whatever state the previous scene left. The delayed calls that remove the start panels depend
  // on a running clock.
  engine().clock().rate = 1.0f;
  engine().audio().setPaused(false);
  openNextRequest();
  normaliseSettings();
  engine().device().stopBusyIndicator();
  if (Text* score = ScoreText.get())
    score->text = std::to_string(engine().prefs().readInt(prefkeys::HighScoreDB.name));
  schedule("ShowingAdsStart", 7.0, &MenuScript::ShowingAdsStart);
}

void MenuScript::plainMenu() {
  LevelCounter = 1;
  hide(ModePanel);
  hide(AchivementPanel);
  hide(ChallangeModeLevelsPanel);
  hide(RaceModeLevelsPanel);
  hide(SettingsPanel);
  hide(InstructionPanel);
}

void MenuScript::openNextRequest() {
  const int next = engine().prefs().readInt(prefkeys::Next.name);
  // The order of these tests matters: the last station level also lies within the final range,
  // which would open the first race level's instructions. After the last level there is nothing to
  // follow, so the plain menu appears. In the final range, finishing level 1 leaves 2 in "Next"
  // and asks for level 2, which opens only if it is unlocked.
  if (next <= 0 || next == sceneOfLevel(kLevelCount)) {
    plainMenu();
  } else if (next == sceneOfLevel(kFirstRaceLevel - 1)) {
    // The last station level was finished.
    LevelCounter = 1;
    hide(ModePanel);
    hide(ChallangeModeLevelsPanel);
    hide(RaceModeLevelsPanel);
    hide(SettingsPanel);
    hide(InstructionPanel);
  } else if (next >= sceneOfLevel(1) && next < sceneOfLevel(kLevelCount)) {
    // "Next" is the scene of the level finished: the following level has
    // that number.
    chooseLevel(next);
  }
}

void MenuScript::CloseStartPanel() {
  hide(adPanel);
}

// Only removes the splash panel, 7 s after the start and one second before CloseStartPanel removes
// adPanel.
void MenuScript::ShowingAdsStart() {
  hide(SplashPanel);
}

void MenuScript::onFrame() {
  if (engine().input().key(Key::Back)) {
    // BackClick allows one advert per quit question, even if the key is seen on several frames;
    // No_Btn_Click arms it again.
    if (BackClick) {
      interstitial();
      BackClick = false;
    }
    show(QuitPanel);
  }
  // SoundBtn_Click only changes the stored setting; this call carries it to the indicators and the
  // music.
  mirrorSound();
}

void MenuScript::onApplicationPause(bool paused) {
  if (engine().device().platform() != PlatformId::Android) return;
  engine().clock().rate = paused ? 0.0f : 1.0f;
}

// ------------------------------------------------------------ navigation

void MenuScript::Play_Click() {
  // Each navigation handler names the panels it hides, so a new panel has to be added to every
  // handler that should close it.
  show(ModePanel);
  hide(MenuPanel);
  hide(InstructionPanel);
  hide(SettingsPanel);
  hide(ChallangeModeLevelsPanel);
  hide(RaceModeLevelsPanel);
  playClick();
}

void MenuScript::Settings_Click() {
  show(SettingsPanel);
  hide(MenuPanel);
  hide(ModePanel);
  hide(ChallangeModeLevelsPanel);
  hide(RaceModeLevelsPanel);
  hide(AchivementPanel);
  hide(InstructionPanel);
  playClick();
}

void MenuScript::SettingsBack_Click() {
  show(MenuPanel);
  hide(ModePanel);
  hide(InstructionPanel);
  hide(SettingsPanel);
  playClick();
  interstitial();
}

void MenuScript::EasyMode_Click() {
  hide(MenuPanel);
  hide(ModePanel);
  hide(ChallangeModeLevelsPanel);
  hide(RaceModeLevelsPanel);
  hide(InstructionPanel);
  hide(SettingsPanel);
  playClick();
}

void MenuScript::ChallangeMode_Click() {
  // The train is chosen before the level: both train buttons lead on to the station level
  // catalogue.
  show(TrainSelectionPanel);
  hide(MenuPanel);
  hide(ModePanel);
  hide(ChallangeModeLevelsPanel);
  hide(RaceModeLevelsPanel);
  hide(InstructionPanel);
  hide(SettingsPanel);
  playClick();
}

void MenuScript::RaceMode_Click() {
  show(RaceModeLevelsPanel);
  hide(MenuPanel);
  hide(ModePanel);
  hide(ChallangeModeLevelsPanel);
  hide(InstructionPanel);
  hide(SettingsPanel);
  playClick();
  interstitial();
}

void MenuScript::ModeBack_Click() {
  show(ModePanel);
  hide(MenuPanel);
  hide(InstructionPanel);
  hide(SettingsPanel);
  hide(ChallangeModeLevelsPanel);
  hide(RaceModeLevelsPanel);
  playClick();
}

void MenuScript::PassangerTrain_Select_Click() {
  engine().prefs().writeInt(prefkeys::TrainDB.name, 0);
  show(ChallangeModeLevelsPanel);
  hide(MenuPanel);
  hide(ModePanel);
  hide(RaceModeLevelsPanel);
  hide(InstructionPanel);
  hide(SettingsPanel);
  hide(TrainSelectionPanel);
  playClick();
  interstitial();
}

void MenuScript::CargoTrain_Select_Click() {
  show(ChallangeModeLevelsPanel);
  hide(MenuPanel);
  hide(ModePanel);
  hide(RaceModeLevelsPanel);
  hide(InstructionPanel);
  hide(SettingsPanel);
  hide(TrainSelectionPanel);
  playClick();
}

void MenuScript::CarrerMode_Back_Click() {
  engine().prefs().writeInt(prefkeys::TrainDB.name, 0);
  show(ModePanel);
  hide(MenuPanel);
  hide(InstructionPanel);
  hide(SettingsPanel);
  hide(ChallangeModeLevelsPanel);
  hide(RaceModeLevelsPanel);
  hide(TrainSelectionPanel);
  playClick();
}

void MenuScript::Train_Back_Click() {
  engine().prefs().writeInt(prefkeys::TrainDB.name, 0);
  show(ModePanel);
  hide(MenuPanel);
  hide(InstructionPanel);
  hide(SettingsPanel);
  hide(ChallangeModeLevelsPanel);
  hide(RaceModeLevelsPanel);
  playClick();
}

void MenuScript::Achivements_BackBtnClick() {
  show(MenuPanel);
  hide(AchivementPanel);
}

void MenuScript::No_Btn_Click() {
  hide(QuitPanel);
  BackClick = true;
}

void MenuScript::Yes_Btn_Click() {
  engine().scenes().quit();
}

void MenuScript::ShowLeaderBoardBtn_Click() {}

void MenuScript::ads() {
  interstitial(InterstitialUnit::ModeSelection);
}

// ------------------------------------------------------------ catalogue

void MenuScript::chooseLevel(int level) {
  // A number absent from the catalogue returns before the click sound. A locked level still clicks
  // but leaves the panels and LevelCounter unchanged.
  const LevelEntry* entry = catalogueEntry(level);
  if (!entry) return;
  PreferenceStore& p = engine().prefs();
  // An entry with no unlock key is open from the beginning; the others need a stored 1.
  if (!entry->unlockKey || p.readInt(entry->unlockKey) == 1) {
    // This is a scene index, not the level number passed in.
    LevelCounter = entry->sceneIndex;
    const Language language = languageOfSetting(p.readInt(prefkeys::LanguageSet.name));
    if (Text* t = InstructionText.get()) {
      t->textId.clear();
      // If no string is found, the description's id is displayed in its place.
      const std::string* shown = strings().find(entry->descriptionId, language);
      t->text = shown ? *shown : std::string(entry->descriptionId);
    }
    hide(MenuPanel);
    hide(ModePanel);
    hide(ChallangeModeLevelsPanel);
    hide(RaceModeLevelsPanel);
    show(InstructionPanel);
  }
  playClick();
}

void MenuScript::PlayLoadLevel_Click() {
  show(LoadingPanel);
  playClick();
  // The two sequences run side by side: one starts the busy indicator at once, the other waits
  // before it loads.
  startSequence(Load());
  startSequence(LoadNewScene());
  interstitial();
}

void MenuScript::PlayLoadLevelBack_Click() {
  // Cleared so that the next menu start does not reopen the instructions the player has just left.
  engine().prefs().writeInt(prefkeys::Next.name, 0);
  hide(MenuPanel);
  hide(ModePanel);
  if (isStationScene(LevelCounter)) {
    show(ChallangeModeLevelsPanel);
    hide(RaceModeLevelsPanel);
  } else if (isRaceScene(LevelCounter)) {
    show(RaceModeLevelsPanel);
    hide(ChallangeModeLevelsPanel);
  }
  hide(InstructionPanel);
  // Reset only after the tests above, which use it to pick the catalogue to return to.
  LevelCounter = 1;
  playClick();
}

void MenuScript::AchivementsBtnClick() {
  PreferenceStore& p = engine().prefs();
  // The three awards are tested independently, so a player can see several at once.
  if (p.readInt(prefkeys::unlockedLevel(15)) == 1) show(ProffesionalAchive);
  if (p.readInt(prefkeys::UnlockedLevel30.name) == 1) show(ExpertAchive);
  if (p.readInt(prefkeys::UnlockedLevel35.name) == 1) show(LegendaryAchive);
  hide(MenuPanel);
  show(AchivementPanel);
}

// ------------------------------------------------------------ loading

Sequence MenuScript::Load() {
  engine().device().setBusyStyle(BusyStyle::Small);
  engine().device().startBusyIndicator();
  co_await nextFrame();
}

Sequence MenuScript::LoadNewScene() {
  co_await waitSeconds{3.0};
  // LevelCounter is read after the 3 s wait, so changing it during the wait would change the scene
  // loaded.
  const BackgroundLoad* load = &engine().scenes().loadInBackground(LevelCounter);
  co_await waitUntil([load] { return load->done(); });
}

// ------------------------------------------------------------ outside links

void MenuScript::RateBtn_Click() {
  if (links) engine().device().openLink(links->storePage);
}

void MenuScript::RateUs() {
  // Missing links and a link that fails to open both end in the warning, whereas RateBtn_Click
  // ignores either.
  if (!links || !engine().device().openLink(links->storePage))
    engine().log().warning("Can not open link");
}

void MenuScript::MoreBtn_Click() {
  if (links) engine().device().openLink(links->developerPage);
}

void MenuScript::share(const std::string& page, bool withTitle) {
  if (!links) return;
  const PlatformId platform = engine().device().platform();
  if (platform == PlatformId::Other) return;
  // On Android the store page is appended to the share page as a query value. It is
  // percent-encoded because characters such as & or ? in it would otherwise be read as part of the
  // outer address. Other supported platforms open the share page as configured.
  std::string url =
      page + (platform == PlatformId::Android ? percentEncoded(links->storePage) : std::string());
  // Joined with &, so the configured page must already contain a query.
  if (withTitle) url += "&text=" + percentEncoded(links->shareTitle);
  engine().device().openLink(url);
}

void MenuScript::FBBtn_Click() {
  if (links) share(links->facebookShare, false);
}

void MenuScript::g_plusBtn_Click() {
  if (links) share(links->googlePlusShare, false);
}

void MenuScript::TwitterBtn_Click() {
  if (links) share(links->twitterShare, true);
}

void MenuScript::ShowingPrivacyPolicyLink() {
  if (links) engine().device().openLink(links->privacyPage);
}

}  // namespace cl
