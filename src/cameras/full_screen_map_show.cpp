/*
 * Opens and closes the full-screen map by swapping two groups of objects, and moves map markers
 * with their targets. Opening also clears the fog flag and sets the clock rate to 0, so the
 * closing handler has to restore both.
 */
#include "cameras/full_screen_map_show.h"

#include "common/scene_helpers.h"
#include "common/scene_table.h"
#include "platform/engine.h"

namespace cl {

namespace {
constexpr int kFoggyLevel = 20;
}

void FullScreenMapShow::MapShowBtn() {
  for (const Ref<Object>* o : {&MapCamera, &UIMapCanvas, &DestinationPoint, &PlayerArrow, &Path})
    show(*o);
  hide(UIPanelsCanvas);
  scene().render().fog = false;
  engine().clock().rate = 0.0f;
}

void FullScreenMapShow::MapHideBtn() {
  for (const Ref<Object>* o : {&MapCamera, &UIMapCanvas, &DestinationPoint, &PlayerArrow, &Path})
    hide(*o);
  show(UIPanelsCanvas);
  // Fog returns only in the scene of level 20, which is scene index 21; in other scenes closing
  // leaves the flag as it is.
  if (engine().scenes().currentIndex() == sceneOfLevel(kFoggyLevel)) scene().render().fog = true;
  engine().clock().rate = 1.0f;
}

void FullScreenMapShow::OrignalMapBtn_Click() {
  show(OrignalMap);
  hide(RouteMap);
  show(RouteMapButton);
  hide(OrignalMapButton);
}

void FullScreenMapShow::RouteMapBtn_Click() {
  hide(OrignalMap);
  show(RouteMap);
  show(OrignalMapButton);
  hide(RouteMapButton);
}

void MapMarker::follow() {
  const Object* t = target.get();
  if (!t) return;
  Vec3 at = t->position();
  at.y = object().position().y;
  object().setPositionAndRotation(at, t->rotation().levelled());
}

}  // namespace cl
