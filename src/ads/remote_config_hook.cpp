#include "ads/remote_config_hook.h"

#include "common/preference_keys.h"
#include "platform/engine.h"
#include "platform/remote_config.h"

namespace cl {

void RemoteConfigHook::onStart() {
  RemoteConfigService* remote = engine().remoteConfig();
  std::string status = "no remote configuration service";
  if (!remote || !remote->checkDependencies(status)) {
    engine().log().error("Could not resolve all remote configuration dependencies: " + status);
    return;
  }
  remote->setDefaults({kDefaults[0], kDefaults[1], kDefaults[2]});
  // The answer may come scenes later (the timeout goes up to ten minutes):
  // the service keeps what to do with it, and that holds the engine, not
  // this component.
  Engine* e = &engine();
  remote->onAnswer([e](RemoteConfigService& answered) { storeAnswer(*e, answered); });
  remote->fetch(0.0);
}

void RemoteConfigHook::storeAnswer(Engine& engine, RemoteConfigService& remote) {
  remote.activate();
  engine.prefs().writeInt(prefkeys::RemoteConfigCheck.name,
                          remote.getBool("ShowAdsAndroid") ? 1 : 0);
}

}  // namespace cl
