// Scene paths of the start-up scene's and the menu's widgets, as the menu
// file builds them. The campaign autopilot, the tests and the README use
// these; input files reach the same widgets by the same paths.
#pragma once

#include <string>

namespace cl::menupath {

// Start-up scene (and the menu's privacy button's panel).
inline constexpr const char* TermsPanel = "Canvas/TermsPanel";
// Yes and No recur under QuitPanel, so a button is identified by its full path and not by its last
// part.
inline constexpr const char* ConsentYes = "Canvas/TermsPanel/Yes";
inline constexpr const char* ConsentNo = "Canvas/TermsPanel/No";
inline constexpr const char* TermsText = "Canvas/TermsPanel/TermsText";
// Hangs directly from the Canvas, beside TermsPanel rather than inside it.
inline constexpr const char* PrivacyButton = "Canvas/PrivacyButton";

// Menu scene.
inline constexpr const char* MenuPanel = "Canvas/MenuPanel";
inline constexpr const char* Play = "Canvas/MenuPanel/Play";
inline constexpr const char* Settings = "Canvas/MenuPanel/Settings";
inline constexpr const char* Achievements = "Canvas/MenuPanel/Achievements";
// The text sits one level deeper, inside Score, so renaming Score in the menu file breaks this
// path.
inline constexpr const char* ScoreText = "Canvas/MenuPanel/Score/ScoreText";
inline constexpr const char* Rate = "Canvas/MenuPanel/Links/Rate";
inline constexpr const char* More = "Canvas/MenuPanel/Links/More";
inline constexpr const char* PrivacyPolicy = "Canvas/MenuPanel/Links/PrivacyPolicy";
inline constexpr const char* ModePanel = "Canvas/ModePanel";
inline constexpr const char* ModeChallenge = "Canvas/ModePanel/Challenge";
inline constexpr const char* ModeRace = "Canvas/ModePanel/Race";
inline constexpr const char* ModeBack = "Canvas/ModePanel/Back";
inline constexpr const char* TrainSelectionPanel = "Canvas/TrainSelectionPanel";
// The path says Passenger, while the menu's handler names spell it Passanger; the two must not be
// swapped.
inline constexpr const char* PassengerTrain = "Canvas/TrainSelectionPanel/PassengerTrain";
inline constexpr const char* CargoTrain = "Canvas/TrainSelectionPanel/CargoTrain";
// The strings keep the scene's spelling, "Challange", even where a constant's name differs.
// Correcting it here without the menu file would lose the widget, and levelButton and
// catalogueBack, which build on this constant, would go wrong with it.
inline constexpr const char* StationCatalogue = "Canvas/ChallangeModeLevelsPanel";
inline constexpr const char* RaceCatalogue = "Canvas/RaceModeLevelsPanel";
// The carousels of level pictures in the two catalogues.
inline constexpr const char* StationPictures = "Canvas/ChallangeModeLevelsPanel/StationPictures";
inline constexpr const char* RacePictures = "Canvas/RaceModeLevelsPanel/RacePictures";
inline constexpr const char* InstructionPanel = "Canvas/InstructionPanel";
inline constexpr const char* InstructionText = "Canvas/InstructionPanel/InstructionText";
inline constexpr const char* InstructionPlay = "Canvas/InstructionPanel/Play";
inline constexpr const char* InstructionBack = "Canvas/InstructionPanel/Back";
inline constexpr const char* SettingsPanel = "Canvas/SettingsPanel";
// Spelled "Achivement" in the scene, unlike AchievementMessage below.
inline constexpr const char* AchievementPanel = "Canvas/AchivementPanel";
inline constexpr const char* QuitPanel = "Canvas/QuitPanel";
inline constexpr const char* QuitYes = "Canvas/QuitPanel/Yes";
inline constexpr const char* QuitNo = "Canvas/QuitPanel/No";
inline constexpr const char* LoadingPanel = "Canvas/LoadingPanel";
inline constexpr const char* LoadingText = "Canvas/LoadingPanel/LoadingText";
inline constexpr const char* SplashPanel = "Canvas/SplashPanel";
inline constexpr const char* AdPanel = "Canvas/adPanel";
inline constexpr const char* SettleCover = "Canvas/SettleCover";
inline constexpr const char* AchievementMessage = "Canvas/AchievementMessage";
// The settings panel's buttons and their indicators, and the music object.
inline constexpr const char* SoundButton = "Canvas/SettingsPanel/Sound";
// The indicators are siblings of the Sound button, not its children, and keep the scene's spelling
// "Sond".
inline constexpr const char* SoundOn = "Canvas/SettingsPanel/SondONBtn";
inline constexpr const char* SoundOff = "Canvas/SettingsPanel/SondOffBtn";
inline constexpr const char* VibrationButton = "Canvas/SettingsPanel/Vibration";
inline constexpr const char* VibrationOn = "Canvas/SettingsPanel/VibrationONBtn";
inline constexpr const char* VibrationOff = "Canvas/SettingsPanel/VibrationOffBtn";
inline constexpr const char* LanguageButton = "Canvas/SettingsPanel/Language";
inline constexpr const char* EnglishIndicator = "Canvas/SettingsPanel/EnglishLangBtn";
inline constexpr const char* ChineseIndicator = "Canvas/SettingsPanel/ChineseLangBtn";
// Belongs to the Canvas, not to the settings panel, although it is grouped here with the sound
// button.
inline constexpr const char* BackgroundMusic = "Canvas/BackgroundMusic";

// A level's button in its catalogue ("Canvas/ChallangeModeLevelsPanel/Level3"),
// and the lock icon over it.
inline std::string levelButton(int level) {
  // Levels up to 15 go to the station catalogue and 16 and up to the race one. The number is not
  // range-checked, so level 0 yields a path too.
  return std::string(level < 16 ? StationCatalogue : RaceCatalogue) + "/Level" +
         std::to_string(level);
}
// The lock is a child of the button: lockIcon(16) gives
// "Canvas/RaceModeLevelsPanel/Level16/LockLevel16".
inline std::string lockIcon(int level) {
  return levelButton(level) + "/LockLevel" + std::to_string(level);
}
// Uses the same split at 16 as levelButton, so the two must change together: 15 gives the station
// catalogue's Back, 16 the race catalogue's.
inline std::string catalogueBack(int level) {
  return std::string(level < 16 ? StationCatalogue : RaceCatalogue) + "/Back";
}

}  // namespace cl::menupath
