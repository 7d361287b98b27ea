// The menu controller: the panels of the menu scene, the level catalogue and
// its instruction panel, the back key and quit question, the outside links,
// the loading of a chosen level, and what the menu does when it starts.
#pragma once

#include <string>

#include "platform/advertising.h"
#include "platform/device.h"
#include "platform/scene.h"
#include "platform/widgets.h"

namespace cl {

struct AudioClip;
struct OutsideLinks;

class MenuScript : public Component {
 public:
  // Overlays and panels.
  Ref<Object> adPanel;
  Ref<Object> SplashPanel;
  Ref<Object> LoadingPanel;
  Ref<Object> AchivementPanel;
  Ref<Object> MenuPanel;
  Ref<Object> ModePanel;
  Ref<Object> ChallangeModeLevelsPanel;
  Ref<Object> RaceModeLevelsPanel;
  Ref<Object> TrainSelectionPanel;
  Ref<Object> SettingsPanel;
  Ref<Object> QuitPanel;
  Ref<Object> InstructionPanel;
  Ref<Text> InstructionText;
  int LevelCounter = 1;
  const AudioClip* btn_click = nullptr;
  Ref<Object> BackgroundMusic;
  Ref<Object> SondOffBtn, SondONBtn;
  Ref<Object> VibrationOffBtn, VibrationONBtn;
  Ref<Object> EnglishLangBtn, ChineseLangBtn;
  Ref<Object> ProffesionalAchive, ExpertAchive, LegendaryAchive;
  Ref<Text> ScoreText;
  bool BackClick = true;
  // The device's language, read once, on the first run.
  static SystemLanguage SL;
  // Where the outside links lead (configuration); null: nowhere.
  const OutsideLinks* links = nullptr;

  void onCreate() override;
  void onStart() override;
  void onFrame() override;
  void onApplicationPause(bool paused) override;

  // Navigation.
  void Play_Click();
  void Settings_Click();
  void SettingsBack_Click();
  void EasyMode_Click();
  void ChallangeMode_Click();
  void RaceMode_Click();
  void ModeBack_Click();
  void PassangerTrain_Select_Click();
  void CargoTrain_Select_Click();
  void CarrerMode_Back_Click();
  void Train_Back_Click();
  void Achivements_BackBtnClick();
  void No_Btn_Click();
  void Yes_Btn_Click();
  void ShowLeaderBoardBtn_Click();
  void ads();

  // The catalogue. Level1_Click to Level20_Click are LevelClick<1> to
  // LevelClick<20>: one implementation, the level number as data.
  void chooseLevel(int level);
  template <int N>
  void LevelClick() {
    chooseLevel(N);
  }
  void PlayLoadLevel_Click();
  void PlayLoadLevelBack_Click();
  void AchivementsBtnClick();

  // Settings (menu_settings.cpp).
  void SoundBtn_Click();
  void VibrationBtn_Click();
  void LanguageBtn_Click();

  // Outside links.
  void RateBtn_Click();
  void RateUs();
  void MoreBtn_Click();
  void FBBtn_Click();
  void g_plusBtn_Click();
  void TwitterBtn_Click();
  void ShowingPrivacyPolicyLink();

  // Delayed actions and loading sequences.
  void CloseStartPanel();
  void ShowingAdsStart();
  Sequence Load();
  Sequence LoadNewScene();

 private:
  void playClick();
  // The menu's placements use the pre-loaded store, on the selection unit
  // unless said otherwise.
  void interstitial(InterstitialUnit unit = InterstitialUnit::Selection);
  void openNextRequest();
  void plainMenu();
  void defaultLanguage();
  void normaliseSettings();
  void mirrorSound();
  void share(const std::string& page, bool withTitle);
};

}  // namespace cl
