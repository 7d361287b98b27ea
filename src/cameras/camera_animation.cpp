/*
 * Moves the intro and exit cameras by frame updates and timers. The intro glides until it reaches
 * Target1, then two chained timers cut to the later poses; the exit camera is placed by a delayed
 * call that is requested every frame.
 */
#include "cameras/camera_animation.h"

#include "common/motion.h"
#include "platform/engine.h"

namespace cl {

namespace {

// An empty reference leaves the object where it is.
void copyPose(Object& to, const Ref<Object>& from) {
  if (Object* f = from.get()) to.setPositionAndRotation(f->position(), f->rotation());
}

}  // namespace

void CameraAnimation::onEnable() {
  counter = 1;
  if (!_me.get()) _me = &object();
}

void CameraAnimation::onFrame() {
  Object* target = Target1.get();
  if (!target) return;
  if (counter == 1) {
    const float dt = engine().clock().deltaTime();
    Object& self = object();
    Object& body = _me.get() ? *_me.get() : self;
    // At most speed * dt a frame: speed 2 and a frame of 0.02 s give 0.04 units.
    self.setPosition(moveTowards(self.position(), target->position(), speed * dt));
    // The turn and the levelling; the body is already where it goes.
    Vec3 look = TruckLook.get() ? TruckLook->position() : body.position() + body.forward();
    approachStep(body, body.position(), look, 0.0f, dt);
  }
  // MoveBool lets the cuts be scheduled once only. Setting counter to 2 ends the glide, which
  // would otherwise pull the camera back to Target1 after each cut.
  if (MoveBool && samePosition(object().position(), target->position())) {
    counter = 2;
    schedule("Target2Cam", 4.5, &CameraAnimation::Target2Cam);
    MoveBool = false;
  }
}

void CameraAnimation::Target2Cam() {
  copyPose(object(), Target2);
  schedule("Target3Cam", 6.5, &CameraAnimation::Target3Cam);
}

void CameraAnimation::Target3Cam() {
  copyPose(object(), Target3);
}

void CameraExitAnim::onFrame() {
  schedule("CamPos2", 4.5, &CameraExitAnim::CamPos2);
}

void CameraExitAnim::CamPos2() {
  if (Object* cam = CamAnimExit.get()) copyPose(*cam, CamTarget2);
}

}  // namespace cl
