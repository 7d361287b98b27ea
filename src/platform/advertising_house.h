// The desktop's advertising: the wrapper's rules, with the game's own
// promotions (other levels, the race mode) as the creatives. Nothing is
// fetched and nothing is personal, so the consent answer changes nothing
// here. The front end draws banners() and interstitials() and closes an
// interstitial when the player presses its close button.
#pragma once

#include <string>
#include <string_view>

#include "platform/advertising_wrapper.h"

namespace cl {

// A promotion: its creative's file stem in assets/ads/, its caption's text
// id and the level it opens when clicked (0: none).
struct HousePromotion {
  const char* creative;
  const char* captionId;
  int level;
};

class HouseAdService : public AdWrapper {
 public:
  using AdWrapper::AdWrapper;

  static const HousePromotion* promotions(size_t& count);
  // The promotion a banner or interstitial shows; the same one for as long
  // as it is on screen.
  const HousePromotion& promotionFor(std::string_view id) const;
  // The creative's file for a format: "<stem>-<width>x<height>.png" for
  // banners, "<stem>-interstitial.png" for interstitials.
  static std::string creativeFile(const HousePromotion& p, int width, int height);
  static std::string interstitialFile(const HousePromotion& p);

 protected:
  void presented(std::string_view what, std::string_view id) override;

 private:
  int shows_ = 0;
  std::string lastInterstitial_;
  size_t interstitialPromotion_ = 0;
};

}  // namespace cl
