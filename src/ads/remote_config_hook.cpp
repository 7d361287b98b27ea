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
  // The completion comes in a later frame, perhaps after this scene has
  // gone: it holds a handle, not the component.
  Ref<RemoteConfigHook> self(this);
  remote->fetch(0.0, [self](RemoteConfigService::FetchResult result) {
    if (result != RemoteConfigService::FetchResult::Succeeded) return;
    if (RemoteConfigHook* hook = self.get()) hook->fetched();
  });
}

void RemoteConfigHook::fetched() {
  RemoteConfigService* remote = engine().remoteConfig();
  if (!remote) return;
  remote->activate();
  engine().prefs().writeInt(prefkeys::RemoteConfigCheck.name,
                            remote->getBool("ShowAdsAndroid") ? 1 : 0);
}

}  // namespace cl
