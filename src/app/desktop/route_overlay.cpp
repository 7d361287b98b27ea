#include "app/desktop/route_overlay.h"

#include <imgui.h>

namespace cl::desktop {

namespace {

ImU32 colourOf(const Color& c) {
  return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a));
}

// The point in window pixels; false when it is behind the eye.
bool toWindow(const ViewSetup& view, const Vec3& p, float w, float h, ImVec2& out,
              float* depth = nullptr) {
  const Vec3 eye = view.view.project(p);
  if (eye.z < 0.1f) return false;
  const Vec3 ndc = view.viewProjection.project(p);
  out = ImVec2((ndc.x * 0.5f + 0.5f) * w, (0.5f - ndc.y * 0.5f) * h);
  if (depth) *depth = eye.z;
  return true;
}

}  // namespace

void drawRouteOverlay(ImDrawList& out, const Scene& scene, const ViewSetup& view, float width,
                      float height, RouteOverlay& scratch) {
  scratch.lines.clear();
  scratch.spheres.clear();
  collectRouteOverlay(scene, scratch);
  for (const RouteOverlay::Line& l : scratch.lines) {
    ImVec2 a, b;
    if (toWindow(view, l.from, width, height, a) && toWindow(view, l.to, width, height, b))
      out.AddLine(a, b, colourOf(l.color), 2.0f);
  }
  // A wire sphere seen from anywhere is a circle of its projected radius.
  const float focal = view.projection.at(1, 1) * height * 0.5f;
  for (const RouteOverlay::Sphere& s : scratch.spheres) {
    ImVec2 c;
    float depth = 0;
    if (toWindow(view, s.centre, width, height, c, &depth))
      out.AddCircle(c, s.radius * focal / depth, colourOf(s.color), 16, 1.5f);
  }
}

}  // namespace cl::desktop
