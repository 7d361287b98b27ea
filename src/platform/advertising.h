// The advertising service behind a thin wrapper. The level and menu code call
// it at their placements; the implementation decides what reaches a network.
// The engine starts with a recording implementation that only counts and
// remembers the calls; nothing is fetched or shown.
#pragma once

#include <string>
#include <string_view>
#include <vector>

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

class RecordingAdService : public AdService {
 public:
  struct Call {
    std::string what;
    std::string slot;
  };
  void start(bool consent) override { add(consent ? "start consent" : "start no-consent", {}); }
  void requestBanner(std::string_view slot) override { add("request banner", slot); }
  void showBanner(std::string_view slot) override { add("show banner", slot); }
  void hideBanner(std::string_view slot) override { add("hide banner", slot); }
  void hideAllBanners() override { add("hide all banners", {}); }
  void showAllBanners() override { add("show all banners", {}); }
  void requestInterstitial() override { add("request interstitial", {}); }
  void showInterstitial() override { add("show interstitial", {}); }

  const std::vector<Call>& calls() const { return calls_; }
  int count(std::string_view what) const {
    int n = 0;
    for (auto& c : calls_) n += c.what == what ? 1 : 0;
    return n;
  }
  void clear() { calls_.clear(); }

 private:
  void add(std::string_view what, std::string_view slot) {
    calls_.push_back({std::string(what), std::string(slot)});
  }
  std::vector<Call> calls_;
};

}  // namespace cl
