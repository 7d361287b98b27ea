// The remote switch for advertisements: when it first becomes active it asks
// the remote configuration for "ShowAdsAndroid" and stores the answer as
// "RemoteConfigCheck", which the advertising wrapper consults before every
// request and show. The answer is stored whenever it comes, whatever scene is
// up by then; a failed fetch changes nothing.
#pragma once

#include "platform/scene.h"

namespace cl {

class RemoteConfigService;

class RemoteConfigHook : public Component {
 public:
  void onStart() override;

  // The defaults the hook sets before it fetches.
  static constexpr std::pair<const char*, bool> kDefaults[] = {
      {"GameEasy", false}, {"ShowAdsIOS", false}, {"ShowAdsAndroid", true}};

 private:
  // Activates a successful answer and stores its switch.
  static void storeAnswer(Engine& engine, RemoteConfigService& remote);
};

}  // namespace cl
