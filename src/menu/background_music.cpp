/*
 * Draws a number on creation and, on start, plays otherClip1 for 0 and otherClip2 otherwise.
 */
#include "menu/background_music.h"

#include "platform/engine.h"

namespace cl {

void BackgroundMusic::onCreate() {
  Counter = engine().random().range(0, 2);
}

void BackgroundMusic::onStart() {
  AudioSource* player = A1.get();
  if (!player) return;
  player->clip = Counter == 0 ? otherClip1 : otherClip2;
  player->play();
}

}  // namespace cl
