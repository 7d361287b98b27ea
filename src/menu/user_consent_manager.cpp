/*
 * Drives the consent question through saved preferences and a chain of delayed calls. In the
 * start-up scene, onStart either shows the panel and waits for an answer or reuses the stored one;
 * both ways lead to LoadNextScene, which starts the advertising service and then schedules
 * Loading. In other scenes only the privacy button is offered.
 */
#include "menu/user_consent_manager.h"

#include "common/preference_keys.h"
#include "common/scene_helpers.h"
#include "common/scene_table.h"
#include "common/strings.h"
#include "menu/outside_links.h"
#include "platform/advertising.h"
#include "platform/engine.h"

namespace cl {

void UserConsentManager::onStart() {
  if (RichText* t = TermsText.get(); t && !TermsTextId.empty())
    t->text = strings().text(TermsTextId, storedLanguage(engine().prefs()));
  if (engine().scenes().currentIndex() != kStartupScene) {
    hide(Background);
    show(PrivacyButton);
    return;
  }
  // A level left from its pause or failure panel hands over its slowed or
  // stopped clock; the start-up waits run on it, so it runs at 1 again here.
  engine().clock().rate = 1.0f;
  PreferenceStore& p = engine().prefs();
  if (p.readInt(prefkeys::TermsShown.name) == 0) {
    show(TermsPanel);
    return;
  }
  consent_ = p.readInt(prefkeys::userConsent.name) != 0;
  logConsent();
  // With a stored answer the next scene loads 7 s after this, 2 s here plus 5 s in LoadNextScene;
  // a fresh answer takes 1 + 5 = 6 s.
  schedule("LoadNextScene", 2.0, &UserConsentManager::LoadNextScene);
}

void UserConsentManager::logConsent() {
  engine().log().info(consent_ ? "User consent: True" : "User consent: False");
}

void UserConsentManager::answer(bool yes) {
  PreferenceStore& p = engine().prefs();
  p.writeInt(prefkeys::userConsent.name, yes ? 1 : 0);
  p.writeInt(prefkeys::TermsShown.name, 1);
  consent_ = yes;
  logConsent();
  hide(TermsPanel);
  // The panel can also be reopened in a later scene, where an answer is saved but must not move
  // the player on.
  if (engine().scenes().currentIndex() == kStartupScene)
    schedule("LoadNextScene", 1.0, &UserConsentManager::LoadNextScene);
}

void UserConsentManager::OnClickYes() {
  answer(true);
}

void UserConsentManager::OnClickNo() {
  answer(false);
}

void UserConsentManager::ShowTerms() {
  show(TermsPanel);
}

void UserConsentManager::OnLinkClicked(const std::string& link) {
  engine().log().info("Link clicked: " + link);
  if (link == "privacy" && links) engine().device().openLink(links->privacyPage);
}

void UserConsentManager::LoadNextScene() {
  // Without an advertising service the scene change still goes ahead.
  if (AdService* ads = engine().ads()) ads->start(consent_);
  schedule("Loading", 5.0, &UserConsentManager::Loading);
}

void UserConsentManager::Loading() {
  engine().scenes().load(engine().scenes().currentIndex() + 1);
}

}  // namespace cl
