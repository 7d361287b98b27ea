// The plain banner placements: enabling and disabling their object drives
// the banner unit. Neither takes part in hide all / show all.
#pragma once

#include "platform/scene.h"

namespace cl {

// When enabled: request and show the banner unit. Nothing when disabled.
class banner : public Component {
 public:
  void onEnable() override;
};

// When enabled: with ShowBanner, request and show the banner unit, else hide
// it; when disabled, the opposite.
class BannerEnableAndDisableScript : public Component {
 public:
  bool ShowBanner = false;

  void onEnable() override;
  void onDisable() override;

 private:
  void apply(bool show);
};

}  // namespace cl
