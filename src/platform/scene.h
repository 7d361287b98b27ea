// Scene objects, components and the scene that owns them.
//
// Lifecycle rules of a component (tested in tests/platform/scene_test.cpp):
// - onCreate runs when its object is first shown in the hierarchy (itself and
//   all its parents shown) in a begun scene, whether or not it is enabled.
// - onEnable / onDisable run when an enabled component of a created object
//   becomes active or inactive: its object is shown or hidden in the
//   hierarchy, or the component itself is enabled or disabled.
// - onStart runs once, the first time the component is active, before its
//   first physics-step or frame hook.
// - Frame, physics-step, late, trigger and collision hooks run only for
//   active components (enabled, on an object shown in the hierarchy).
// - Among components, hooks run in creation order.
// - A component is on the physics-step, frame and late lists only when its
//   type overrides that hook (see tickHooks()).
// - Destruction takes effect at the end of the frame; Ref<> handles to a
//   destroyed object or component resolve to null from then on.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/handle.h"
#include "platform/math.h"
#include "platform/pool.h"
#include "platform/scene_lists.h"
#include "platform/time.h"

namespace cl {

class Engine;
class Object;
class Scene;
class Component;

// A point of a solid contact; the normal points from the other body towards
// the body that receives the event.
struct ContactPoint {
  Vec3 point;
  Vec3 normal;
};

struct Collision {
  Object* other = nullptr;
  int contactCount = 0;
  ContactPoint contacts[4];
};

class Component : public Trackable, public pool::Pooled {
 public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component() = default;

  Object& object() const { return *object_; }
  Scene& scene() const;
  Engine& engine() const;

  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  // Enabled, created and on an object shown in the hierarchy.
  bool isActiveAndEnabled() const { return active_; }
  // Destroyed, though perhaps not yet gone (the end of the frame frees it).
  bool destroyed() const { return destroyed_; }

  // Which of the per-step hooks this kind of component uses; the scene
  // dispatches each hook only to the components that use it. By default
  // these are the hooks the concrete type overrides (found when it is added
  // with Object::add), so data-only components (renderers, widgets, sounds)
  // are on no list; a type may still say otherwise by overriding this.
  enum TickHooks : uint8_t {
    kNoTicks = 0,
    kPhysicsStepTick = 1,
    kFrameTick = 2,
    kLateFrameTick = 4,
    kAllTicks = 7
  };
  virtual uint8_t tickHooks() const { return overriddenTicks_; }

  // Which of the contact hooks this kind of component overrides (found when
  // it is added with Object::add): the physics delivers events only to those.
  enum EventHooks : uint8_t {
    kNoEvents = 0,
    kTriggerEnterEvent = 1,
    kTriggerStayEvent = 2,
    kCollisionBeginEvent = 4,
    kAllEvents = 7
  };
  uint8_t eventHooks() const { return overriddenEvents_; }

  // Hooks called by the engine; see the rules at the top of this file.
  virtual void onCreate() {}
  virtual void onEnable() {}
  virtual void onStart() {}
  virtual void onPhysicsStep() {}
  virtual void onFrame() {}
  virtual void onLateFrame() {}
  virtual void onDisable() {}
  virtual void onDestroy() {}
  virtual void onTriggerEnter(Object& /*other*/) {}
  virtual void onTriggerStay(Object& /*other*/) {}
  virtual void onCollisionBegin(const Collision& /*collision*/) {}
  // The application went to the background (true) or came back (false).
  virtual void onApplicationPause(bool /*paused*/) {}

  // Delayed named actions: `fn` runs once after `delay` seconds of game time
  // (or every `interval` seconds for a repeating one). They run whether or
  // not the component is enabled or its object shown, and end with the scene
  // or when the component is destroyed. `name` must outlive the action; pass
  // a string literal.
  template <class T>
  void schedule(std::string_view name, double delay, void (T::*fn)()) {
    scheduleRaw(name, delay, 0.0, static_cast<void (Component::*)()>(fn));
  }
  template <class T>
  void scheduleRepeating(std::string_view name, double delay, double interval, void (T::*fn)()) {
    scheduleRaw(name, delay, interval > 0 ? interval : 1e-6,
                static_cast<void (Component::*)()>(fn));
  }
  // Cancels every pending action of that name on this component.
  void cancelScheduled(std::string_view name);
  void cancelAllScheduled();
  bool isScheduled(std::string_view name) const;

