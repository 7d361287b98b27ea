/*
 * Turns an object's enabling and disabling into request, show and hide calls on one shared banner
 * slot, and does nothing when the engine has no advertising service.
 */
#include "ads/banner_placements.h"

#include "platform/advertising.h"
#include "platform/engine.h"

namespace cl {

namespace {
const BannerSlot kBanner = BannerSlot::of(BannerUnit::Banner);
}

void banner::onEnable() {
  if (AdService* ads = engine().ads()) {
    ads->requestBanner(kBanner);
    ads->showBanner(kBanner);
  }
}

void BannerEnableAndDisableScript::apply(bool show) {
  AdService* ads = engine().ads();
  if (!ads) return;
  if (show) {
    ads->requestBanner(kBanner);
    ads->showBanner(kBanner);
  } else {
    ads->hideBanner(kBanner);
  }
}

void BannerEnableAndDisableScript::onEnable() {
  apply(ShowBanner);
}

void BannerEnableAndDisableScript::onDisable() {
  // With ShowBanner false, enabling hides the banner and disabling requests and shows it.
  apply(!ShowBanner);
}

}  // namespace cl
