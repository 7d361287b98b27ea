/*
 * Turns the text of the advertising configuration into an AdConfig, and holds the fixed table of
 * banner formats. Loading reads the file and hands its text to the parser, which checks the
 * document as a whole, then its field names, then each field's value, and stops at the first
 * problem with one error line. Values gather in a local AdConfig that is moved to the caller only
 * after the last check, so a failed parse leaves the caller's configuration as it was. Fields that
 * are absent keep AdConfig's defaults.
 */
#include "platform/advertising_config.h"

#include <nlohmann/json.hpp>

#include "platform/data_file.h"
#include "platform/json_keys.h"

namespace cl {

namespace {

using nlohmann::json;

// Indexed by the value of BannerUnit, so the rows must stay in the enum's order.
constexpr BannerFormat kFormats[kBannerUnitCount] = {
    {300, 45, AdCorner::BottomLeft}, {80, 50, AdCorner::BottomLeft},  {300, 40, AdCorner::TopLeft},
    {250, 250, AdCorner::TopRight},  {250, 50, AdCorner::BottomLeft}, {300, 40, AdCorner::TopLeft},
};

// The units whose identifier the configuration holds.
constexpr BannerUnit kConfiguredBanners[] = {BannerUnit::Banner, BannerUnit::BigBanner,
                                             BannerUnit::LeftExtraLarge,
                                             BannerUnit::RightExtraLarge};

// Returns false in every case, so a caller can set the error and leave in one statement. A bad
// loadSeconds in ads.json gives "ads.json: loadSeconds: expected a number of seconds from 0 to
// 600".
bool fail(std::string& error, const std::string& file, const std::string& where,
          const std::string& expected) {
  error = file + ": " + where + ": expected " + expected;
  return false;
}

// A number of seconds from `low` (given as its text too) to 600.
bool readSeconds(const json& j, const char* key, const std::string& file, const std::string& where,
                 double low, const char* lowText, double& out, std::string& error) {
  auto it = j.find(key);
  // An absent key is a success and leaves `out` at its default.
  if (it == j.end()) return true;
  // The type is tested first because get<double>() throws on a value that is not a number. Both
  // limits are themselves accepted.
  if (!it->is_number() || it->get<double>() < low || it->get<double>() > 600)
    return fail(error, file, where + key,
                std::string("a number of seconds from ") + lowText + " to 600");
  out = it->get<double>();
  return true;
}

}  // namespace

BannerFormat bannerFormat(BannerUnit unit) {
  return kFormats[static_cast<int>(unit)];
}

bool parseAdConfig(const std::string& text, const std::string& file, AdConfig& out,
                   std::string& error) {
  DuplicateKeys keys;
  // The false turns exceptions off: malformed text comes back as a discarded value, caught on the
  // next line. Repeated keys have to be noted during the parse, as the finished object holds one
  // value per key.
  json j = json::parse(text, keys.callback(), false);
  if (j.is_discarded() || !j.is_object()) return fail(error, file, "top", "a JSON object");
  if (!keys.first().empty())
    return fail(error, file, keys.first(), "each field once, but it appears twice");
  AdConfig c;
  // Unknown names are refused, so a misspelt field is reported instead of quietly leaving its
  // default in force.
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& k = it.key();
    if (k != "advertising" && k != "units" && k != "loadSeconds" && k != "remoteConfig")
      return fail(error, file, k,
                  "no such field (known: advertising, units, loadSeconds, remoteConfig)");
  }
  // A field that is present but null fails its type check; it does not count as absent.
  if (auto it = j.find("advertising"); it != j.end()) {
    if (!it->is_boolean()) return fail(error, file, "advertising", "true or false");
    c.advertising = it->get<bool>();
  }
  if (auto it = j.find("units"); it != j.end()) {
    if (!it->is_object()) return fail(error, file, "units", "an object of unit identifiers");
    for (auto u = it->begin(); u != it->end(); ++u) {
      if (!u->is_string()) return fail(error, file, "units." + u.key(), "a text (may be empty)");
      bool known = false;
      for (BannerUnit b : kConfiguredBanners)
        if (bannerUnitName(b) == u.key()) {
          c.bannerIds[static_cast<int>(b)] = u->get<std::string>();
          known = true;
        }
      for (int i = 0; i < kInterstitialUnitCount; ++i)
        if (interstitialUnitName(static_cast<InterstitialUnit>(i)) == u.key()) {
          c.interstitialIds[static_cast<size_t>(i)] = u->get<std::string>();
          known = true;
        }
      // The names of the two units that get their identifier from a placement end here too, since
      // kConfiguredBanners leaves them out.
      if (!known)
        return fail(error, file, "units." + u.key(),
                    "one of banner, big-banner, left-extra-large, right-extra-large, "
                    "mode-selection, selection, game-end");
    }
  }
  if (!readSeconds(j, "loadSeconds", file, "", 0, "0", c.loadSeconds, error)) return false;
  if (auto it = j.find("remoteConfig"); it != j.end()) {
    if (!it->is_object())
      return fail(error, file, "remoteConfig", "an object {url, timeoutSeconds}");
    for (auto f = it->begin(); f != it->end(); ++f)
      if (f.key() != "url" && f.key() != "timeoutSeconds")
        return fail(error, file, "remoteConfig." + f.key(), "url or timeoutSeconds");
    if (auto u = it->find("url"); u != it->end()) {
      if (!u->is_string()) return fail(error, file, "remoteConfig.url", "a text");
      c.remoteConfigUrl = u->get<std::string>();
      const std::string& url = c.remoteConfigUrl;
      if (!url.empty() && url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0)
        return fail(error, file, "remoteConfig.url", "an http:// or https:// address, or empty");
    }
    // The fetch counts its timeout in whole milliseconds, and 0 of them
    // would be no timeout at all.
    if (!readSeconds(*it, "timeoutSeconds", file, "remoteConfig.", 0.001, "0.001",
                     c.remoteConfigTimeoutSeconds, error))
      return false;
  }
  out = std::move(c);
  return true;
}

bool loadAdConfig(const std::string& file, AdConfig& out, std::string& error) {
  std::string text;
  if (!readDataFile(file, "an advertising configuration", text, error)) return false;
  return parseAdConfig(text, file, out, error);
}

}  // namespace cl
