// The advertising service behind a thin wrapper. The level and menu code call
// it at their placements; the implementation decides what reaches a network.
// The engine starts with a recording implementation that only counts and
// remembers the calls (bounded); nothing is fetched or shown.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/ring.h"

namespace cl {

class AdService {
 public:
  virtual ~AdService() = default;
  virtual void start(bool consent) = 0;
  virtual void requestBanner(std::string_view slot) = 0;
  virtual void showBanner(std::string_view slot) = 0;
  virtual void hideBanner(std::string_view slot) = 0;
  virtual void hideAllBanners() = 0;
  virtual void showAllBanners() = 0;
  virtual void requestInterstitial() = 0;
  virtual void showInterstitial() = 0;
};

// Counts and remembers the calls, for tests and headless runs: the newest
// kCallCapacity calls in order, and an exact count per kind of call however
// many there were.
class RecordingAdService : public AdService {
 public:
  static constexpr size_t kCallCapacity = 256;
  struct Call {
    std::string what;
    std::string slot;
  };
  RecordingAdService();

  void start(bool consent) override { add(consent ? kStartConsent : kStartNoConsent, {}); }
  void requestBanner(std::string_view slot) override { add(kRequestBanner, slot); }
  void showBanner(std::string_view slot) override { add(kShowBanner, slot); }
  void hideBanner(std::string_view slot) override { add(kHideBanner, slot); }
  void hideAllBanners() override { add(kHideAllBanners, {}); }
  void showAllBanners() override { add(kShowAllBanners, {}); }
  void requestInterstitial() override { add(kRequestInterstitial, {}); }
  void showInterstitial() override { add(kShowInterstitial, {}); }

  // The newest calls, oldest first.
  const Ring<Call>& calls() const { return calls_; }
  // How many calls of a kind ("show banner", "start consent", ...) were made
  // since the start or the last clear().
  int count(std::string_view what) const;
  void clear();

 private:
  enum Kind {
    kStartConsent,
    kStartNoConsent,
    kRequestBanner,
    kShowBanner,
    kHideBanner,
    kHideAllBanners,
    kShowAllBanners,
    kRequestInterstitial,
    kShowInterstitial,
    kKinds
  };
  void add(Kind kind, std::string_view slot);
  Ring<Call> calls_;
  std::array<int, kKinds> counts_{};
};

}  // namespace cl
