// The promotional carousel and its tiles' click.
//
// InGameAdsScript, when enabled, copies its first tile under ParentOfAds,
// then every 10 s of game time the next one, round the list, while CallCheck
// holds. Every copy is removed 9 s after it was made, the sequence's copies
// as well as the first, so they never pile up under ParentOfAds.
#pragma once

#include <string>
#include <vector>

#include "platform/scene.h"

namespace cl {

class InGameAdsScript : public Component {
 public:
  Ref<Object> ParentOfAds;
  // The tiles, as the templates their copies are made from.
  std::vector<const ObjectTemplate*> Ads;
  Vec3 NewPosition;
  int32_t counter = 0;
  bool CallCheck = false;

  void onEnable() override;
  void onDisable() override;

  // How long a copy stays and how long the sequence waits (game seconds).
  static constexpr double kCopySeconds = 9.0;
  static constexpr double kStepSeconds = 10.0;

 private:
  void copyTile(size_t index);
  Sequence sequence();
};

// A tile's button: opens ClickAds in the browser or store.
class AdsClickInGameScript : public Component {
 public:
  std::string ClickAds;
  void OpenGameOnClick();
};

}  // namespace cl
