// Scene objects: components on them, showing and hiding, the hierarchy and
// the transform (see platform/scene.h).
#include <algorithm>

#include "platform/scene.h"

namespace cl {

Object::Object(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {
  scene.handles_.add(*this);
}
Object::~Object() = default;

void Object::setName(std::string name) {
  name_ = std::move(name);
  scene_->hierarchyChanged();
}

// Takes ownership. Before the scene has begun, or while the object is hidden, the component is
// only stored, and activateComponents runs its hooks later.
void Object::attach(std::unique_ptr<Component> c) {
  c->object_ = this;
  Component& ref = *c;
  components_.push_back(std::move(c));
  scene_->componentAttached(ref);
  if (scene_->begun() && shownInHierarchy_ && !destroyPending_) {
    ref.created_ = true;
    scene_->componentCreated(ref);
    ref.onCreate();
    // Tested again because onCreate may have disabled or destroyed the component or hidden the
    // object.
    if (ref.enabled_ && !ref.destroyed_ && shownInHierarchy_ && !ref.active_) {
      ref.active_ = true;
      // ticks_ mirrors active and started, so it is recomputed wherever active_ changes.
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
  // An unchanged state ends the walk here: toggling a child under a hidden parent runs no hooks,
  // and its own flag counts once the parent is shown.
  if (now == shownInHierarchy_) return;
  shownInHierarchy_ = now;
  scene_->hierarchyChanged();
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
  // Indexes and rereads the size because a hook may attach components; it stops if one hides the
  // object.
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
      // Cleared before the hook, so onDisable already sees the component as inactive.
      c.active_ = false;
      c.ticks_ = c.active_ && c.started_;
      c.onDisable();
    }
  }
  // Runs after all the onDisable calls, and for inactive components too.
  for (auto& c : components_) scene_->stopSequencesOf(*c);
}

void Object::setParent(Object* parent, bool keepWorldPose) {
  if (parent == parent_ || parent == this) return;
  // The world pose is read before relinking, since it depends on the parent.
  Vec3 p = position();
  Quat r = rotation();
  Vec3 s = lossyScale();
  scene_->detachFromParentList(*this);
  parent_ = parent;
  scene_->addToParentList(*this);
  markWorldDirty();
  if (keepWorldPose) {
    setPosition(p);
    setRotation(r);
    Vec3 ps = parent ? parent->lossyScale() : Vec3::one();
    // World scale 6 under a parent of scale 2 becomes local 3; an axis where the parent's scale is
    // 0 keeps the world value.
    localScale_ = {ps.x != 0 ? s.x / ps.x : s.x, ps.y != 0 ? s.y / ps.y : s.y,
                   ps.z != 0 ? s.z / ps.z : s.z};
  }
  // Comes last, so hooks it triggers see the new parent and pose.
  refreshHierarchy();
}

// Takes the first shown child of each name and does not go back to try a namesake. An empty path
// gives the object itself.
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

// Starts with the root's own name, whereas find starts below the object it is called on.
std::string Object::path() const {
  return parent_ ? parent_->path() + "/" + name_ : name_;
}

// ---------------------------------------------------------------- transform

void Object::markWorldDirty() {
  // Stopping here relies on a dirty object having only dirty descendants; refreshWorld keeps that
  // true by refreshing the parent first.
  if (worldDirty_) return;
  worldDirty_ = true;
  for (Object* child : children_) child->markWorldDirty();
}

void Object::refreshWorld() const {
  if (parent_) {
    const Object& p = *parent_;
    if (p.worldDirty_) p.refreshWorld();
    worldPosition_ = p.transformPoint(localPosition_);
    worldRotation_ = (p.worldRotation_ * localRotation_).normalized();
    worldScale_ = p.worldScale_.scaled(localScale_);
  } else {
    worldPosition_ = localPosition_;
    worldRotation_ = localRotation_;
    worldScale_ = localScale_;
  }
  worldDirty_ = false;
  // Counts recomputations, not changes: several moves between two reads add one.
  ++poseStamp_;
}

Vec3 Object::transformPoint(const Vec3& local) const {
  return position() + rotation().rotate(local.scaled(lossyScale()));
}

// Undoes transformPoint in reverse order. With position 10, scale 2 and no rotation, world 16
// gives local 3. An axis of scale 0 is left undivided.
Vec3 Object::inverseTransformPoint(const Vec3& world) const {
  Vec3 d = rotation().conjugate().rotate(world - position());
  Vec3 s = lossyScale();
  return {s.x != 0 ? d.x / s.x : d.x, s.y != 0 ? d.y / s.y : d.y, s.z != 0 ? d.z / s.z : d.z};
}

void Object::setPosition(const Vec3& p) {
  setLocalPosition(parent_ ? parent_->inverseTransformPoint(p) : p);
}

void Object::setRotation(const Quat& r) {
  setLocalRotation(parent_ ? parent_->rotation().conjugate() * r : r);
}

}  // namespace cl
