/*
 * Builds a table that ties button handler names to member functions of three components. Every
 * function is stored as a Component member pointer beside an owner tag, which tells the caller
 * what kind of component to invoke it on. The table is built on first use and then shared, and
 * lookups search it by exact name.
 */
#include "menu/menu_handlers.h"

#include <utility>

#include "menu/agreement_gate.h"
#include "menu/menu_script.h"
#include "menu/user_consent_manager.h"

namespace cl {

namespace {

// Casting a derived member pointer to a Component one is legal, but calling it is defined only on
// an object that really is a T. The owner tag must therefore match T.
template <class T>
MenuHandler entry(const char* name, HandlerOwner owner, void (T::*fn)()) {
  return {name, owner, static_cast<void (Component::*)()>(fn)};
}

// The fold expands in order over the sequence: N = 2 adds "Level3_Click" bound to LevelClick<3>.
// The temporary string behind c_str() lives until entry has copied it into the std::string name.
template <int... N>
void addLevelButtons(std::vector<MenuHandler>& out, std::integer_sequence<int, N...>) {
  (out.push_back(entry(("Level" + std::to_string(N + 1) + "_Click").c_str(), HandlerOwner::Menu,
                       &MenuScript::LevelClick<N + 1>)),
   ...);
}

std::vector<MenuHandler> makeHandlers() {
  using M = MenuScript;
  const HandlerOwner m = HandlerOwner::Menu;
  std::vector<MenuHandler> h = {
      entry("Play_Click", m, &M::Play_Click),
      entry("Settings_Click", m, &M::Settings_Click),
      entry("SettingsBack_Click", m, &M::SettingsBack_Click),
      entry("EasyMode_Click", m, &M::EasyMode_Click),
      entry("ChallangeMode_Click", m, &M::ChallangeMode_Click),
      entry("RaceMode_Click", m, &M::RaceMode_Click),
      entry("ModeBack_Click", m, &M::ModeBack_Click),
      entry("PassangerTrain_Select_Click", m, &M::PassangerTrain_Select_Click),
      entry("CargoTrain_Select_Click", m, &M::CargoTrain_Select_Click),
      entry("CarrerMode_Back_Click", m, &M::CarrerMode_Back_Click),
      entry("Train_Back_Click", m, &M::Train_Back_Click),
      entry("Achivements_BackBtnClick", m, &M::Achivements_BackBtnClick),
      entry("No_Btn_Click", m, &M::No_Btn_Click),
      entry("Yes_Btn_Click", m, &M::Yes_Btn_Click),
      entry("ShowLeaderBoardBtn_Click", m, &M::ShowLeaderBoardBtn_Click),
      entry("ads", m, &M::ads),
      entry("PlayLoadLevel_Click", m, &M::PlayLoadLevel_Click),
      entry("PlayLoadLevelBack_Click", m, &M::PlayLoadLevelBack_Click),
      entry("AchivementsBtnClick", m, &M::AchivementsBtnClick),
      entry("SoundBtn_Click", m, &M::SoundBtn_Click),
      entry("VibrationBtn_Click", m, &M::VibrationBtn_Click),
      entry("LanguageBtn_Click", m, &M::LanguageBtn_Click),
      entry("RateBtn_Click", m, &M::RateBtn_Click),
      entry("RateUs", m, &M::RateUs),
      entry("MoreBtn_Click", m, &M::MoreBtn_Click),
      entry("FBBtn_Click", m, &M::FBBtn_Click),
      entry("g_plusBtn_Click", m, &M::g_plusBtn_Click),
      entry("TwitterBtn_Click", m, &M::TwitterBtn_Click),
      entry("ShowingPrivacyPolicyLink", m, &M::ShowingPrivacyPolicyLink),
      entry("OnClickYes", HandlerOwner::Consent, &UserConsentManager::OnClickYes),
      entry("OnClickNo", HandlerOwner::Consent, &UserConsentManager::OnClickNo),
      entry("ShowTerms", HandlerOwner::Consent, &UserConsentManager::ShowTerms),
      entry("yes", HandlerOwner::Agreement, &handler::yes),
  };
  addLevelButtons(h, std::make_integer_sequence<int, 20>{});
  return h;
}

}  // namespace

const std::vector<MenuHandler>& menuHandlers() {
  static const std::vector<MenuHandler> handlers = makeHandlers();
  return handlers;
}

// Names are case-sensitive; the first match wins, and an unknown name gives nullptr. The returned
// pointer stays valid because the static table is const and never rebuilt.
const MenuHandler* findMenuHandler(const std::string& name) {
  for (const MenuHandler& h : menuHandlers())
    if (h.name == name) return &h;
  return nullptr;
}

}  // namespace cl
