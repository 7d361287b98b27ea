/*
 * Walks an object to three targets in turn and then idles, with counter as the stage from 1 to 4.
 */
#include "traffic/deer_run.h"

#include "common/motion.h"
#include "platform/animation.h"
#include "platform/engine.h"
#include "traffic/waypoints.h"

namespace cl {

namespace {
// Closer than 0.00001 units.
bool at(const Object& deer, const Ref<Object>& target) {
  const Object* t = target.get();
  return t && samePosition(deer.position(), t->position());
}
}  // namespace

void DeerRun::onStart() {
  counter = 1;
  // An _me set beforehand is kept: it is the object that turns, while this component's own object
  // moves.
  if (!_me) _me = &object();
}

// Both clips loop; a clip already playing goes on.
void DeerRun::play(const std::string& clip) {
  Object* m = model.get();
  ClipPlayer* player = m ? m->get<ClipPlayer>() : nullptr;
  if (!player || clip.empty()) return;
  if (player->isPlaying() && player->currentClip() == clip) return;
  player->play(clip, true);
}

void DeerRun::stepToward(const Object& target) {
  const float dt = engine().clock().frameDuration;
  Object& self = object();
  const Vec3 point = target.position();
  self.setPosition(moveTowards(self.position(), point, speed * dt));
  if (Object* body = _me.get()) turnToward(*body, point, dt);
  play(Walkcarry);
}

void DeerRun::onFrame() {
  const Object& self = object();
  if (counter == 1 && Target1) stepToward(*Target1);
  // Tested in the same frame as the step, so an arrival starts the next leg at once. An unset
  // target never counts as reached, so the walk does not get past it by itself.
  if (at(self, Target1)) counter = 2;
  if (counter == 2 && Target2) stepToward(*Target2);
  if (at(self, Target2)) counter = 3;
  if (counter == 3 && Target3) stepToward(*Target3);
  if (at(self, Target3)) counter = 4;
  if (counter == 4) play(IdleAnim);
}

}  // namespace cl
