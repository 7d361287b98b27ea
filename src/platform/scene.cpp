/*
 * Runs a scene from creation to teardown: it keeps the object tree, calls component hooks phase by
 * phase and drives delayed actions and coroutine sequences. A created component waits in the
 * pending starts and ticks only once runPendingStarts has started it; the physics, frame and late
 * phases drain that queue first. Delayed actions, delayed destruction and game-time waits share
 * one heap by due time, which runDue empties up to the current time. Heap entries and waits name
 * their target by index and generation, so stale ones are ignored. destroy() only marks an object;
 * destroyPending() runs its last hooks and deletes it.
 */
#include "platform/scene.h"

#include <algorithm>
#include <cassert>

#include "platform/engine.h"

namespace cl {

// ------------------------------------------------------------- keyed lists

namespace detail {
// A binary search, so the keys must stay ascending and parallel to the items. The scene ensures
// this by appending with keys from nextOrder_, which only grows.
template <class T>
size_t KeyedList<T>::find(uint64_t key) const {
  auto it = std::lower_bound(keys.begin(), keys.end(), key);
  return it != keys.end() && *it == key ? static_cast<size_t>(it - keys.begin()) : npos;
}
template <class T>
void KeyedList<T>::compact() {
  // Slides the non-null items down over the gaps and moves their keys along, keeping the order:
  // items {A, null, C} with keys {3, 5, 9} become {A, C} with {3, 9}. The w slot never passes i,
  // so nothing is overwritten before it is read.
  size_t w = 0;
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i]) {
      items[w] = items[i];
      keys[w] = keys[i];
      ++w;
    }
  items.resize(w);
  keys.resize(w);
}
// The member templates are defined in this source file, so the element type used elsewhere has to
// be instantiated here.
template struct KeyedList<Component>;
}  // namespace detail

namespace {
// Finds `key` in a list ordered by keys kept beside it.
size_t placeOf(const std::vector<uint64_t>& keys, uint64_t key) {
  auto it = std::lower_bound(keys.begin(), keys.end(), key);
  return it != keys.end() && *it == key ? static_cast<size_t>(it - keys.begin())
                                        : static_cast<size_t>(-1);
}
}  // namespace

// ---------------------------------------------------------------- Component

Scene& Component::scene() const {
  // object_ is null until the component is attached, which Object::add does after constructing it.
  // A component's constructor therefore cannot use scene() or engine().
  return object_->scene();
}
Engine& Component::engine() const {
  return object_->scene().engine();
}

void Component::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // Before creation or after destruction only the flag changes. Hooks are not run for a component
  // that is not live.
  if (!created_ || destroyed_) return;
  if (enabled && object_->shownInHierarchy() && !active_) {
    active_ = true;
    // A component that has not started yet becomes active without ticking; runPendingStarts turns
    // its ticks on. One that started earlier ticks again at once, with no second onStart.
    ticks_ = started_;
    onEnable();
    // If onEnable has disabled the component again, it is still queued here, but runPendingStarts
    // skips whatever is inactive by then.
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
  // A negative delay counts as zero. The 0 after the due time is a placeholder for the sequence
  // number, which push() fills in.
  s.push(Scene::Entry{s.gameTime() + std::max(0.0, delay), 0, interval, fn, name, handleIndex(),
                      handleGeneration(), Scene::EntryKind::Action, false});
}

// Only marks the entries, because taking one out of the middle would break the heap order. runDue
// drops them when they come due, and until then pendingActionCount() still counts them. The test
// of the kind matters: in a Resume entry the index is a sequence slot, which could equal this
// component's handle index.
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

// Inside its own callback a repeating action counts as scheduled, since runDue queues the next run
// before the call. A one-shot action does not, as its entry has already left the queue.
bool Component::isScheduled(std::string_view name) const {
  for (auto& e : scene().queue_)
    if (e.kind == Scene::EntryKind::Action && !e.cancelled && e.index == handleIndex() &&
        e.generation == handleGeneration() && e.name == name)
      return true;
  return false;
}

