// The route overlay of the window (F9): every waypoint group's route with
// its spheres, in its colour, over the 3D view. A debugging view; a normal
// run draws nothing of it.
#pragma once

#include "app/desktop/view.h"
#include "platform/scene.h"
#include "traffic/path_o.h"

struct ImDrawList;

namespace cl::desktop {

// Draws the routes of `scene` seen through `view` onto a window of the size
// given, in pixels. `scratch` keeps its storage from frame to frame.
void drawRouteOverlay(ImDrawList& out, const Scene& scene, const ViewSetup& view, float width,
                      float height, RouteOverlay& scratch);

}  // namespace cl::desktop
