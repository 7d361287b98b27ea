// The route map. Everything on it is on the map layer, which only the map
// camera draws: two pictures of the level seen from above (the plain map
// with its land and tracks, the route map on paper with the stations
// marked), the route drawn over them, the train's arrow and the
// destination marker.
#include <algorithm>
#include <cmath>

#include "cameras/camera_pinch_zoom.h"
#include "cameras/full_screen_map_show.h"
#include "content/build_parts.h"
#include "content/route.h"

namespace cl::content {

namespace {

constexpr float kMapHeight = 300;  // the pictures' plane, above everything in a level
constexpr float kStep = 20;        // length of one drawn piece of track
constexpr float kScreenHeight = 720;

struct Bounds {
  float x0 = 1e9f, z0 = 1e9f, x1 = -1e9f, z1 = -1e9f;
  void add(const Vec3& p) {
    x0 = std::min(x0, p.x);
    z0 = std::min(z0, p.z);
    x1 = std::max(x1, p.x);
    z1 = std::max(z1, p.z);
  }
};

Object& mapPart(Scene& scene, Object* parent, const char* name, Shape shape, const Vec3& at,
                const Vec3& size, const Color& color) {
  Object& o = part(scene, parent, name, shape, at, size, color, "map");
  o.get<Renderer>()->layer = kMapLayer;
  return o;
}

// A strip from a to b at height y above the pictures' plane.
void strip(Scene& scene, Object* parent, Vec3 a, Vec3 b, float y, float width, const Color& color) {
  a.y = b.y = kMapHeight + y;
  Vec3 d = b - a;
  float len = d.magnitude();
  if (len < 1e-3f) return;
  Object& o =
      mapPart(scene, parent, "Line", Shape::Box, {}, {width, 0.1f, len + width * 0.5f}, color);
  o.setPositionAndRotation((a + b) * 0.5f, Quat::lookRotation(d));
}

void tracks(const BuildKit& k, Object* parent, float y, float width, const Color& color) {
  for (size_t t = 0; t < k.net.trackCount(); ++t) {
    TrackId id{static_cast<int>(t)};
    double len = k.net.length(id);
    int pieces = std::max(1, static_cast<int>(std::ceil(len / kStep)));
    for (int i = 0; i < pieces; ++i)
      strip(k.scene, parent, k.net.position(id, len * i / pieces),
            k.net.position(id, len * (i + 1) / pieces), y, width, color);
  }
}

void stationDots(const BuildKit& k, Object* parent, const StationParts& st, float size,
                 const Color& color) {
  auto dot = [&](const Object* marker) {
    Vec3 at = marker->position();
    at.y = kMapHeight + 0.4f;
    mapPart(k.scene, parent, "Station", Shape::Cylinder, at, {size, 0.1f, size}, color);
  };
  for (const StationStop& s : st.intermediates) dot(s.marker);
  dot(st.final.marker);
}

}  // namespace

void buildRouteMap(const BuildKit& k, const HudCanvas& hud, const TrainRig& train,
                   const StationParts& stations) {
  Scene& scene = k.scene;
  Bounds b;
  for (size_t t = 0; t < k.net.trackCount(); ++t) {
    TrackId id{static_cast<int>(t)};
    for (double s = 0; s <= k.net.length(id); s += kStep) b.add(k.net.position(id, s));
  }
  const float margin = 120;
  const float w = b.x1 - b.x0 + 2 * margin, h = b.z1 - b.z0 + 2 * margin;
  const Vec3 centre{(b.x0 + b.x1) * 0.5f, kMapHeight, (b.z0 + b.z1) * 0.5f};
  const float line = std::max(w, h) / 250;
  const float side = std::max(w, h) * 6;  // the pictures fill the view at any first zoom

  Object& map = scene.create("Map");
  Object& plain = scene.create("OrignalMap", &map);
  mapPart(scene, &plain, "Land", Shape::Plane, centre, {side, 1, side}, {0.36f, 0.56f, 0.3f, 1});
  tracks(k, &plain, 0.2f, line, {0.3f, 0.27f, 0.25f, 1});
  stationDots(k, &plain, stations, line * 6, {0.85f, 0.82f, 0.75f, 1});
  Object& routeMap = scene.create("RouteMap", &map);
  mapPart(scene, &routeMap, "Paper", Shape::Plane, centre, {side, 1, side},
          {0.95f, 0.93f, 0.86f, 1});
  tracks(k, &routeMap, 0.2f, line, {0.55f, 0.55f, 0.58f, 1});
  stationDots(k, &routeMap, stations, line * 7, {0.15f, 0.2f, 0.45f, 1});
  routeMap.hide();

  Object& path = scene.create("Path", &map);
  Route route;
  std::string error;
  if (planRoute(scene, k.level, route, error))
    for (const RouteSpan& span : route.spans) {
      int pieces = std::max(1, static_cast<int>(std::ceil((span.to - span.from) / kStep)));
      for (int i = 0; i < pieces; ++i)
        strip(scene, &path,
              k.net.position(span.track, span.from + (span.to - span.from) * i / pieces),
              k.net.position(span.track, span.from + (span.to - span.from) * (i + 1) / pieces),
              0.5f, line * 2.2f, {0.1f, 0.45f, 0.95f, 1});
    }
  path.hide();

  Object& arrow = scene.create("PlayerArrow", &map);
  arrow.setPosition({0, kMapHeight + 1.0f, 0});
  mapPart(scene, &arrow, "Shaft", Shape::Box, {0, 0, -line * 2}, {line * 2.5f, 0.2f, line * 7},
          {1, 0.85f, 0.1f, 1});
  mapPart(scene, &arrow, "Head", Shape::Box, {0, 0, line * 2}, {line * 5, 0.2f, line * 5},
          {1, 0.85f, 0.1f, 1})
      .setLocalRotation(Quat::fromEuler(0, 45, 0));
  arrow.add<MapMarker>().target = train.engine;
  arrow.hide();

  Vec3 goal = stations.final.marker->position();
  goal.y = kMapHeight + 0.8f;
  Object& destination = mapPart(scene, &map, "DestinationPoint", Shape::Cylinder, goal,
                                {line * 10, 0.2f, line * 10}, {0.9f, 0.15f, 0.15f, 1});
  destination.hide();

  // The map camera: straight down, north up, framing the whole network.
  Object& camObj = scene.create("MapCamera", &map);
  camObj.setPositionAndRotation(centre + Vec3{0, 200, 0}, Quat::fromEuler(90, 0, 0));
  auto& cam = camObj.add<Camera>();
  cam.orthographic = true;
  cam.orthographicSize = std::max(h * 0.5f, w * 0.5f / (16.0f / 9.0f));
  cam.nearClip = 1;
  cam.farClip = 400;
  cam.depth = 100;
  cam.cullingMask = kMapLayer;
  auto& pinch = camObj.add<CameraPinchZoom>();
  // One pixel of finger is about one pixel of map at the first zoom.
  pinch.Movingspeed = 2 * cam.orthographicSize / kScreenHeight;
  pinch.orthoZoomSpeed = pinch.Movingspeed;
  camObj.hide();

  auto& show = map.add<FullScreenMapShow>();
  show.PlayerArrow = &arrow;
  show.UIPanelsCanvas = hud.drivingPanel->parent();
  show.UIMapCanvas = hud.mapCanvas;
  show.MapCamera = &camObj;
  show.DestinationPoint = &destination;
  show.Path = &path;
  show.OrignalMap = &plain;
  show.RouteMap = &routeMap;
  show.OrignalMapButton = &hud.plainMap->object();
  show.RouteMapButton = &hud.routeMap->object();
  hud.mapShow->onClick.push_back(Binding::to(show, &FullScreenMapShow::MapShowBtn));
  hud.mapHide->onClick.push_back(Binding::to(show, &FullScreenMapShow::MapHideBtn));
  hud.plainMap->onClick.push_back(Binding::to(show, &FullScreenMapShow::OrignalMapBtn_Click));
  hud.routeMap->onClick.push_back(Binding::to(show, &FullScreenMapShow::RouteMapBtn_Click));
}

}  // namespace cl::content
