// Waypoint groups: a parent object whose shown descendants, in hierarchy
// order, are a route.
#pragma once

#include <vector>

#include "platform/scene.h"

namespace cl {

// Appends every descendant of `group` shown in the hierarchy, depth first,
// parents before their children, siblings in order; `group` itself is left
// out. Hidden waypoints and everything below them are skipped.
void collectWaypoints(const Object& group, std::vector<Ref<Object>>& out);

// Turns `body` toward `point`: spherical interpolation from its rotation
// toward the rotation that looks at the point, by 9 × dt (clamped to 0..1),
// then upright with only its heading kept. A point straight above, below or
// at the body leaves the heading as it is.
void turnToward(Object& body, const Vec3& point, float dt);

}  // namespace cl
