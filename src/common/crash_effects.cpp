/*
 * Turns a crash into vibration, sparks, a sound and a standing wreck, each skipped separately when
 * its setting, template, object or audio source is absent.
 */
#include "common/crash_effects.h"

#include "common/preference_keys.h"
#include "platform/engine.h"

namespace cl::crash {

void vibrate(Engine& engine) {
  if (engine.prefs().readString(prefkeys::Vibration.name) == "True") engine.device().vibrate();
}

void sparks(Scene& scene, const ObjectTemplate* effect, const Vec3& position,
            const Quat& rotation) {
  if (!effect) return;
  Object& copy = scene.spawn(*effect, position, rotation);
  scene.destroy(copy, 0.45);
}

// The two halves are independent: an empty `at` still sounds, and a handler without an audio
// source still sparks.
void flash(Component& handler, const ObjectTemplate* effect, const Ref<Object>& at,
           const AudioClip* sound) {
  if (Object* p = at.get()) sparks(handler.scene(), effect, p->position(), p->rotation());
  if (AudioSource* source = handler.object().get<AudioSource>()) source->playOneShot(sound, 0.5f);
}

void leaveWreck(const Ref<Object>& wreck) {
  if (Object* w = wreck.get()) {
    w->show();
    w->detach();
  }
}

}  // namespace cl::crash