  // Starts a timed sequence owned by this component; it runs at once up to
  // its first wait.
  void startSequence(Sequence sequence);
  void stopAllSequences();

 private:
  friend class Object;
  friend class Scene;
  void scheduleRaw(std::string_view name, double delay, double interval, void (Component::*fn)());

  Object* object_ = nullptr;
  bool enabled_ = true;
  bool created_ = false;
  bool active_ = false;
  bool started_ = false;
  bool ticks_ = false;  // active and started: the per-step hooks run
  bool startQueued_ = false;
  bool destroyed_ = false;
  uint8_t overriddenTicks_ = kAllTicks;
  uint8_t overriddenEvents_ = kAllEvents;
  uint8_t listedTicks_ = 0;    // the tick lists it was put on when created
  uint32_t startSlot_ = 0;     // its place in the pending starts while queued
  uint64_t createdOrder_ = 0;  // key in the creation-ordered lists
  uint64_t attachOrder_ = 0;   // key in the list of its type
};

namespace detail {
// The per-step hooks type T overrides: a member pointer to a hook T does not
// override is still a pointer to a member of Component.
template <class T>
constexpr uint8_t overriddenTickHooks() {
  uint8_t hooks = Component::kNoTicks;
  if constexpr (!std::is_same_v<decltype(&T::onPhysicsStep), void (Component::*)()>)
    hooks |= Component::kPhysicsStepTick;
  if constexpr (!std::is_same_v<decltype(&T::onFrame), void (Component::*)()>)
    hooks |= Component::kFrameTick;
  if constexpr (!std::is_same_v<decltype(&T::onLateFrame), void (Component::*)()>)
    hooks |= Component::kLateFrameTick;
  return hooks;
}
// The same for the contact hooks.
template <class T>
constexpr uint8_t overriddenEventHooks() {
  uint8_t hooks = Component::kNoEvents;
  if constexpr (!std::is_same_v<decltype(&T::onTriggerEnter), void (Component::*)(Object&)>)
    hooks |= Component::kTriggerEnterEvent;
  if constexpr (!std::is_same_v<decltype(&T::onTriggerStay), void (Component::*)(Object&)>)
    hooks |= Component::kTriggerStayEvent;
  if constexpr (!std::is_same_v<decltype(&T::onCollisionBegin),
                                void (Component::*)(const Collision&)>)
    hooks |= Component::kCollisionBeginEvent;
  return hooks;
}
}  // namespace detail

// A builder of object copies: the crash-effect sparks and other spawned
// effects. `build` fills a freshly made object (components, children).
struct ObjectTemplate {
  std::string name;
  std::string tag = "Untagged";
  void (*build)(Object&) = nullptr;
};

class Object final : public Trackable, public pool::Pooled {
 public:
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  ~Object();

  const std::string& name() const { return name_; }
  void setName(std::string name);
  const std::string& tag() const { return tag_; }
  void setTag(std::string tag) { tag_ = std::move(tag); }
  bool compareTag(std::string_view tag) const { return tag_ == tag; }

  bool shownSelf() const { return shownSelf_; }
  bool shownInHierarchy() const { return shownInHierarchy_; }
  void setShown(bool shown);
  void show() { setShown(true); }
  void hide() { setShown(false); }

  Object* parent() const { return parent_; }
  const std::vector<Object*>& children() const { return children_; }
  // Re-parents; with keepWorldPose the world position, rotation and scale
  // stay as they were. A null parent makes the object a root.
  void setParent(Object* parent, bool keepWorldPose = true);
  void detach() { setParent(nullptr, true); }
  // Finds a shown descendant by a relative path of names ("A/B/C").
  Object* find(std::string_view path) const;
  // The path of names from the root ("Canvas/PanelRaceBtnsPanel").
  std::string path() const;

