/*
 * Turns a scene into the plain numbers that drawing it needs. chooseView() picks a camera, or
 * makes up a viewpoint when none is active, and builds its matrices with viewMatrix() and one of
 * the two projections. collectDrawList() turns renderers into instances grouped by shape and by
 * opaque or transparent, each with a model matrix from trs(). Nothing is kept here between calls;
 * the caller owns the results.
 */
#include "app/desktop/view.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace cl::desktop {

// The right-hand matrix acts on a point first. The result is built apart, so a matrix can be
// multiplied by itself.
Mat4 Mat4::operator*(const Mat4& o) const {
  Mat4 r;
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += at(row, k) * o.at(k, col);
      r.at(row, col) = s;
    }
  return r;
}

Vec3 Mat4::project(const Vec3& p) const {
  float v[4];
  for (int row = 0; row < 4; ++row)
    v[row] = at(row, 0) * p.x + at(row, 1) * p.y + at(row, 2) * p.z + at(row, 3);
  // Keeps the division finite for a point level with the eye.
  float w = std::fabs(v[3]) > 1e-12f ? v[3] : 1e-12f;
  return {v[0] / w, v[1] / w, v[2] / w};
}

// Depth n maps to -1 and f to +1: with n = 1 and f = 3 the terms are 2 and -3, so z = 1 gives -1
// and z = 3 gives 3 / 3 = 1. Row 3 copies z into w for the divide. The angle is clamped because
// the tangent fails at 0 and 180 degrees; aspect must not be 0 nor f equal n.
Mat4 perspective(float fovY, float aspect, float n, float f) {
  Mat4 r;
  float t = 1.0f / std::tan(std::clamp(fovY, 1.0f, 179.0f) * kDegToRad * 0.5f);
  r.at(0, 0) = t / aspect;
  r.at(1, 1) = t;
  r.at(2, 2) = (f + n) / (f - n);
  r.at(2, 3) = -2.0f * f * n / (f - n);
  r.at(3, 2) = 1;
  r.at(3, 3) = 0;
  return r;
}

// With a half height of 5 and an aspect of 2, x = 10 and y = 5 land on 1. The bottom row stays
// that of the identity, so w is 1 and size does not shrink with distance.
Mat4 orthographic(float halfHeight, float aspect, float n, float f) {
  Mat4 r;
  float h = std::max(1e-4f, halfHeight);
  r.at(0, 0) = 1.0f / (h * aspect);
  r.at(1, 1) = 1.0f / h;
  r.at(2, 2) = 2.0f / (f - n);
  r.at(2, 3) = -(f + n) / (f - n);
  return r;
}

// The first three columns are the turned axes, each times its scale, and the fourth is the
// position.
Mat4 trs(const Vec3& p, const Quat& q, const Vec3& s) {
  Vec3 x = q.rotate(Vec3::right()) * s.x;
  Vec3 y = q.rotate(Vec3::up()) * s.y;
  Vec3 z = q.rotate(Vec3::forward()) * s.z;
  Mat4 r;
  float cols[4][3] = {{x.x, x.y, x.z}, {y.x, y.y, y.z}, {z.x, z.y, z.z}, {p.x, p.y, p.z}};
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 3; ++row) r.at(row, c) = cols[c][row];
  return r;
}

// `q` must have unit length, for only then is the conjugate its inverse.
Mat4 viewMatrix(const Vec3& p, const Quat& q) {
  // The inverse of T * R: R^T * T(-p).
  Quat inv = q.conjugate();
  Mat4 r = trs({}, inv, Vec3::one());
  Vec3 t = inv.rotate(-p);
  r.at(0, 3) = t.x;
  r.at(1, 3) = t.y;
  r.at(2, 3) = t.z;
  return r;
}

