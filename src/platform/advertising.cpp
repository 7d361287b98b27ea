/*
 * Keeps the list of banner components that hide all and show all reach, gives the units their text
 * names, and implements the service that records calls instead of showing anything. Recorded calls
 * go through add(), which raises a counter for the kind and writes an entry to a bounded ring, so
 * the counts outlast the entries. The name tables are indexed by enum value and must keep the
 * enums' order.
 */
#include "platform/advertising.h"

#include <algorithm>

namespace cl {

namespace {

// The calls' names, by kind.
constexpr std::string_view kNames[] = {
    "start consent",
    "start no-consent",
    "request banner",
    "show banner",
    "hide banner",
    "hide all banners",
    "show all banners",
    "request interstitial",
    "show interstitial",
    "request pre-loaded interstitial",
    "show pre-loaded interstitial",
};

constexpr std::string_view kBannerNames[kBannerUnitCount] = {
    "banner", "big-banner", "left-extra-large", "right-extra-large", "gameplay", "extra-large-id",
};
constexpr std::string_view kInterstitialNames[kInterstitialUnitCount] = {
    "mode-selection",
    "selection",
    "game-end",
};

}  // namespace

std::string_view bannerUnitName(BannerUnit unit) {
  return kBannerNames[static_cast<int>(unit)];
}

std::string_view interstitialUnitName(InterstitialUnit unit) {
  return kInterstitialNames[static_cast<int>(unit)];
}

// Holds the listener's address, not the object, so a component must unregister before it is
// destroyed. Registering twice still gives one HideAd or ShowAd per round.
void AdService::registerBanner(BannerListener& listener) {
  if (std::find(listeners_.begin(), listeners_.end(), &listener) == listeners_.end())
    listeners_.push_back(&listener);
}

void AdService::unregisterBanner(BannerListener& listener) {
  listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), &listener), listeners_.end());
}

void AdService::hideAllBanners() {
  // By index: a listener's call may not change the list, but stay safe if
  // one does.
  for (size_t i = 0; i < listeners_.size(); ++i) listeners_[i]->HideAd();
}

void AdService::showAllBanners() {
  for (size_t i = 0; i < listeners_.size(); ++i) listeners_[i]->ShowAd();
}

RecordingAdService::RecordingAdService() : calls_(kCallCapacity) {
  // Compares sizes only, so the order of kNames must be kept in step with Kind by hand.
  static_assert(std::size(kNames) == kKinds);
}

// Returns a view of scratch_, good only until the next call; add() copies it at once. GamePlay
// with identifier "a" gives "gameplay:a".
std::string_view RecordingAdService::name(const BannerSlot& s) {
  scratch_.assign(bannerUnitName(s.unit));
  if (s.unit == BannerUnit::GamePlay || s.unit == BannerUnit::ExtraLargeById) {
    scratch_ += ':';
    scratch_ += s.id;
  }
  return scratch_;
}

void RecordingAdService::hideAllBanners() {
  // Recorded before the listeners run, so calls they make on this service in turn come after it.
  add(kHideAllBanners, {});
  AdService::hideAllBanners();
}

void RecordingAdService::showAllBanners() {
  add(kShowAllBanners, {});
  AdService::showAllBanners();
}

void RecordingAdService::add(Kind kind, std::string_view slot) {
  ++counts_[kind];
  Call* c = calls_.push();
  c->what.assign(kNames[kind]);
  c->slot.assign(slot);
}

int RecordingAdService::count(std::string_view what) const {
  for (size_t k = 0; k < kKinds; ++k)
    if (kNames[k] == what) return counts_[k];
  return 0;
}

void RecordingAdService::clear() {
  calls_.clear();
  counts_.fill(0);
}

}  // namespace cl
