#include "platform/scene.h"

#include <algorithm>
#include <cassert>

#include "platform/engine.h"

namespace cl {

// ---------------------------------------------------------------- Component

Scene& Component::scene() const {
  return object_->scene();
}
Engine& Component::engine() const {
  return object_->scene().engine();
}

void Component::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (!created_ || destroyed_) return;
  if (enabled && object_->shownInHierarchy() && !active_) {
    active_ = true;
    ticks_ = started_;
    onEnable();
    if (!started_) scene().queueStart(*this);
  } else if (!enabled && active_) {
    active_ = false;
    ticks_ = false;
    onDisable();
  }
}

void Component::scheduleRaw(std::string_view name, double delay, double interval,
                            void (Component::*fn)()) {
  Scene& s = scene();
  s.push(Scene::Entry{s.gameTime() + std::max(0.0, delay), 0, interval, fn, name, handleIndex(),
                      handleGeneration(), Scene::EntryKind::Action, false});
}

void Component::cancelScheduled(std::string_view name) {
  for (auto& e : scene().queue_)
    if (e.kind == Scene::EntryKind::Action && e.index == handleIndex() &&
        e.generation == handleGeneration() && e.name == name)
      e.cancelled = true;
}

void Component::cancelAllScheduled() {
  for (auto& e : scene().queue_)
    if (e.kind == Scene::EntryKind::Action && e.index == handleIndex() &&
        e.generation == handleGeneration())
      e.cancelled = true;
}

bool Component::isScheduled(std::string_view name) const {
  for (auto& e : scene().queue_)
    if (e.kind == Scene::EntryKind::Action && !e.cancelled && e.index == handleIndex() &&
        e.generation == handleGeneration() && e.name == name)
      return true;
  return false;
}

void Component::startSequence(Sequence sequence) {
  scene().startSequence(*this, sequence.release());
}
void Component::stopAllSequences() {
  scene().stopSequencesOf(*this);
}

// ------------------------------------------------------------------- Object