  // Transform. Local values are relative to the parent. The world pose is
  // kept from one change to the next: a local change marks the object and
  // its descendants, and the next read composes it again.
  Vec3 localPosition() const { return localPosition_; }
  Quat localRotation() const { return localRotation_; }
  Vec3 localScale() const { return localScale_; }
  void setLocalPosition(const Vec3& p) {
    localPosition_ = p;
    markWorldDirty();
  }
  void setLocalRotation(const Quat& r) {
    localRotation_ = r.normalized();
    markWorldDirty();
  }
  void setLocalScale(const Vec3& s) {
    localScale_ = s;
    markWorldDirty();
  }
  Vec3 localEulerAngles() const { return localRotation_.euler(); }
  void setLocalEulerAngles(const Vec3& e) {
    localRotation_ = Quat::fromEuler(e);
    markWorldDirty();
  }

  Vec3 position() const {
    if (worldDirty_) refreshWorld();
    return worldPosition_;
  }
  Quat rotation() const {
    if (worldDirty_) refreshWorld();
    return worldRotation_;
  }
  Vec3 lossyScale() const {
    if (worldDirty_) refreshWorld();
    return worldScale_;
  }
  // Changes whenever the world pose is composed anew (after a write to the
  // object's own transform or an ancestor's): while it stays the same, so do
  // position() and rotation(), bit for bit.
  uint32_t poseStamp() const {
    if (worldDirty_) refreshWorld();
    return poseStamp_;
  }
  void setPosition(const Vec3& p);
  void setRotation(const Quat& r);
  Vec3 eulerAngles() const { return rotation().euler(); }
  void setEulerAngles(const Vec3& e) { setRotation(Quat::fromEuler(e)); }
  // setPosition(p) then setRotation(r).
  void setPositionAndRotation(const Vec3& p, const Quat& r) {
    setPosition(p);
    setRotation(r);
  }
  Vec3 forward() const { return rotation().rotate(Vec3::forward()); }
  Vec3 right() const { return rotation().rotate(Vec3::right()); }
  Vec3 up() const { return rotation().rotate(Vec3::up()); }
  // Rotates by Euler angles in degrees about the object's own axes.
  void rotateLocal(const Vec3& eulerDegrees) {
    setLocalRotation(localRotation_ * Quat::fromEuler(eulerDegrees));
  }
  Vec3 transformPoint(const Vec3& local) const;
  Vec3 inverseTransformPoint(const Vec3& world) const;

