// The remote switch for advertisements: when it first becomes active it asks
// the remote configuration for "ShowAdsAndroid" and stores the answer as
// "RemoteConfigCheck", which the advertising wrapper consults before every
// request and show. A failed fetch changes nothing.
#pragma once

#include "platform/scene.h"

namespace cl {

class RemoteConfigHook : public Component {
 public:
  void onStart() override;

  // The defaults the hook sets before it fetches.
  static constexpr std::pair<const char*, bool> kDefaults[] = {
      {"GameEasy", false}, {"ShowAdsIOS", false}, {"ShowAdsAndroid", true}};

 private:
  void fetched();
};

}  // namespace cl