Object::Object(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {}
Object::~Object() = default;

void Object::attach(std::unique_ptr<Component> c) {
  c->object_ = this;
  Component& ref = *c;
  components_.push_back(std::move(c));
  if (scene_->begun() && shownInHierarchy_ && !destroyPending_) {
    ref.created_ = true;
    scene_->componentCreated(ref);
    ref.onCreate();
    if (ref.enabled_ && !ref.destroyed_ && shownInHierarchy_ && !ref.active_) {
      ref.active_ = true;
      ref.ticks_ = ref.active_ && ref.started_;
      ref.onEnable();
      if (!ref.started_) scene_->queueStart(ref);
    }
  }
}

void Object::setShown(bool shown) {
  if (shownSelf_ == shown) return;
  shownSelf_ = shown;
  refreshHierarchy();
}

void Object::refreshHierarchy() {
  bool now = shownSelf_ && (!parent_ || parent_->shownInHierarchy_);
  if (now == shownInHierarchy_) return;
  shownInHierarchy_ = now;
  if (scene_->begun()) {
    if (now)
      activateComponents();
    else
      deactivateComponents();
    for (auto& s : scene_->systems_) s->objectShownChanged(*this);
  }
  // Children may be re-parented by a hook; iterate over a stable count.
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->refreshHierarchy();
}

void Object::activateComponents() {
  for (size_t i = 0; i < components_.size() && shownInHierarchy_; ++i) {
    Component& c = *components_[i];
    if (c.destroyed_) continue;
    if (!c.created_) {
      c.created_ = true;
      scene_->componentCreated(c);
      c.onCreate();
    }
    if (c.enabled_ && !c.active_ && shownInHierarchy_ && !c.destroyed_) {
      c.active_ = true;
      c.ticks_ = c.active_ && c.started_;
      c.onEnable();
      if (!c.started_) scene_->queueStart(c);
    }
  }
}

void Object::deactivateComponents() {
  for (size_t i = 0; i < components_.size(); ++i) {
    Component& c = *components_[i];
    if (c.active_) {
      c.active_ = false;
      c.ticks_ = c.active_ && c.started_;
      c.onDisable();
    }
  }
  for (auto& c : components_) scene_->stopSequencesOf(*c);
}

void Object::setParent(Object* parent, bool keepWorldPose) {
  if (parent == parent_ || parent == this) return;
  Vec3 p = position();
  Quat r = rotation();
  Vec3 s = lossyScale();
  scene_->detachFromParentList(*this);
  parent_ = parent;
  if (parent)
    parent->children_.push_back(this);
  else
    scene_->roots_.push_back(this);
  if (keepWorldPose) {
    setPosition(p);
    setRotation(r);
    Vec3 ps = parent ? parent->lossyScale() : Vec3::one();
    localScale_ = {ps.x != 0 ? s.x / ps.x : s.x, ps.y != 0 ? s.y / ps.y : s.y,
                   ps.z != 0 ? s.z / ps.z : s.z};
  }
  refreshHierarchy();
}

Object* Object::find(std::string_view path) const {
  const Object* at = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Object* next = nullptr;
    for (Object* c : at->children_)
      if (c->shownInHierarchy_ && !c->destroyPending_ && c->name_ == part) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    at = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Object*>(at);
}

std::string Object::path() const {
  return parent_ ? parent_->path() + "/" + name_ : name_;
}

Vec3 Object::position() const {
  return parent_ ? parent_->transformPoint(localPosition_) : localPosition_;
}

Quat Object::rotation() const {
  return parent_ ? (parent_->rotation() * localRotation_).normalized() : localRotation_;
}

Vec3 Object::lossyScale() const {
  return parent_ ? parent_->lossyScale().scaled(localScale_) : localScale_;
}

Vec3 Object::transformPoint(const Vec3& local) const {
  return position() + rotation().rotate(local.scaled(lossyScale()));
}

Vec3 Object::inverseTransformPoint(const Vec3& world) const {
  Vec3 d = rotation().conjugate().rotate(world - position());
  Vec3 s = lossyScale();
  return {s.x != 0 ? d.x / s.x : d.x, s.y != 0 ? d.y / s.y : d.y, s.z != 0 ? d.z / s.z : d.z};
}

void Object::setPosition(const Vec3& p) {
  localPosition_ = parent_ ? parent_->inverseTransformPoint(p) : p;
}

void Object::setRotation(const Quat& r) {
  localRotation_ = parent_ ? (parent_->rotation().conjugate() * r).normalized() : r.normalized();
}

// -------------------------------------------------------------------- Scene

Scene::Scene(Engine& engine, std::string name, int index)
    : engine_(&engine), name_(std::move(name)), index_(index) {
  queue_.reserve(256);
  components_.reserve(256);
}

Scene::~Scene() {
  // Disable and destroy hooks run while every object still exists; then the
  // objects go. Pending actions and sequences end with the scene.
  queue_.clear();
  for (Object* r : std::vector<Object*>(roots_)) teardown(*r);
  for (auto& slot : sequences_)
    if (slot.handle) slot.handle.destroy();
  sequences_.clear();
  systems_.clear();
  objects_.clear();
}

double Scene::gameTime() const {
  return engine_->clock().gameTime;
}
double Scene::realTime() const {
  return engine_->clock().realTime;
}

Object& Scene::create(std::string name, Object* parent) {
  objects_.push_back(std::unique_ptr<Object>(new Object(*this, std::move(name))));
  Object& o = *objects_.back();
  o.sceneSlot_ = objects_.size() - 1;
  o.parent_ = parent;
  if (parent)
    parent->children_.push_back(&o);
  else
    roots_.push_back(&o);
  o.refreshHierarchy();
  return o;
}

Object& Scene::spawn(const ObjectTemplate& tmpl, const Vec3& position, const Quat& rotation,
                     Object* parent) {
  // Built hidden so that every component of the copy is created together,
  // after the template has filled it.
  Object& o = create(tmpl.name, parent);
  o.shownSelf_ = false;
  o.refreshHierarchy();
  o.setTag(tmpl.tag);
  o.setPosition(position);
  o.setRotation(rotation);
  if (tmpl.build) tmpl.build(o);
  o.setShown(true);
  return o;
}

void Scene::destroy(Object& object, double delay) {
  if (delay > 0) {
    push(Entry{gameTime() + delay,
               0,
               0,
               nullptr,
               {},
               object.handleIndex(),
               object.handleGeneration(),
               EntryKind::Destroy,
               false});
    return;
  }
  if (object.destroyPending_) return;
  object.destroyPending_ = true;
  pendingDestroy_.push_back(&object);
}

Object* Scene::find(std::string_view path) const {
  size_t slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  for (Object* r : roots_)
    if (r->shownInHierarchy_ && !r->destroyPending_ && r->name_ == first) {
      if (slash == std::string_view::npos) return r;
      if (Object* hit = r->find(path.substr(slash + 1))) return hit;
    }
  return nullptr;
}

Object* Scene::findAny(std::string_view path) const {
  size_t slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  for (Object* r : roots_) {
    if (r->destroyPending_ || r->name_ != first) continue;
    if (slash == std::string_view::npos) return r;
    Object* at = r;
    std::string_view rest = path.substr(slash + 1);
    while (at && !rest.empty()) {
      size_t s2 = rest.find('/');
      std::string_view part = rest.substr(0, s2);
      Object* next = nullptr;
      for (Object* c : at->children_)
        if (!c->destroyPending_ && c->name_ == part) {
          next = c;
          break;
        }
      at = next;
      rest = s2 == std::string_view::npos ? std::string_view{} : rest.substr(s2 + 1);
    }
    if (at) return at;
  }
  return nullptr;
}

void Scene::begin() {
  if (begun_) return;
  begun_ = true;
  // Objects were created before the scene went live: walk the hierarchy in
  // order and create what is shown.
  std::vector<Object*> order;
  order.reserve(objects_.size());
  auto walk = [&](auto&& self, Object* o) -> void {
    order.push_back(o);
    for (Object* c : o->children_) self(self, c);
  };
  for (Object* r : std::vector<Object*>(roots_)) walk(walk, r);
  for (Object* o : order)
    if (o->shownInHierarchy_ && !o->destroyPending_) {
      o->activateComponents();
      for (auto& s : systems_) s->objectShownChanged(*o);
    }
}

void Scene::componentCreated(Component& c) {
  components_.push_back(&c);
  const uint8_t hooks = c.tickHooks();
  if (hooks & Component::kPhysicsStepTick) physicsTicks_.push_back(&c);
  if (hooks & Component::kFrameTick) frameTicks_.push_back(&c);
  if (hooks & Component::kLateFrameTick) lateTicks_.push_back(&c);
}

void Scene::queueStart(Component& c) {
  if (c.startQueued_) return;
  c.startQueued_ = true;
  pendingStarts_.push_back(&c);
}

void Scene::runPendingStarts() {
  for (size_t i = 0; i < pendingStarts_.size(); ++i) {
    Component* c = pendingStarts_[i];
    if (!c) continue;
    c->startQueued_ = false;
    if (c->destroyed_ || c->started_ || !c->active_) continue;
    c->started_ = true;
    c->ticks_ = c->active_ && c->started_;
    c->onStart();
  }
  pendingStarts_.clear();
}

void Scene::physicsStep(float dt) {
  runPendingStarts();
  const size_t n = physicsTicks_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = physicsTicks_[i];
    if (c && c->ticks_) c->onPhysicsStep();
  }
  // By index: a delivered event may add a system.
  for (size_t i = 0; i < systems_.size(); ++i) {
    systems_[i]->physicsStep(dt);
    systems_[i]->deliverPhysicsEvents();
  }
}

