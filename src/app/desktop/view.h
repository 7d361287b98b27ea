// What the 3D view shows, worked out from the scene without any graphics
// call: the camera's view and projection and the list of shapes to draw.
//
// Matrices are column-major (OpenGL order). View space is the engine's own:
// X right, Y up, Z forward (left-handed); the projections map it to OpenGL's
// clip space, where depth grows away from the eye as well.
#pragma once

#include <vector>

#include "platform/rendering.h"
#include "platform/scene.h"

namespace cl::desktop {

struct Mat4 {
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  float& at(int row, int col) { return m[col * 4 + row]; }
  float at(int row, int col) const { return m[col * 4 + row]; }
  Mat4 operator*(const Mat4& o) const;
  // The point p (w = 1) transformed, divided by w.
  Vec3 project(const Vec3& p) const;
};

Mat4 perspective(float fovYDegrees, float aspect, float nearClip, float farClip);
Mat4 orthographic(float halfHeight, float aspect, float nearClip, float farClip);
// Translation * rotation * scale.
Mat4 trs(const Vec3& position, const Quat& rotation, const Vec3& scale);
// World to view space of an eye at `position` turned by `rotation`.
Mat4 viewMatrix(const Vec3& position, const Quat& rotation);

struct ViewSetup {
  Mat4 view, projection, viewProjection;
  Vec3 eye;
  float farClip = 1000;
  const Camera* camera = nullptr;  // null: the default camera
};

// The shown camera with the highest depth; without one, a camera behind and
// above the first object tagged "Player", looking at it; without that, one
// looking at the origin.
ViewSetup chooseView(const Scene& scene, float aspect);

// One shape to draw: its model matrix (position, rotation, lossy scale times
// the shape's size) and colour.
struct Instance {
  float model[16];
  float color[4];
};

constexpr int kShapeKinds = 4;  // Box, Cylinder, Plane, Sphere
int shapeSlot(Shape shape);     // 0..3, or -1 for Shape::None

struct DrawList {
  std::vector<Instance> opaque[kShapeKinds];
  std::vector<Instance> transparent[kShapeKinds];
  void clear();
  size_t size() const;
};

// Every enabled Renderer on an object shown in the hierarchy whose layer is
// in `cullingMask` (the mask of the camera that draws the view).
void collectDrawList(const Scene& scene, DrawList& out, uint32_t cullingMask = kDefaultLayer);

}  // namespace cl::desktop