void Component::startSequence(Sequence sequence) {
  // The scene takes over the coroutine handle here and destroys it when the sequence ends, is
  // stopped or goes with the scene.
  scene().startSequence(*this, sequence.release());
}
void Component::stopAllSequences() {
  scene().stopSequencesOf(*this);
}

// -------------------------------------------------------------------- Scene

Scene::Scene(Engine& engine, std::string name, int index)
    : engine_(&engine), name_(std::move(name)), index_(index) {
  queue_.reserve(256);
  components_.items.reserve(256);
  components_.keys.reserve(256);
}

Scene::~Scene() {
  // Disable and destroy hooks run while every object still exists; then the
  // objects go. Pending actions and sequences end with the scene.
  queue_.clear();
  // Iterates over a copy, since a disable or destroy hook may change the list of roots.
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
  // The slot lets destroyNow take the object out of the owner list without a search.
  o.sceneSlot_ = objects_.size() - 1;
  o.parent_ = parent;
  // parent_ must be set first, because it decides whether the object is listed under a parent or
  // among the roots.
  addToParentList(o);
  o.refreshHierarchy();
  return o;
}

void Scene::addToParentList(Object& o) {
  hierarchyChanged();
  // A fresh key is larger than those handed out before, so appending keeps the key lists ascending
  // for the binary search. An object listed again therefore goes last among its new siblings.
  o.siblingKey_ = nextOrder_++;
  if (o.parent_) {
    Object& up = *o.parent_;
    up.children_.push_back(&o);
    up.childKeys_.push_back(o.siblingKey_);
  } else {
    roots_.push_back(&o);
    rootKeys_.push_back(o.siblingKey_);
  }
}

void Scene::detachFromParentList(Object& o) {
  // A binary search by key, then the entry goes, the order of the others
  // kept (which component is created first when a parent is shown, and
  // which of two namesakes a path finds, depend on it).
  hierarchyChanged();
  auto& list = o.parent_ ? o.parent_->children_ : roots_;
  auto& keys = o.parent_ ? o.parent_->childKeys_ : rootKeys_;
  size_t i = placeOf(keys, o.siblingKey_);
  // The key is missing when destroyNow has already emptied the parent's lists; there is then
  // nothing to remove.
  if (i == static_cast<size_t>(-1) || list[i] != &o) return;
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
  keys.erase(keys.begin() + static_cast<std::ptrdiff_t>(i));
}

Object& Scene::spawn(const ObjectTemplate& tmpl, const Vec3& position, const Quat& rotation,
                     Object* parent) {
  // Built hidden so that every component of the copy is created together,
  // after the template has filled it.
  Object& o = create(tmpl.name, parent);
  o.shownSelf_ = false;
  o.refreshHierarchy();
  o.setTag(tmpl.tag);
  // The pose is set after the parent, so that the world position and rotation are worked out
  // relative to it, and before build, so that build can rely on them.
  o.setPosition(position);
  o.setRotation(rotation);
  if (tmpl.build) tmpl.build(o);
  o.setShown(true);
  return o;
}

