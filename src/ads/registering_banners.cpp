/*
 * Drives six banner placements through one base class: a table row fixes the unit and corner,
 * while the derived class's virtual functions supply the flags and any identifier.
 */
#include "ads/registering_banners.h"

#include "platform/engine.h"

namespace cl {

namespace {

// Rows are looked up by enum value, so their order must match RegisteringBannerMember:
// BannerGamePlay, value 5, takes the last row.
constexpr RegisteringBannerRow kMembers[] = {
    {"BigBannerEnableAndDisableScript", BannerUnit::BigBanner, AdCorner::BottomLeft},
    {"ExtraBigBannerLeftEnableAndDisableScript", BannerUnit::LeftExtraLarge, AdCorner::TopLeft},
    {"ExtraBigBannerRightEnableAndDisableScript", BannerUnit::RightExtraLarge, AdCorner::TopRight},
    {"extraBigBannerWithIDLeftEnableDisable", BannerUnit::ExtraLargeById, AdCorner::TopRight},
    {"extraBigBannerWithIDRightEnableDisable", BannerUnit::ExtraLargeById, AdCorner::TopLeft},
    {"BannerGamePlayEnable", BannerUnit::GamePlay, AdCorner::BottomLeft},
};

}  // namespace

const RegisteringBannerRow& registeringBannerRow(RegisteringBannerMember member) {
  return kMembers[static_cast<int>(member)];
}

BannerSlot RegisteringBanner::slot() const {
  const std::string* given = id();
  // The view points into the component's own ID string, so a slot must not outlive it or a change
  // to it; members without an identifier get an empty view.
  return {row_.unit, given ? std::string_view(*given) : std::string_view(), row_.corner};
}

void RegisteringBanner::requestAndShow() {
  if (AdService* ads = engine().ads()) {
    ads->requestBanner(slot());
    ads->showBanner(slot());
  }
}

void RegisteringBanner::HideAd() {
  if (AdService* ads = engine().ads()) ads->hideBanner(slot());
}

void RegisteringBanner::ShowAd() {
  if (AdService* ads = engine().ads()) ads->showBanner(slot());
}

void RegisteringBanner::onEnable() {
  if (AdService* ads = engine().ads()) {
    ads->registerBanner(*this);
    registeredWith_ = ads;
  }
  if (enableFlag())
    requestAndShow();
  else
    HideAd();
}

void RegisteringBanner::onDisable() {
  // BannerGamePlayEnable sets its two flags independently, so with both true it shows its banner
  // on both events; the other members' flags are opposites.
  if (disableFlag())
    requestAndShow();
  else
    HideAd();
  unregister();
}

void RegisteringBanner::onDestroy() {
  // Never left in a list past its life, whatever ended it.
  unregister();
}

void RegisteringBanner::unregister() {
  // Only from the service it joined, if that is still the engine's.
  if (registeredWith_ && registeredWith_ == engine().ads())
    registeredWith_->unregisterBanner(*this);
  // Once this is cleared, a repeated call does nothing, as when onDestroy follows onDisable.
  registeredWith_ = nullptr;
}

}  // namespace cl
