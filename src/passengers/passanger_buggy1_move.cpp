#include "passengers/passanger_buggy1_move.h"

#include "platform/engine.h"

namespace cl {

namespace {

void collectShown(Object& o, std::vector<Ref<Object>>& out) {
  for (Object* c : o.children()) {
    if (!c->shownInHierarchy()) continue;
    out.push_back(c);
    collectShown(*c, out);
  }
}

}  // namespace

void PassangerBuggy1Move::onStart() {
  agent = object().get<NavMeshAgent>();
  if (NavMeshAgent* a = agent.get()) destination = a->destination();
}

void PassangerBuggy1Move::GetPath() {
  target.clear();
  if (Object* g = PathGroup.get()) collectShown(*g, target);
}

void PassangerBuggy1Move::CarSpeed() {
  if (NavMeshAgent* a = agent.get()) a->speed = 12.0f;
}

void PassangerBuggy1Move::onFrame() {
  NavMeshAgent* a = agent.get();
  const int count = static_cast<int>(target.size());
  // An index past the end is taken as the reset case below: it is never
  // read (the route point it names does not exist).
  if (i >= 0 && i < count) {
    if (const Object* p = target[static_cast<size_t>(i)].get()) {
      const Vec3 at = p->position();
      if ((destination - at).magnitude() > 1.0f) {
        destination = at;
        if (a) a->setDestination(destination);
      }
    }
  }
  if (i >= count) i = 0;
  if (a && a->speed > 0.0f) {
    const float turn = 500.0f * engine().clock().deltaTime();
    for (const Ref<Object>* w : {&Wheel_RR, &Wheel_RL, &Wheel_FR, &Wheel_FL})
      if (Object* o = w->get()) o->rotateLocal({turn, 0, 0});
  }
}

}  // namespace cl
