// The route map's buttons (clock and fog) and the map camera's pinch zoom
// and pan.
#include "cameras/camera_pinch_zoom.h"
#include "cameras/fixture.h"
#include "cameras/full_screen_map_show.h"

namespace cl {
namespace {

// Presses the route map's buttons through their handlers and feeds touches and wheel turns to the
// zooming map camera. MapScene wires the objects as they stand with the map closed and runs one
// frame before a test acts. Level20Map repeats this in scene 21, where closing the map brings the
// fog back. Pinch stops the game clock after its first frame, because zoom and pan have to work
// while the open map holds the clock at 0.
struct MapScene : testing::CameraScene {
  explicit MapScene(int index = 2) : CameraScene(index) {
    show = &object("Map").add<FullScreenMapShow>();
    show->MapCamera = &object("MapCamera", false);
    show->UIPanelsCanvas = &object("Canvas");
    show->UIMapCanvas = &object("MapCanvas", false);
    show->OrignalMap = &object("OrignalMap");
    show->RouteMap = &object("RouteMap", false);
    show->OrignalMapButton = &object("OrignalMapButton", false);
    show->RouteMapButton = &object("RouteMapButton");
    engine.frame();
  }
  FullScreenMapShow* show = nullptr;
};

struct Level20Map : MapScene {
  Level20Map() : MapScene(21) {}
};

TEST_F(MapScene, OpenStopsTheClockAndTheFogCloseRunsItAgainWithoutFog) {
  scene->render().fog = true;
  // Neither 0 nor 1, so the checks can tell that closing sets the rate to 1 and does not bring
  // back the earlier one.
  engine.clock().rate = 0.0001f;  // paused
  show->MapShowBtn();
  EXPECT_EQ(engine.clock().rate, 0.0f);
  EXPECT_FALSE(scene->render().fog);
  EXPECT_TRUE(show->MapCamera->shownSelf());
  EXPECT_FALSE(show->UIPanelsCanvas->shownSelf());
  double t = now();
  engine.runFrames(30);
  // Compared exactly: at rate 0 the 30 frames must add nothing at all to the game time.
  EXPECT_EQ(now(), t);
  show->MapHideBtn();
  EXPECT_EQ(engine.clock().rate, 1.0f);
  EXPECT_FALSE(scene->render().fog);
  EXPECT_FALSE(show->MapCamera->shownSelf());
  EXPECT_TRUE(show->UIPanelsCanvas->shownSelf());
}

TEST_F(Level20Map, ClosingTheMapTurnsTheFogBackOn) {
  show->MapShowBtn();
  show->MapHideBtn();
  // Opening turns the fog off, so it can only be on here because closing turned it on.
  EXPECT_TRUE(scene->render().fog);
}

TEST_F(MapScene, ThePictureButtonsShowOnePictureAndTheOtherButton) {
  show->RouteMapBtn_Click();
  EXPECT_FALSE(show->OrignalMap->shownSelf());
  EXPECT_TRUE(show->RouteMap->shownSelf());
  EXPECT_TRUE(show->OrignalMapButton->shownSelf());
  EXPECT_FALSE(show->RouteMapButton->shownSelf());
  show->OrignalMapBtn_Click();
  // The second press checks that choosing the picture already shown changes nothing.
  show->OrignalMapBtn_Click();
  EXPECT_TRUE(show->OrignalMap->shownSelf());
  EXPECT_FALSE(show->RouteMap->shownSelf());
  EXPECT_FALSE(show->OrignalMapButton->shownSelf());
  EXPECT_TRUE(show->RouteMapButton->shownSelf());
}

struct Pinch : testing::CameraScene {
  Camera* cam = nullptr;
  CameraPinchZoom* zoom = nullptr;
  Pinch() {
    Object& o = object("MapCamera");
    cam = &o.add<Camera>();
    zoom = &o.add<CameraPinchZoom>();
    engine.frame();
    engine.clock().rate = 0;  // the open map stops the clock
  }
};

TEST_F(Pinch, OrthographicSizeHasAFloorButNoCeiling) {
  cam->orthographic = true;
  cam->orthographicSize = 5;
  // The fingers go from 800 to 20 pixels apart. At 0.5 per pixel the size becomes 5 + 390 = 395,
  // with no upper limit in the way.
  pinch({100, 100}, {900, 100}, {390, 0}, {-390, 0});  // closing by 780 pixels
  EXPECT_FLOAT_EQ(cam->orthographicSize, 5 + 780 * 0.5f);
  // Spreading by 20000 pixels would take 10000 off the size of 395, so the floor of 0.1 holds.
  pinch({100, 100}, {300, 100}, {0, 0}, {20000, 0});  // spreading far
  EXPECT_FLOAT_EQ(cam->orthographicSize, 0.1f);
}

TEST_F(Pinch, FieldOfViewStaysWithinItsRange) {
  cam->fieldOfView = 60;
  // Unlimited, this would give 60 + 390 = 450 degrees, so the upper limit of 179.9 applies.
  pinch({100, 100}, {900, 100}, {390, 0}, {-390, 0});
  EXPECT_FLOAT_EQ(cam->fieldOfView, 179.9f);
  pinch({100, 100}, {300, 100}, {0, 0}, {20000, 0});
  EXPECT_FLOAT_EQ(cam->fieldOfView, 0.1f);
}

TEST_F(Pinch, ThreeFingersDoNotZoomAndTheFirstPans) {
  cam->orthographic = true;
  cam->orthographicSize = 50;
  Input& in = engine.input();
  in.touchDown(0, {100, 100});
  in.touchDown(1, {500, 100});
  in.touchDown(2, {900, 100});
  engine.frame();
  in.touchMove(0, {110, 120});
  // The first two fingers close by more than 100 pixels, which would zoom if only two were down.
  // Instead the camera moves against the first finger's (10, 20), by half of it.
  in.touchMove(1, {400, 100});
  engine.frame();
  EXPECT_FLOAT_EQ(cam->orthographicSize, 50);
  Vec3 p = cam->object().position();
  EXPECT_FLOAT_EQ(p.x, -10 * 0.5f);
  EXPECT_FLOAT_EQ(p.y, -20 * 0.5f);
}

TEST_F(Pinch, TheMouseWheelZoomsToo) {
  cam->orthographic = true;
  cam->orthographicSize = 50;
  engine.input().scroll(1);  // away from the player: in
  engine.frame();
  // One notch counts as spreading two fingers by wheelPixels, at the same 0.5 per pixel.
  EXPECT_FLOAT_EQ(cam->orthographicSize, 50 - zoom->wheelPixels * 0.5f);
}

}  // namespace
}  // namespace cl