void Scene::destroy(Object& object, double delay) {
  if (delay > 0) {
    // The delayed request holds the object's handle, not a pointer: if the object is gone when the
    // entry comes due, the handle resolves to null and nothing happens.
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
  // A second request is ignored, so that the object is not listed, and later deleted, twice.
  if (object.destroyPending_) return;
  object.destroyPending_ = true;
  hierarchyChanged();
  pendingDestroy_.push_back(&object);
}

// Answers from a small memo that is good for one hierarchy version only. Whatever changes a name,
// a list of children or roots, or whether an object is shown or pending must call
// hierarchyChanged(), or a stale pointer could be returned. Failed lookups are remembered too, as
// null.
Object* Scene::lookUp(std::string_view path, bool shownOnly) const {
  if (memoVersion_ != hierarchyVersion_) {
    memoVersion_ = hierarchyVersion_;
    memoCount_ = memoNext_ = 0;
  }
  for (size_t i = 0; i < memoCount_; ++i) {
    const PathMemo& m = pathMemo_[i];
    if (m.shownOnly == shownOnly && m.length == path.size() &&
        std::equal(path.begin(), path.end(), m.path.begin()))
      return m.found;
  }
  Object* found = shownOnly ? findShown(path) : findEvenHidden(path);
  // A path longer than the 80 characters of a memo entry is looked up in full each time.
  if (path.size() <= pathMemo_[0].path.size()) {
    PathMemo& m = pathMemo_[memoNext_];
    std::copy(path.begin(), path.end(), m.path.begin());
    m.length = static_cast<uint8_t>(path.size());
    m.shownOnly = shownOnly;
    m.found = found;
    memoNext_ = (memoNext_ + 1) % kPathMemos;
    // The count grows with the write position until the memo is full. The 24th entry wraps
    // memoNext_ to 0 and sets the count to 24, where it stays while later entries overwrite the
    // oldest.
    memoCount_ = std::max(memoCount_, memoNext_ == 0 ? kPathMemos : memoNext_);
  }
  return found;
}

Object* Scene::find(std::string_view path) const {
  return lookUp(path, true);
}

Object* Scene::findAny(std::string_view path) const {
  return lookUp(path, false);
}

Object* Scene::findShown(std::string_view path) const {
  size_t slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  for (Object* r : roots_)
    if (r->shownInHierarchy_ && !r->destroyPending_ && r->name_ == first) {
      if (slash == std::string_view::npos) return r;
      // When the rest of the path is not found below this root, the search goes on with the next
      // root of the same name.
      if (Object* hit = r->find(path.substr(slash + 1))) return hit;
    }
  return nullptr;
}

Object* Scene::findEvenHidden(std::string_view path) const {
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
      // Takes the first child of that name and does not come back to try its namesakes if the path
      // fails further down. Only among the roots is the next namesake tried.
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
  // The walk is recorded before any hook runs, because hooks may add or move objects while it
  // would be going on. The pointers stay good, as destroy() only marks. Parents come before their
  // children.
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

void Scene::componentAttached(Component& c) {
  handles_.add(c);
  c.attachOrder_ = nextOrder_++;
  // Filed under the concrete type of the component, which is why componentsOf finds exact types
  // only.
  typed_[std::type_index(typeid(c))].add(&c, c.attachOrder_);
}

void Scene::componentCreated(Component& c) {
  c.createdOrder_ = nextOrder_++;
  components_.add(&c, c.createdOrder_);
  const uint8_t hooks = c.tickHooks();
  // The mask is kept so that destroyNow clears the very lists chosen here, without asking the
  // virtual tickHooks() again.
  c.listedTicks_ = hooks;
  if (hooks & Component::kPhysicsStepTick) physicsTicks_.add(&c, c.createdOrder_);
  if (hooks & Component::kFrameTick) frameTicks_.add(&c, c.createdOrder_);
  if (hooks & Component::kLateFrameTick) lateTicks_.add(&c, c.createdOrder_);
}

void Scene::queueStart(Component& c) {
  if (c.startQueued_) return;
  c.startQueued_ = true;
  // The place in the queue is remembered so that retireComponents can null the entry if the
  // component dies while waiting.
  c.startSlot_ = static_cast<uint32_t>(pendingStarts_.size());
  pendingStarts_.push_back(&c);
}

void Scene::runPendingStarts() {
  // Goes by index against the live size, because onStart may activate further components, which
  // are then started in this same pass.
  for (size_t i = 0; i < pendingStarts_.size(); ++i) {
    Component* c = pendingStarts_[i];
    if (!c) continue;
    c->startQueued_ = false;
    // A component disabled since it was queued is passed over without being marked started;
    // enabling it again queues it anew.
    if (c->destroyed_ || c->started_ || !c->active_) continue;
    c->started_ = true;
    c->ticks_ = c->active_ && c->started_;
    c->onStart();
  }
  pendingStarts_.clear();
}

void Scene::physicsStep(float dt) {
  runPendingStarts();
  // The count is taken before the loop, so a component created by one of these hooks is not
  // stepped until the next step. frameHooks and lateHooks do the same.
  const size_t n = physicsTicks_.items.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = physicsTicks_.items[i];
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
  const size_t n = frameTicks_.items.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = frameTicks_.items[i];
    if (c && c->ticks_) c->onFrame();
  }
}

void Scene::lateHooks() {
  runPendingStarts();
  const size_t n = lateTicks_.items.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = lateTicks_.items[i];
    if (c && c->ticks_) c->onLateFrame();
  }
}

