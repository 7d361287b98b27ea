// An engine whose advertising service is the headless wrapper, with every
// unit configured and the remote switch on.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "common/preference_keys.h"
#include "platform/advertising_wrapper.h"
#include "platform/engine.h"

namespace cl {

inline AdConfig testAdConfig() {
  AdConfig c;
  c.bannerIds = {"unit/banner", "unit/big", "unit/left", "unit/right", "", ""};
  c.interstitialIds = {"unit/mode", "unit/selection", "unit/end"};
  c.loadSeconds = 0.25;
  return c;
}

struct AdsTest : ::testing::Test {
  Engine engine;
  LoggingAdService* ads = nullptr;
  // Declared after the engine and so destroyed before it, because the scene is built on that
  // engine.
  std::unique_ptr<Scene> owned;
  Scene* scene = nullptr;

  explicit AdsTest(AdConfig config = testAdConfig()) {
    Engine* e = &engine;
    auto service = std::make_unique<LoggingAdService>(
        std::move(config),
        [e] { return e->prefs().readInt(prefkeys::RemoteConfigCheck.name) == 1; }, engine.log());
    // The plain pointer is taken before the move; the engine owns the service from then on.
    ads = service.get();
    engine.setAds(std::move(service));
    engine.prefs().writeInt(prefkeys::RemoteConfigCheck.name, 1);
    owned = std::make_unique<Scene>(engine, "ads", 2);
    scene = owned.get();
  }
  // Hands the scene to the engine. `owned` is empty afterwards, so this can be called once per
  // test, while `scene` goes on pointing at the same object.
  void begin() { engine.scenes().setCurrent(std::move(owned), 2); }
  // Frames of 0.05 s of real time.
  void runReal(double seconds) {
    // The 1e-9 absorbs the rounding error of adding up 0.05, so 0.5 s gives ten frames and not an
    // eleventh.
    for (double t = 0; t < seconds - 1e-9; t += 0.05) engine.frame(0.05f);
  }
  const AdWrapper::Banner* banner(std::string_view id) const {
    for (const AdWrapper::Banner& b : ads->banners())
      if (b.id == id) return &b;
    return nullptr;
  }
};

}  // namespace cl
