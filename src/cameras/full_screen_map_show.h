// The full-screen route map: its show and hide buttons (the map camera, the
// map's interface and markers on, the driving interface off, fog off and the
// game clock stopped while it is open) and the two buttons that switch
// between the plain map and the route map.
#pragma once

#include "platform/scene.h"

namespace cl {

class FullScreenMapShow : public Component {
 public:
  Ref<Object> PlayerArrow;
  Ref<Object> UIPanelsCanvas;
  Ref<Object> UIMapCanvas;
  Ref<Object> MapCamera;
  Ref<Object> DestinationPoint;
  Ref<Object> Path;
  Ref<Object> OrignalMap;
  Ref<Object> RouteMap;
  Ref<Object> OrignalMapButton;
  Ref<Object> RouteMapButton;

  void MapShowBtn();
  void MapHideBtn();
  void OrignalMapBtn_Click();
  void RouteMapBtn_Click();
};

// Keeps a map marker over an object, turned with its heading, at the
// marker's own height (the train's arrow on the map).
class MapMarker : public Component {
 public:
  Ref<Object> target;
  void onEnable() override { follow(); }
  void onLateFrame() override { follow(); }

 private:
  void follow();
};

}  // namespace cl
