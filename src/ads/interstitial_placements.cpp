/*
 * Passes enable and disable events on to the advertising service, if there is one; the
 * interstitial placements request before they show and do nothing on disabling.
 */
#include "ads/interstitial_placements.h"

#include "platform/advertising.h"
#include "platform/engine.h"

namespace cl {

void AdsActivatorDeActovatorScript::onEnable() {
  if (AdService* ads = engine().ads()) ads->hideAllBanners();
}

void AdsActivatorDeActovatorScript::onDisable() {
  // No earlier state is kept here, so this asks for all banners, not just those visible before
  // enabling.
  if (AdService* ads = engine().ads()) ads->showAllBanners();
}

void InterstitailEnableAndDisableScript::onEnable() {
  if (AdService* ads = engine().ads()) {
    ads->requestInterstitial(InterstitialUnit::ModeSelection);
    ads->showInterstitial(InterstitialUnit::ModeSelection);
  }
}

void PreLoadInterstitailEnableAndDisableScript::onEnable() {
  if (AdService* ads = engine().ads()) {
    ads->requestPreloadedInterstitial(InterstitialUnit::GameEnd);
    ads->showPreloadedInterstitial(InterstitialUnit::GameEnd);
  }
}

}  // namespace cl