void Scene::frameHooks() {
  runPendingStarts();
  const size_t n = frameTicks_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = frameTicks_[i];
    if (c && c->ticks_) c->onFrame();
  }
}

void Scene::lateHooks() {
  runPendingStarts();
  const size_t n = lateTicks_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = lateTicks_[i];
    if (c && c->ticks_) c->onLateFrame();
  }
}

void Scene::applicationPause(bool paused) {
  const size_t n = components_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = components_[i];
    if (c && !c->destroyed_ && c->created_) c->onApplicationPause(paused);
  }
}

void Scene::push(const Entry& e) {
  queue_.push_back(e);
  queue_.back().seq = nextSeq_++;
  std::push_heap(queue_.begin(), queue_.end(), Later{});
}

void Scene::runDue() {
  const double now = gameTime();
  // Waits for "the next frame" or a condition registered from here on wait
  // for the next frame's phase.
  frameWaitsSwap_.swap(frameWaits_);
  conditionWaitsSwap_.swap(conditionWaits_);
  // Due delayed actions, destructions and game-time waits, in due order.
  while (!queue_.empty() && queue_.front().due <= now) {
    std::pop_heap(queue_.begin(), queue_.end(), Later{});
    Entry e = queue_.back();
    queue_.pop_back();
    if (e.cancelled) continue;
    switch (e.kind) {
      case EntryKind::Action: {
        auto* c = static_cast<Component*>(handles::resolve(e.index, e.generation));
        if (!c || c->destroyed_) break;
        if (e.interval > 0) {
          Entry again = e;
          again.due = e.due + e.interval;
          push(again);
        }
        (c->*e.fn)();
        break;
      }
      case EntryKind::Destroy: {
        auto* o = static_cast<Object*>(handles::resolve(e.index, e.generation));
        if (o) destroy(*o);
        break;
      }
      case EntryKind::Resume:
        resume(e.index, e.generation);
        break;
    }
  }
  // Real-time waits.
  const double real = realTime();
  for (size_t i = 0; i < realWaits_.size();) {
    if (realWaits_[i].until <= real) {
      Waiting w = realWaits_[i];
      realWaits_[i] = realWaits_.back();
      realWaits_.pop_back();
      resume(w.slot, w.generation);
    } else {
      ++i;
    }
  }
  // One-frame waits registered before this phase.
  for (const Waiting& w : frameWaitsSwap_) resume(w.slot, w.generation);
  frameWaitsSwap_.clear();
  // Conditions, checked once a frame.
  for (const Waiting& w : conditionWaitsSwap_) {
    if (w.generation != sequences_[w.slot].generation) continue;
    if (w.test(w.ctx))
      resume(w.slot, w.generation);
    else
      conditionWaits_.push_back(w);
  }
  conditionWaitsSwap_.clear();
}

