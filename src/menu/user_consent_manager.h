// The start-up scene's consent question, and the privacy button elsewhere.
// In scene 0 it asks once (nothing loads until the player answers), passes
// the answer to the advertising service and then loads the menu.
#pragma once

#include <string>

#include "platform/scene.h"
#include "platform/widgets.h"

namespace cl {

struct OutsideLinks;

class UserConsentManager : public Component {
 public:
  Ref<Object> TermsPanel;
  Ref<Object> PrivacyButton;
  Ref<Object> Background;
  // The panel's text with its privacy link, shown in the stored language.
  Ref<RichText> TermsText;
  std::string TermsTextId;
  // The privacy page the panel's text links to; null: nowhere.
  const OutsideLinks* links = nullptr;

  void onStart() override;
  void OnClickYes();
  void OnClickNo();
  void LoadNextScene();
  void Loading();
  // The consent panel again, from the privacy button.
  void ShowTerms();
  // A link of the panel's rich text was clicked: "privacy" opens the page.
  void OnLinkClicked(const std::string& link);

  bool consent() const { return consent_; }

 private:
  void answer(bool yes);
  void logConsent();
  bool consent_ = false;  // the consent setting handed to the advertising service
};

}  // namespace cl
