// A waypoint group's route drawn for debugging: a line between each pair of
// consecutive waypoints and a wire sphere of radius 0.9 around every
// waypoint after the first, in the group's colour. The game never draws it;
// the window shows it on request (see the desktop front end's overlays).
#pragma once

#include <vector>

#include "platform/rendering.h"
#include "platform/scene.h"

namespace cl {

class PathO final : public Component {
 public:
  static constexpr float kSphereRadius = 0.9f;
  Color RayColor = Color::white();
  uint8_t tickHooks() const override { return kNoTicks; }
};

struct RouteOverlay {
  struct Line {
    Vec3 from, to;
    Color color;
  };
  struct Sphere {
    Vec3 centre;
    float radius;
    Color color;
  };
  std::vector<Line> lines;
  std::vector<Sphere> spheres;
};

// The overlay of every PathO in the scene (shown or not: it is a debug view).
void collectRouteOverlay(const Scene& scene, RouteOverlay& out);

}  // namespace cl