void Scene::startSequence(Component& owner, Sequence::Handle h) {
  if (!h) return;
  uint32_t slot;
  if (!freeSequenceSlots_.empty()) {
    slot = freeSequenceSlots_.back();
    freeSequenceSlots_.pop_back();
  } else {
    slot = static_cast<uint32_t>(sequences_.size());
    sequences_.push_back({});
  }
  SequenceSlot& s = sequences_[slot];
  s.handle = h;
  s.owner = Ref<Component>(&owner);
  h.promise().scene = this;
  h.promise().slot = slot;
  resume(slot, s.generation);
}

void Scene::resume(uint32_t slot, uint32_t generation) {
  if (slot >= sequences_.size() || sequences_[slot].generation != generation) return;
  SequenceSlot& s = sequences_[slot];
  if (!s.handle) return;
  Component* owner = s.owner.get();
  if (!owner || owner->destroyed_) {
    finishSequence(slot);
    return;
  }
  s.handle.resume();
  if (sequences_[slot].generation == generation && sequences_[slot].handle.done())
    finishSequence(slot);
}

void Scene::finishSequence(uint32_t slot) {
  SequenceSlot& s = sequences_[slot];
  if (s.handle) s.handle.destroy();
  s.handle = nullptr;
  s.owner = nullptr;
  if (++s.generation == 0) s.generation = 1;
  freeSequenceSlots_.push_back(slot);
}

void Scene::stopSequencesOf(const Component& c) {
  for (uint32_t i = 0; i < sequences_.size(); ++i)
    if (sequences_[i].handle && sequences_[i].owner.get() == &c) finishSequence(i);
}

size_t Scene::runningSequenceCount() const {
  size_t n = 0;
  for (auto& s : sequences_) n += s.handle ? 1 : 0;
  return n;
}

void Scene::detachFromParentList(Object& o) {
  auto& list = o.parent_ ? o.parent_->children_ : roots_;
  auto it = std::find(list.begin(), list.end(), &o);
  if (it != list.end()) list.erase(it);
}

