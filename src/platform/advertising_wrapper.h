// The wrapper's rules, shared by the headless and the house services: one
// banner per unit identifier in its unit's format and corner, the two
// interstitial stores, the remote switch and the ads-off setting. Its waits
// run on the real time update() brings, never on the game clock.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "platform/advertising.h"
#include "platform/advertising_config.h"

namespace cl {

class Log;

class AdWrapper : public AdService {
 public:
  // `remoteSwitch` says whether the stored remote switch allows
  // advertisements now; it is asked before every request and every show.
  AdWrapper(AdConfig config, std::function<bool()> remoteSwitch);

  void start(bool consent) override;
  void requestBanner(const BannerSlot& slot) override;
  void showBanner(const BannerSlot& slot) override;
  void hideBanner(const BannerSlot& slot) override;
  void requestInterstitial(InterstitialUnit unit) override;
  void showInterstitial(InterstitialUnit unit) override;
  void requestPreloadedInterstitial(InterstitialUnit unit) override;
  void showPreloadedInterstitial(InterstitialUnit unit) override;
  void update(double realTime) override;

  struct Banner {
    std::string id;
    BannerUnit unit;
    BannerFormat format;
    double loadedAt;  // real time the banner has loaded
    bool wanted;      // shown once loaded
    bool visible;
  };
  struct Interstitial {
    std::string id;
    InterstitialUnit unit;
  };

  // What is on screen: banners in request order (visible or not), the
  // interstitials waiting to be closed (the first is on screen), and
  // whether the pre-loaded store's loading overlay is up.
  const std::vector<Banner>& banners() const { return banners_; }
  const std::vector<Interstitial>& interstitials() const { return shown_; }
  bool loadingOverlay() const { return overlays_ > 0; }
  // The player closed the interstitial on screen.
  void closeInterstitial();

  bool started() const { return started_; }
  bool consent() const { return consent_; }
  const AdConfig& config() const { return config_; }
  // How many banners became visible and interstitials were shown, ever.
  int bannersShown() const { return bannersShown_; }
  int interstitialsShown() const { return interstitialsShown_; }

 protected:
  // What the service shows or takes away; the headless service logs it.
  virtual void presented(std::string_view what, std::string_view id) {
    (void)what;
    (void)id;
  }

 private:
  struct Pending {
    bool requested = false;
    bool showing = false;  // a show is waiting for the load
    double loadedAt = 0;
    double nextCheck = 0;
    double overlayUntil = -1;  // >= 0 while the loading overlay is up
  };
  bool allowed() const;
  std::string_view identifier(const BannerSlot& slot) const;
  Banner* find(std::string_view id);
  void refresh(Banner& b);
  void present(InterstitialUnit unit);

  AdConfig config_;
  std::function<bool()> remoteSwitch_;
  bool started_ = false;
  bool consent_ = false;
  double now_ = 0;
  std::vector<Banner> banners_;
  std::array<Pending, kInterstitialUnitCount> plain_{};
  std::array<Pending, kInterstitialUnitCount> preloaded_{};
  std::vector<Interstitial> shown_;
  int overlays_ = 0;
  int bannersShown_ = 0;
  int interstitialsShown_ = 0;
};

// Headless: the wrapper's rules, with a log line for everything it would
// show; an interstitial is taken away as soon as it is shown.
class LoggingAdService : public AdWrapper {
 public:
  LoggingAdService(AdConfig config, std::function<bool()> remoteSwitch, Log& log);

 protected:
  void presented(std::string_view what, std::string_view id) override;

 private:
  Log& log_;
};

}  // namespace cl