ViewSetup chooseView(const Scene& scene, float aspect) {
  ViewSetup v;
  aspect = std::max(1e-3f, aspect);
  const Camera* best = nullptr;
  const Object* player = nullptr;
  for (const Camera* cam : scene.componentsOf<Camera>()) {
    if (!cam->isActiveAndEnabled()) continue;
    // On equal depth the camera listed first stays.
    if (!best || cam->depth > best->depth) best = cam;
  }
  if (best) {
    const Object& o = best->object();
    float n = std::max(1e-3f, best->nearClip);
    // Keeps far at least 1% beyond near, so that f - n is never 0 in the projections.
    float f = std::max(n * 1.01f, best->farClip);
    v.eye = o.position();
    v.view = viewMatrix(v.eye, o.rotation());
    v.projection = best->orthographic ? orthographic(best->orthographicSize, aspect, n, f)
                                      : perspective(best->fieldOfView, aspect, n, f);
    v.farClip = f;
    v.camera = best;
  } else {
    for (const Object* root : scene.roots()) {
      // Search breadth-first enough for a player that is usually a root or
      // close to one.
      std::vector<const Object*> stack{root};
      while (!stack.empty() && !player) {
        const Object* o = stack.back();
        stack.pop_back();
        // A hidden object is passed over with everything below it.
        if (!o->shownInHierarchy()) continue;
        if (o->compareTag("Player")) player = o;
        for (const Object* c : o->children()) stack.push_back(c);
      }
      if (player) break;
    }
    Vec3 target{0, 0, 0};
    Vec3 eye{0, 12, -25};
    if (player) {
      Vec3 fwd = player->forward();
      // Levelled, so the camera does not dip or climb with the player's pitch. A player facing
      // straight up or down leaves no direction, and the world's forward is used.
      fwd.y = 0;
      fwd = fwd.sqrMagnitude() > 1e-6f ? fwd.normalized() : Vec3::forward();
      target = player->position() + Vec3{0, 1.5f, 0};
      eye = player->position() - fwd * 14.0f + Vec3{0, 6, 0};
    }
    v.eye = eye;
    v.view = viewMatrix(eye, Quat::lookRotation(target - eye, Vec3::up()));
    v.projection = perspective(60, aspect, 0.3f, 2000);
    v.farClip = 2000;
  }
  v.viewProjection = v.projection * v.view;
  return v;
}

// The slot indexes both arrays of DrawList, so it must stay below kShapeKinds.
int shapeSlot(Shape s) {
  switch (s) {
    case Shape::Box:
      return 0;
    case Shape::Cylinder:
      return 1;
    case Shape::Plane:
      return 2;
    case Shape::Sphere:
      return 3;
    case Shape::None:
      return -1;
  }
  return -1;
}

// The vectors keep their memory, which spares allocations when the list is refilled.
void DrawList::clear() {
  for (int i = 0; i < kShapeKinds; ++i) {
    opaque[i].clear();
    transparent[i].clear();
  }
}

size_t DrawList::size() const {
  size_t n = 0;
  for (int i = 0; i < kShapeKinds; ++i) n += opaque[i].size() + transparent[i].size();
  return n;
}

namespace {

// Skips what would not be seen: no shape, or no opacity. An alpha from 0.999 up counts as opaque.
void addRenderer(const Renderer& r, DrawList& out) {
  int slot = shapeSlot(r.shape);
  if (slot < 0 || r.material.color.a <= 0.0f) return;
  const Object& o = r.object();
  Vec3 s = o.lossyScale().scaled(r.size);
  // A flat shape (or a squashed one) keeps a usable normal.
  auto keep = [](float v) { return std::fabs(v) < 1e-4f ? (v < 0 ? -1e-4f : 1e-4f) : v; };
  // A scale of 0 becomes 0.0001 and a tiny negative one -0.0001, so a mirrored shape stays
  // mirrored. A plane's height is always 1, whatever its scale.
  s = {keep(s.x), r.shape == Shape::Plane ? 1.0f : keep(s.y), keep(s.z)};
  Instance inst;
  Mat4 m = trs(o.position(), o.rotation(), s);
  std::memcpy(inst.model, m.m, sizeof inst.model);
  const Color& col = r.material.color;
  inst.color[0] = col.r;
  inst.color[1] = col.g;
  inst.color[2] = col.b;
  inst.color[3] = col.a;
  (col.a < 0.999f ? out.transparent : out.opaque)[slot].push_back(inst);
}

// Drawn unless the object or one above it is about to be destroyed.
bool staying(const Object& o) {
  for (const Object* at = &o; at; at = at->parent())
    if (at->destroyPending()) return false;
  return true;
}

}  // namespace

// `layer` is tested as bits and not as a number: layer 4 passes a mask of 6, layer 1 does not.
void collectDrawList(const Scene& scene, DrawList& out, uint32_t cullingMask) {
  out.clear();
  // Active renderers only: an active component's object is shown in the
  // hierarchy. Its world pose comes from the object's kept transform.
  for (const Renderer* r : scene.componentsOf<Renderer>())
    if (r->isActiveAndEnabled() && (r->layer & cullingMask) && staying(r->object()))
      addRenderer(*r, out);
}

}  // namespace cl::desktop
