// Placements driven by enabling an object: the hide-all switch and the two
// interstitial placements.
#pragma once

#include "platform/scene.h"

namespace cl {

// When enabled, hides every registered banner; when disabled, shows them.
class AdsActivatorDeActovatorScript : public Component {
 public:
  void onEnable() override;
  void onDisable() override;
};

// When enabled: an interstitial of the mode-selection unit (not the
// pre-loaded store).
class InterstitailEnableAndDisableScript : public Component {
 public:
  void onEnable() override;
};

// When enabled: a pre-loaded interstitial of the game-end unit.
class PreLoadInterstitailEnableAndDisableScript : public Component {
 public:
  void onEnable() override;
};

}  // namespace cl