void Scene::retireComponents(Object& o) {
  for (auto& c : o.components_) {
    if (c->active_) {
      c->active_ = false;
      c->ticks_ = c->active_ && c->started_;
      c->onDisable();
    }
    if (c->created_ && !c->destroyed_) c->onDestroy();
    c->destroyed_ = true;
    stopSequencesOf(*c);
    if (c->created_) compactComponents_ = true;
    // A component still waiting for its first activation leaves the queue
    // now: it is deleted before the queue is looked at again.
    if (c->startQueued_) {
      c->startQueued_ = false;
      std::replace(pendingStarts_.begin(), pendingStarts_.end(), c.get(),
                   static_cast<Component*>(nullptr));
      compactComponents_ = true;
    }
  }
}

void Scene::teardown(Object& o) {
  retireComponents(o);
  for (Object* child : std::vector<Object*>(o.children_)) teardown(*child);
}

void Scene::destroyNow(Object& o) {
  for (Object* child : std::vector<Object*>(o.children_)) destroyNow(*child);
  retireComponents(o);
  for (auto& s : systems_) s->objectDestroyed(o);
  detachFromParentList(o);
  if (compactComponents_)
    for (auto& c : o.components_)
      for (auto* list : {&components_, &physicsTicks_, &frameTicks_, &lateTicks_}) {
        auto it = std::find(list->begin(), list->end(), c.get());
        if (it != list->end()) *it = nullptr;
      }
  // Swap-remove from the owner list; the object is deleted here.
  size_t slot = o.sceneSlot_;
  if (slot != objects_.size() - 1) {
    std::swap(objects_[slot], objects_.back());
    objects_[slot]->sceneSlot_ = slot;
  }
  objects_.pop_back();
}

void Scene::destroyPending() {
  if (pendingDestroy_.empty()) return;
  // Objects whose parent is also pending go with the parent.
  for (size_t i = 0; i < pendingDestroy_.size(); ++i) {
    Object* o = pendingDestroy_[i];
    for (Object* p = o->parent_; p; p = p->parent_)
      if (p->destroyPending_) {
        o = nullptr;
        break;
      }
    pendingDestroy_[i] = o;
  }
  for (size_t i = 0; i < pendingDestroy_.size(); ++i)
    if (pendingDestroy_[i]) destroyNow(*pendingDestroy_[i]);
  pendingDestroy_.clear();
  if (compactComponents_) {
    for (auto* list : {&components_, &physicsTicks_, &frameTicks_, &lateTicks_})
      list->erase(std::remove(list->begin(), list->end(), nullptr), list->end());
    pendingStarts_.erase(std::remove(pendingStarts_.begin(), pendingStarts_.end(), nullptr),
                         pendingStarts_.end());
    compactComponents_ = false;
  }
}

// -------------------------------------------------------- sequence waiting

namespace detail {
void waitGame(Sequence::Handle h, double seconds) {
  Scene& s = *h.promise().scene;
  uint32_t slot = h.promise().slot;
  s.push(Scene::Entry{s.gameTime() + seconds,
                      0,
                      0,
                      nullptr,
                      {},
                      slot,
                      s.sequences_[slot].generation,
                      Scene::EntryKind::Resume,
                      false});
}
void waitReal(Sequence::Handle h, double seconds) {
  Scene& s = *h.promise().scene;
  uint32_t slot = h.promise().slot;
  s.realWaits_.push_back(
      {slot, s.sequences_[slot].generation, s.realTime() + seconds, nullptr, nullptr});
}
void waitFrame(Sequence::Handle h) {
  Scene& s = *h.promise().scene;
  uint32_t slot = h.promise().slot;
  s.frameWaits_.push_back({slot, s.sequences_[slot].generation, 0, nullptr, nullptr});
}
void waitCondition(Sequence::Handle h, bool (*test)(void*), void* ctx) {
  Scene& s = *h.promise().scene;
  uint32_t slot = h.promise().slot;
  s.conditionWaits_.push_back({slot, s.sequences_[slot].generation, 0, test, ctx});
}
}  // namespace detail

}  // namespace cl
