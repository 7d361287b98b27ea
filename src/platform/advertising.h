// The advertising service behind a thin wrapper. The game calls it at its
// placements and never hears back: nothing it does returns a value, blocks a
// frame or changes the game's flow.
//
// Three services implement it:
// - RecordingAdService (here): remembers the calls, bounded; the engine's
//   default and the tests' witness.
// - LoggingAdService (ad_wrapper.h): the wrapper's rules, writing to the log
//   what it would show; headless runs.
// - HouseAdService (house_ads.h): the wrapper's rules with the game's own
//   promotions as creatives, drawn by the desktop front end.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ring.h"

namespace cl {

// The banner units: four whose identifier comes from the configuration and
// two whose identifier a placement gives.
enum class BannerUnit : uint8_t {
  Banner,           // 300 x 45, bottom left
  BigBanner,        // 80 x 50, bottom left
  LeftExtraLarge,   // 300 x 40, top left
  RightExtraLarge,  // 250 x 250, top right
  GamePlay,         // 250 x 50, bottom left, identifier given
  ExtraLargeById,   // 300 x 40, top left or right, identifier given
};
inline constexpr int kBannerUnitCount = 6;

enum class InterstitialUnit : uint8_t { ModeSelection, Selection, GameEnd };
inline constexpr int kInterstitialUnitCount = 3;

enum class AdCorner : uint8_t { BottomLeft, TopLeft, TopRight };

// Which banner a placement means: a unit, and for the units that take one,
// the identifier and (extra-large by identifier) the corner.
struct BannerSlot {
  BannerUnit unit = BannerUnit::Banner;
  std::string_view id;
  AdCorner corner = AdCorner::TopLeft;

  static BannerSlot of(BannerUnit unit) { return {unit, {}, AdCorner::TopLeft}; }
  static BannerSlot gamePlay(std::string_view id) { return {BannerUnit::GamePlay, id}; }
  static BannerSlot extraLargeById(std::string_view id, AdCorner corner) {
    return {BannerUnit::ExtraLargeById, id, corner};
  }
};

// A banner placement component that takes part in hide all / show all.
class BannerListener {
 public:
  virtual void HideAd() = 0;
  virtual void ShowAd() = 0;

 protected:
  ~BannerListener() = default;
};

std::string_view bannerUnitName(BannerUnit unit);
std::string_view interstitialUnitName(InterstitialUnit unit);

class AdService {
 public:
  virtual ~AdService() = default;
  // Starts the service with the player's consent answer.
  virtual void start(bool consent) = 0;
  // Creates and loads the banner of a slot unless its identifier has one.
  virtual void requestBanner(const BannerSlot& slot) = 0;
  virtual void showBanner(const BannerSlot& slot) = 0;
  virtual void hideBanner(const BannerSlot& slot) = 0;
  // Loads a full-screen advertisement; the show that follows shows it once
  // loaded.
  virtual void requestInterstitial(InterstitialUnit unit) = 0;
  virtual void showInterstitial(InterstitialUnit unit) = 0;
  // The pre-loaded store: a request is ignored while an earlier one has not
  // been shown; a show waits (checking every 0.1 s of real time) until it
  // has loaded, then a 1 s loading overlay, then the advertisement.
  virtual void requestPreloadedInterstitial(InterstitialUnit unit) = 0;
  virtual void showPreloadedInterstitial(InterstitialUnit unit) = 0;

  // Hide all / show all: every registered banner component's HideAd or
  // ShowAd. A component is registered while it is enabled.
  void registerBanner(BannerListener& listener);
  void unregisterBanner(BannerListener& listener);
  size_t registeredBanners() const { return listeners_.size(); }
  virtual void hideAllBanners();
  virtual void showAllBanners();

  // Once a frame from the engine, with the unscaled time since the start:
  // the service's own waits run on this, never on the game clock.
  virtual void update(double /*realTime*/) {}

 private:
  std::vector<BannerListener*> listeners_;
};

// Counts and remembers the calls, for tests: the newest kCallCapacity calls
// in order, and an exact count per kind of call however many there were.
// Shows nothing.
class RecordingAdService : public AdService {
 public:
  static constexpr size_t kCallCapacity = 256;
  struct Call {
    std::string what;
    std::string slot;  // the unit's name, then ":" and the identifier if any
  };
  RecordingAdService();

  void start(bool consent) override { add(consent ? kStartConsent : kStartNoConsent, {}); }
  void requestBanner(const BannerSlot& s) override { add(kRequestBanner, name(s)); }
  void showBanner(const BannerSlot& s) override { add(kShowBanner, name(s)); }
  void hideBanner(const BannerSlot& s) override { add(kHideBanner, name(s)); }
  void requestInterstitial(InterstitialUnit u) override {
    add(kRequestInterstitial, interstitialUnitName(u));
  }
  void showInterstitial(InterstitialUnit u) override {
    add(kShowInterstitial, interstitialUnitName(u));
  }
  void requestPreloadedInterstitial(InterstitialUnit u) override {
    add(kRequestPreloaded, interstitialUnitName(u));
  }
  void showPreloadedInterstitial(InterstitialUnit u) override {
    add(kShowPreloaded, interstitialUnitName(u));
  }
  void hideAllBanners() override;
  void showAllBanners() override;

  // The newest calls, oldest first.
  const Ring<Call>& calls() const { return calls_; }
  // How many calls of a kind ("show banner", "start consent",
  // "show pre-loaded interstitial", ...) were made since the start or the
  // last clear().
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
    kRequestPreloaded,
    kShowPreloaded,
    kKinds
  };
  std::string_view name(const BannerSlot& s);
  void add(Kind kind, std::string_view slot);
  Ring<Call> calls_;
  std::array<int, kKinds> counts_{};
  std::string scratch_;
};

}  // namespace cl
