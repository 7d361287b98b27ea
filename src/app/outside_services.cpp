/*
 * Reads the advertising configuration and gives the engine its remote configuration, advertising
 * and analytics services, which it then owns. A configuration that cannot be loaded ends the
 * set-up before any service is installed.
 */
#include "app/outside_services.h"

#include "common/assets_directory.h"
#include "common/preference_keys.h"
#include "platform/advertising_house.h"
#include "platform/advertising_wrapper.h"
#include "platform/analytics.h"
#include "platform/remote_config.h"

namespace cl::app {

bool installOutsideServices(Engine& engine, const Options& o, std::string& error) {
  AdConfig config;
  if (!loadAdConfig(assetsDirectory() + "/ads.json", config, error)) return false;
  if (o.noAds) config.advertising = false;
  if (!config.advertising) engine.log().info("advertising is off");

  // Taken out of config now, because config is moved into the advertising service below.
  RemoteConfigService::Settings remote{config.remoteConfigUrl, config.remoteConfigTimeoutSeconds};
  engine.setRemoteConfig(std::make_unique<RemoteConfigService>(std::move(remote)));

  // The callbacks keep this pointer and read the preference at each call, so a value changed
  // during the run counts. The engine must stay at the same address while they are in use.
  Engine* e = &engine;
  auto remoteSwitch = [e] { return e->prefs().readInt(prefkeys::RemoteConfigCheck.name) == 1; };
  if (o.headless)
    engine.setAds(
        std::make_unique<LoggingAdService>(std::move(config), remoteSwitch, engine.log()));
  else
    engine.setAds(std::make_unique<HouseAdService>(std::move(config), remoteSwitch));

  engine.setAnalytics(std::make_unique<AnalyticsService>(
      PreferenceStore::dataDirectory(o.dataDir) + "/" + kAnalyticsFileName,
      [e] { return e->prefs().readInt(prefkeys::userConsent.name) == 1; }));
  return true;
}

}  // namespace cl::app