  // Components.
  template <class T, class... Args>
  T& add(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    ref.overriddenTicks_ = detail::overriddenTickHooks<T>();
    ref.overriddenEvents_ = detail::overriddenEventHooks<T>();
    attach(std::move(c));
    return ref;
  }
  template <class T>
  T* get() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) return t;
    return nullptr;
  }
  template <class T>
  T* getInChildren() const {
    if (T* t = get<T>()) return t;
    for (Object* child : children_)
      if (T* t = child->getInChildren<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  Scene& scene() const { return *scene_; }
  bool destroyPending() const { return destroyPending_; }

 private:
  friend class Scene;
  Object(Scene& scene, std::string name);
  void attach(std::unique_ptr<Component> c);
  void refreshHierarchy();
  void activateComponents();
  void deactivateComponents();
  // Marks the object and its descendants; a dirty object's descendants are
  // all dirty already.
  void markWorldDirty();
  // Brings the world pose up to date, the parent's first.
  void refreshWorld() const;

  Scene* scene_;
  std::string name_;
  std::string tag_ = "Untagged";
  bool shownSelf_ = true;
  bool shownInHierarchy_ = false;
  bool destroyPending_ = false;
  Object* parent_ = nullptr;
  std::vector<Object*> children_;
  std::vector<uint64_t> childKeys_;  // siblingKey_ of each child, increasing
  Vec3 localPosition_;
  Quat localRotation_;
  Vec3 localScale_ = Vec3::one();
  // Cached world pose, valid while worldDirty_ is false.
  mutable bool worldDirty_ = true;
  mutable Vec3 worldPosition_;
  mutable Quat worldRotation_;
  mutable Vec3 worldScale_ = Vec3::one();
  // Times the world pose was composed. Readers compare it from one physics
  // step to the next, far short of a wrap.
  mutable uint32_t poseStamp_ = 0;
  // Destroyed first: a component going may still read its object's name.
  std::vector<std::unique_ptr<Component>> components_;
  size_t sceneSlot_ = 0;     // place in the scene's object list
  uint64_t siblingKey_ = 0;  // key in the parent's children (or the roots)
};

// A per-scene service stepped with the physics (the physics world) or told
// about objects shown, hidden and destroyed.
class SceneSystem {
 public:
  virtual ~SceneSystem() = default;
  // After the components' physics-step hooks of a step.
  virtual void physicsStep(float /*dt*/) {}
  // Right after physicsStep: deliver the step's collected events.
  virtual void deliverPhysicsEvents() {}
  virtual void objectShownChanged(Object& /*object*/) {}
  virtual void objectDestroyed(Object& /*object*/) {}
};

// The scene: owner of objects, the flat component list the frame dispatches
// from, the one delayed-action queue and the running timed sequences.
struct RenderSettings {
  bool fog = false;
};

class Scene {
 public:
  Scene(Engine& engine, std::string name = "scene", int index = -1);
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;
  ~Scene();

  Engine& engine() const { return *engine_; }
  const std::string& name() const { return name_; }
  int index() const { return index_; }

  // Objects. Created shown; before begin() no hook runs.
  Object& create(std::string name, Object* parent = nullptr);
  // A copy of a template at a world position and rotation.
  Object& spawn(const ObjectTemplate& tmpl, const Vec3& position, const Quat& rotation,
                Object* parent = nullptr);
  // Marks an object and its children for destruction at the end of the
  // frame, or schedules that after `delay` seconds of game time.
  void destroy(Object& object, double delay = 0.0);
  // Looks up a shown object by its path of names from a root.
  Object* find(std::string_view path) const;
  // The same, shown or not (tools and traces; game code uses find).
  Object* findAny(std::string_view path) const;
  const std::vector<Object*>& roots() const { return roots_; }
  size_t objectCount() const { return objects_.size(); }

  // Runs the creation hooks of everything shown; the scene is live after.
  void begin();
  bool begun() const { return begun_; }

  RenderSettings& render() { return render_; }

  // Scene systems (physics world and the like), one of each type.
  template <class T>
  T* system() const {
    for (auto& s : systems_)
      if (auto* t = dynamic_cast<T*>(s.get())) return t;
    return nullptr;
  }
  template <class T, class... Args>
  T& addSystem(Args&&... args) {
    systems_.push_back(std::make_unique<T>(std::forward<Args>(args)...));
    return static_cast<T&>(*systems_.back());
  }

  // Frame phases, called by the engine in its documented order.
  void runPendingStarts();
  void physicsStep(float dt);
  void frameHooks();
  void runDue();
  void lateHooks();
  void destroyPending();
  void applicationPause(bool paused);

  // Components in creation order (entries may be null until compaction).
  const std::vector<Component*>& components() const { return components_.items; }
  // The live components of exactly type T (not of types derived from it),
  // in the order they were attached; no search through the others.
  template <class T>
  ComponentsOf<T> componentsOf() const {
    auto it = typed_.find(std::type_index(typeid(T)));
    return ComponentsOf<T>(it == typed_.end() ? nullptr : &it->second.items);
  }
  // The table the handles of this scene's objects and components live in.
  const HandleTable& handles() const { return handles_; }
  size_t pendingActionCount() const { return queue_.size(); }
  size_t runningSequenceCount() const;

 private:
  friend class Object;
  friend class Component;
  friend void detail::waitGame(Sequence::Handle, double);
  friend void detail::waitReal(Sequence::Handle, double);
  friend void detail::waitFrame(Sequence::Handle);
  friend void detail::waitCondition(Sequence::Handle, bool (*)(void*), void*);

  enum class EntryKind : uint8_t { Action, Destroy, Resume };
  struct Entry {
    double due;
    uint64_t seq;
    double interval;
    void (Component::*fn)();
    std::string_view name;
    uint32_t index;       // handle index of the component or object, or sequence slot
    uint32_t generation;  // handle generation, or sequence generation
    EntryKind kind;
    bool cancelled;
  };
  struct Later {
    bool operator()(const Entry& a, const Entry& b) const {
      return a.due != b.due ? a.due > b.due : a.seq > b.seq;
    }
  };
  struct SequenceSlot {
    Sequence::Handle handle;
    Ref<Component> owner;
    uint32_t generation = 1;
  };
  struct Waiting {
    uint32_t slot, generation;
    double until;
    bool (*test)(void*);
    void* ctx;
  };

  void push(const Entry& e);
  void componentAttached(Component& c);
  void componentCreated(Component& c);
  void addToParentList(Object& o);
  void queueStart(Component& c);
  void startSequence(Component& owner, Sequence::Handle h);
  void resume(uint32_t slot, uint32_t generation);
  void finishSequence(uint32_t slot);
  void stopSequencesOf(const Component& c);
  void destroyNow(Object& o);
  void teardown(Object& o);
  // Disable and destroy hooks of an object's components; they go quiet.
  void retireComponents(Object& o);
  void detachFromParentList(Object& o);
  // Something a path lookup depends on changed: the lists of children or
  // roots, a name, whether an object is shown or about to be destroyed.
  void hierarchyChanged() { ++hierarchyVersion_; }
  Object* lookUp(std::string_view path, bool shownOnly) const;
  Object* findShown(std::string_view path) const;
  Object* findEvenHidden(std::string_view path) const;
  double gameTime() const;
  double realTime() const;

  // Declared first so it goes last: the objects leave it as they are deleted.
  HandleTable handles_;
  Engine* engine_;
  std::string name_;
  int index_;
  bool begun_ = false;
  bool compactComponents_ = false;
  RenderSettings render_;
  uint64_t nextOrder_ = 1;  // keys of the ordered lists, increasing
  std::vector<std::unique_ptr<Object>> objects_;
  std::vector<Object*> roots_;
  std::vector<uint64_t> rootKeys_;
  detail::KeyedList<Component> components_, physicsTicks_, frameTicks_, lateTicks_;
  std::unordered_map<std::type_index, detail::KeyedList<Component>> typed_;
  std::vector<Component*> pendingStarts_;
  std::vector<Object*> pendingDestroy_;
  std::vector<Entry> queue_;
  uint64_t nextSeq_ = 0;
  std::vector<SequenceSlot> sequences_;
  std::vector<uint32_t> freeSequenceSlots_;
  std::vector<Waiting> realWaits_, frameWaits_, frameWaitsSwap_, conditionWaits_,
      conditionWaitsSwap_;
  std::vector<std::unique_ptr<SceneSystem>> systems_;
  // The paths looked up since the hierarchy last changed and what they
  // found: the game, the autopilot and the trace look up the same few paths
  // every frame, and the hierarchy seldom changes between frames.
  struct PathMemo {
    std::array<char, 80> path;
    uint8_t length = 0;
    bool shownOnly = false;
    Object* found = nullptr;
  };
  static constexpr size_t kPathMemos = 24;
  uint64_t hierarchyVersion_ = 1;
  mutable uint64_t memoVersion_ = 0;
  mutable size_t memoCount_ = 0, memoNext_ = 0;
  mutable std::array<PathMemo, kPathMemos> pathMemo_{};
};

}  // namespace cl
