#include "passengers/route_anchor.h"

namespace cl {

// A coach standing still under an unmoved parent leaves the route where the
// last frame put it: the same pose gives the same local values, so the
// route and everything on it keep their poses without being worked out again.
void RouteAnchor::follow() {
  const Object* c = coach.get();
  if (!c) return;
  Object& me = object();
  // Neither pose composed again since the last frame: nothing to compare.
  if (unmoved_ && c == followedCoach_ && c->poseStamp() == coachStamp_ && me.poseStamp() == stamp_)
    return;
  Followed now{c->position(),      c->rotation(),      {},         {}, Vec3::one(),
               me.localPosition(), me.localRotation(), me.parent()};
  if (const Object* p = now.parent) {
    now.parentPosition = p->position();
    now.parentRotation = p->rotation();
    now.parentScale = p->lossyScale();
  }
  if (followed_ && sameBits(now, last_)) {
    // The route stays where it is: its stamps tell the next frame so.
    unmoved_ = true;
    followedCoach_ = c;
    coachStamp_ = c->poseStamp();
    stamp_ = me.poseStamp();
    return;
  }
  me.setPositionAndRotation(now.coachPosition, now.coachRotation);
  now.local = me.localPosition();
  now.localRotation = me.localRotation();
  last_ = now;
  followed_ = true;
  unmoved_ = false;
}

// Once when the group is first shown and again when the anchor starts, by
// which time the train's coaches stand where the train is.
void RouteAnchor::place() {
  follow();
  const Object* c = coach.get();
  Object* f = figure.get();
  if (c && f) f->setPositionAndRotation(c->transformPoint(figureStart), c->rotation());
}

void RouteAnchor::onCreate() {
  place();
}

void RouteAnchor::onStart() {
  place();
}

void RouteAnchor::onFrame() {
  follow();
  if (riding_ || !step || *step < seatedStep) return;
  if (Object* f = figure.get()) f->setParent(&object(), true);
  riding_ = true;
}

}  // namespace cl
