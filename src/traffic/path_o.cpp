/*
 * Flattens the object tree below each PathO into a point list and joins neighbours in that list
 * with lines and spheres, appending to whatever `out` already holds.
 */
#include "traffic/path_o.h"

namespace cl {

namespace {
// Every descendant in hierarchy order, shown or not: the editor's view.
void descendants(const Object& o, std::vector<const Object*>& out) {
  for (const Object* child : o.children()) {
    out.push_back(child);
    descendants(*child, out);
  }
}
}  // namespace

void collectRouteOverlay(const Scene& scene, RouteOverlay& out) {
  std::vector<const Object*> points;
  for (const PathO* path : scene.componentsOf<PathO>()) {
    // Emptied per path, so one route's last point is never joined to the next route's first.
    points.clear();
    descendants(path->object(), points);
    // Starts at 1 because every line needs a predecessor: 3 points give 2 lines and 2 spheres, a
    // single point gives nothing.
    for (size_t i = 1; i < points.size(); ++i) {
      out.lines.push_back({points[i - 1]->position(), points[i]->position(), path->RayColor});
      out.spheres.push_back({points[i]->position(), PathO::kSphereRadius, path->RayColor});
    }
  }
}

}  // namespace cl
