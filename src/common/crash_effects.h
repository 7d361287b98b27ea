// Crash effects shared by the train's event handlers and the crossing cars.
#pragma once

#include "platform/audio.h"
#include "platform/scene.h"

namespace cl {

class Engine;

namespace crash {
// One vibration, only while the "Vibration" setting holds exactly "True".
void vibrate(Engine& engine);
// A copy of the spark template at a pose, gone again after 0.45 s.
void sparks(Scene& scene, const ObjectTemplate* effect, const Vec3& position, const Quat& rotation);
// Sparks at `at` and the crash sound at volume 0.5 on the handler's own
// audio source.
void flash(Component& handler, const ObjectTemplate* effect, const Ref<Object>& at,
           const AudioClip* sound);
// Shows a wreck double and leaves it standing where it is in the world.
void leaveWreck(const Ref<Object>& wreck);
}  // namespace crash

}  // namespace cl
