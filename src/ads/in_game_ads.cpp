/*
 * Spawns short-lived copies of listed tiles in turn: enabling places the first at once, and a
 * coroutine places the later ones, sharing counter and CallCheck with the handlers.
 */
#include "ads/in_game_ads.h"

#include "platform/engine.h"

namespace cl {

void InGameAdsScript::copyTile(size_t index) {
  const ObjectTemplate* tile = Ads[index];
  // A null entry leaves its turn empty, but the counter still moves on.
  if (!tile) return;
  Object* parent = ParentOfAds.get();
  Object& copy = scene().spawn(*tile, Vec3{}, Quat{}, parent);
  copy.setLocalPosition(NewPosition);
  copy.setLocalScale(Vec3::one());
  copy.show();
  scene().destroy(copy, kCopySeconds);
}

void InGameAdsScript::onEnable() {
  CallCheck = true;
  counter = 0;
  if (Ads.empty()) return;
  copyTile(0);
  counter = 1;
  startSequence(sequence());
}

Sequence InGameAdsScript::sequence() {
  for (;;) {
    if (counter >= static_cast<int32_t>(Ads.size()) || counter < 0) counter = 0;
    co_await waitSeconds{kStepSeconds};
    if (!CallCheck || Ads.empty()) co_return;
    // Ads and counter are public and may change during the wait, so the index is checked again;
    // with three tiles, 3 wraps to 0.
    if (counter >= static_cast<int32_t>(Ads.size()) || counter < 0) counter = 0;
    copyTile(static_cast<size_t>(counter));
    counter += 1;
  }
}

void InGameAdsScript::onDisable() {
  CallCheck = false;
}

void AdsClickInGameScript::OpenGameOnClick() {
  engine().device().openLink(ClickAds);
}

}  // namespace cl
