// The advertising configuration (assets/ads.json): the unit identifiers, the
// switch that turns all advertising off, the house service's loading time
// and the remote configuration's address.
#pragma once

#include <array>
#include <string>

#include "platform/advertising.h"

namespace cl {

struct AdConfig {
  // False: no advertisement is requested or shown; every placement still runs.
  bool advertising = true;
  // Identifiers by unit; empty: the unit never yields an advertisement. The
  // two units that take their identifier from a placement have none here.
  std::array<std::string, kBannerUnitCount> bannerIds;
  std::array<std::string, kInterstitialUnitCount> interstitialIds;
  // Real seconds a house advertisement takes to load.
  double loadSeconds = 0.25;
  // The remote configuration's document (http or https); empty: none.
  std::string remoteConfigUrl;
  double remoteConfigTimeoutSeconds = 5.0;
};

// The banners' formats and places, in the advertising kit's display units.
struct BannerFormat {
  int width;
  int height;
  AdCorner corner;
};
BannerFormat bannerFormat(BannerUnit unit);

// Reads the configuration. On bad input returns false with one error line
// naming the file, the field and what was expected.
bool parseAdConfig(const std::string& text, const std::string& file, AdConfig& out,
                   std::string& error);
bool loadAdConfig(const std::string& file, AdConfig& out, std::string& error);

}  // namespace cl
