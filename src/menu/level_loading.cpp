/*
 * Drives two independent covers by timed calls. The first fills a bar and cycles its caption on
 * one repeating tick, emptying the bar again after it is full. The second starts the busy
 * indicator when enabled and, one second after its start, removes the cover and stops the
 * indicator.
 */
#include "menu/level_loading.h"

#include "common/preference_keys.h"
#include "common/scene_helpers.h"
#include "platform/engine.h"

namespace cl {

void levelLoadingMenuStart::onEnable() {
  Loadinit = true;
  scheduleRepeating("a", 0.0, 0.07, &levelLoadingMenuStart::a);
}

void levelLoadingMenuStart::a() {
  if (ProgressBar* bar = slider.get()) {
    bar->setValue(bar->value() + 0.02f);
    // Loadinit lets a full bar schedule one reset only; LoadAgain arms it again.
    if (bar->value() == 1.0f && Loadinit) {
      schedule("LoadAgain", 1.2, &levelLoadingMenuStart::LoadAgain);
      Loadinit = false;
    }
  }
  // The caption changes on counts 2, 5 and 8, then restarts: nine ticks of 0.07 s, about 0.63 s a
  // cycle.
  const int taken = n++;
  Text* caption = loadingTxt.get();
  if (taken == 2) {
    if (caption) caption->text = "Loading . .  ";
  } else if (taken == 5) {
    if (caption) caption->text = "Loading . . .";
  } else if (taken == 8) {
    if (caption) caption->text = "Loading .    ";
    n = 0;
  }
}

void levelLoadingMenuStart::LoadAgain() {
  if (ProgressBar* bar = slider.get()) bar->setValue(0);
  Loadinit = true;
}

Sequence LevelEnvIns::busy() {
  engine().device().setBusyStyle(BusyStyle::InversedLarge);
  engine().device().startBusyIndicator();
  co_await nextFrame();
}

void LevelEnvIns::onEnable() {
  startSequence(busy());
}

void LevelEnvIns::onStart() {
  schedule("DelayCall", 1.0, &LevelEnvIns::DelayCall);
}

void LevelEnvIns::DelayCall() {
  hide(LoadingPanel);
  engine().device().stopBusyIndicator();
  PreferenceStore& p = engine().prefs();
  if (p.readInt(prefkeys::AchivementUnlocked.name) == 1) {
    show(AchievemntPanelMsG);
    // Cleared so that the message appears once per unlock.
    p.writeInt(prefkeys::AchivementUnlocked.name, 0);
  }
}

}  // namespace cl
