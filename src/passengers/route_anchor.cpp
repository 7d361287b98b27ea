#include "passengers/route_anchor.h"

namespace cl {

void RouteAnchor::follow() {
  if (const Object* c = coach.get()) object().setPositionAndRotation(c->position(), c->rotation());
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