// Reaches created components even when they are disabled or hidden, unlike the tick hooks.
void Scene::applicationPause(bool paused) {
  const size_t n = components_.items.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = components_.items[i];
    if (c && !c->destroyed_ && c->created_) c->onApplicationPause(paused);
  }
}

void Scene::push(const Entry& e) {
  queue_.push_back(e);
  // The sequence number breaks ties: of two entries due at 2.0 with numbers 7 and 8, number 7 runs
  // first. Later orders the heap so that the earliest entry is at the front.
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
    // Copied out, since the callback may push entries and reallocate the queue.
    Entry e = queue_.back();
    queue_.pop_back();
    if (e.cancelled) continue;
    switch (e.kind) {
      case EntryKind::Action: {
        auto* c = static_cast<Component*>(handles_.resolve(e.index, e.generation));
        if (!c || c->destroyed_) break;
        if (e.interval > 0) {
          Entry again = e;
          // Counts from the due time, not from now, so the rhythm does not drift and missed runs
          // are caught up. With an interval of 0.1, due at 1.0 and now at 1.25, it runs for 1.0,
          // 1.1 and 1.2 and is next due at 1.3. Queuing before the call lets the action cancel its
          // own repetition.
          again.due = e.due + e.interval;
          push(again);
        }
        (c->*e.fn)();
        break;
      }
      case EntryKind::Destroy: {
        auto* o = static_cast<Object*>(handles_.resolve(e.index, e.generation));
        // Only marks the object; it goes with the next destroyPending().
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
      // The wait is copied and removed before resuming, because the sequence may register another
      // wait in this list. The last entry moves into the gap, so i stays put to look at it next.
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
    // Checked before the test, so the condition of a sequence that has ended is not evaluated. An
    // unmet condition goes back to conditionWaits_ for the next frame.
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
  // Set before the first resume, as the wait functions find the scene and the slot through the
  // promise.
  h.promise().scene = this;
  h.promise().slot = slot;
  resume(slot, s.generation);
}

void Scene::resume(uint32_t slot, uint32_t generation) {
  if (slot >= sequences_.size() || sequences_[slot].generation != generation) return;
  SequenceSlot& s = sequences_[slot];
  if (!s.handle) return;
  Component* owner = s.owner.get();
  // A sequence does not outlive its owner: if the owner is gone, it is destroyed here instead of
  // resumed.
  if (!owner || owner->destroyed_) {
    finishSequence(slot);
    return;
  }
  s.handle.resume();
  // Looked up again instead of using s, because the resumed code may start a sequence and
  // reallocate sequences_. The generation differs if the slot was finished meanwhile.
  if (sequences_[slot].generation == generation && sequences_[slot].handle.done())
    finishSequence(slot);
}

void Scene::finishSequence(uint32_t slot) {
  SequenceSlot& s = sequences_[slot];
  if (s.handle) s.handle.destroy();
  s.handle = nullptr;
  s.owner = nullptr;
  // Makes leftover waits for this slot stale: a wait stored with generation 3 no longer matches
  // once the slot is at 4, even after reuse. Zero is skipped on wrap-around.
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

void Scene::retireComponents(Object& o) {
  for (auto& c : o.components_) {
    if (c->active_) {
      c->active_ = false;
      c->ticks_ = c->active_ && c->started_;
      c->onDisable();
    }
    // A component whose object was never shown had no onCreate, so it gets no onDestroy either.
    if (c->created_ && !c->destroyed_) c->onDestroy();
    c->destroyed_ = true;
    stopSequencesOf(*c);
    // Gone from the list of its type at once: that list holds live ones.
    if (c->attachOrder_) {
      const Component& self = *c;
      typed_[std::type_index(typeid(self))].clear(c->attachOrder_);
      c->attachOrder_ = 0;
      compactComponents_ = true;
    }
    // A component still waiting for its first activation leaves the queue
    // now: it is deleted before the queue is looked at again.
    if (c->startQueued_) {
      c->startQueued_ = false;
      pendingStarts_[c->startSlot_] = nullptr;
    }
  }
}

// Runs the last hooks of a whole subtree, parent first, without deleting anything. Only the
// scene's destructor uses it, so that hooks can still reach other objects.
void Scene::teardown(Object& o) {
  retireComponents(o);
  for (Object* child : std::vector<Object*>(o.children_)) teardown(*child);
}

void Scene::destroyNow(Object& o) {
  // Children first, in order. They leave the parent's list all at once: the
  // parent goes too, so none is searched for there (a child a hook moves
  // elsewhere leaves that list as usual).
  while (!o.children_.empty()) {
    std::vector<Object*> children;
    children.swap(o.children_);
    hierarchyChanged();
    o.childKeys_.clear();
    for (Object* child : children) destroyNow(*child);
  }
  retireComponents(o);
  for (auto& s : systems_) s->objectDestroyed(o);
  detachFromParentList(o);
  for (auto& c : o.components_) {
    // A component never created was not put on the creation-ordered lists.
    if (!c->created_) continue;
    components_.clear(c->createdOrder_);
    if (c->listedTicks_ & Component::kPhysicsStepTick) physicsTicks_.clear(c->createdOrder_);
    if (c->listedTicks_ & Component::kFrameTick) frameTicks_.clear(c->createdOrder_);
    if (c->listedTicks_ & Component::kLateFrameTick) lateTicks_.clear(c->createdOrder_);
    compactComponents_ = true;
  }
  // Swap-remove from the owner list; the object is deleted here.
  size_t slot = o.sceneSlot_;
  // The slot is read only now, since destroying the children may have moved this object within the
  // list. With five objects and slot 1 going, the one in slot 4 moves to slot 1 and its sceneSlot_
  // is updated.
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
        // When a parent and its child are both marked, the child's entry becomes null; otherwise
        // it would point to an object already deleted with the parent.
        o = nullptr;
        break;
      }
    pendingDestroy_[i] = o;
  }
  for (size_t i = 0; i < pendingDestroy_.size(); ++i)
    if (pendingDestroy_[i]) destroyNow(*pendingDestroy_[i]);
  pendingDestroy_.clear();
  if (compactComponents_) {
    // The gaps are closed once, after the removals, and not while a phase is looping over these
    // lists by index.
    for (auto* list : {&components_, &physicsTicks_, &frameTicks_, &lateTicks_}) list->compact();
    for (auto& [type, list] : typed_) list.compact();
    compactComponents_ = false;
  }
}

// -------------------------------------------------------- sequence waiting

namespace detail {
void waitGame(Sequence::Handle h, double seconds) {
  Scene& s = *h.promise().scene;
  uint32_t slot = h.promise().slot;
  // The slot's current generation is stored with the wait, so if the sequence is stopped first,
  // the entry comes due and does nothing.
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
  // The time is unused for this kind of wait: runDue swaps the list out at its start and resumes
  // what it held, so a wait registered during runDue lasts until the next one.
  s.frameWaits_.push_back({slot, s.sequences_[slot].generation, 0, nullptr, nullptr});
}
void waitCondition(Sequence::Handle h, bool (*test)(void*), void* ctx) {
  Scene& s = *h.promise().scene;
  uint32_t slot = h.promise().slot;
  // The context pointer is kept as it is and handed to the test once a frame, so it must stay
  // valid for as long as the sequence waits.
  s.conditionWaits_.push_back({slot, s.sequences_[slot].generation, 0, test, ctx});
}
}  // namespace detail

}  // namespace cl
