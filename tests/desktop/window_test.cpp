// The game in a real window (under a private Xvfb when there is no display):
// the 3D view, the HUD text, and the mouse and keys reaching the widgets.
#if CL_HAVE_DESKTOP

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/desktop/canvas.h"
#include "app/desktop/desktop.h"
#include "app/desktop/png.h"
#include "app/desktop/view.h"
#include "desktop/virtual_display.h"
#include "platform/engine.h"
#include "platform/rendering.h"
#include "platform/widgets.h"

namespace cl {
namespace {

using desktop::CanvasScale;
using desktop::RgbaImage;

class Counter : public Component {
 public:
  int clicks = 0, presses = 0, releases = 0;
  void onClick() { ++clicks; }
  void onPress() { ++presses; }
  void onRelease() { ++releases; }
};

struct TestScene {
  Counter* counter = nullptr;
  Scrollbar* throttle = nullptr;
  Text* speed = nullptr;
  Button* go = nullptr;
};

Object& box(Scene& s, const char* name, Vec3 at, Vec3 size, Color c) {
  Object& o = s.create(name);
  o.setPosition(at);
  auto& r = o.add<Renderer>();
  r.shape = Shape::Box;
  r.size = size;
  r.material.color = c;
  return o;
}

// A red box in front of the camera on green ground, a few more boxes and a
// cylinder, and a HUD with a speed label, a button, a throttle and a brake.
TestScene buildScene(Engine& engine) {
  auto s = std::make_unique<Scene>(engine, "window-test", 2);
  TestScene t;
  box(*s, "Ground", {0, -0.5f, 20}, {200, 1, 200}, {0.2f, 0.6f, 0.2f, 1});
  box(*s, "Red", {0, 1, 0}, {2, 2, 2}, {0.9f, 0.1f, 0.1f, 1});
  box(*s, "Blue", {-5, 1, 6}, {2, 2, 2}, {0.1f, 0.2f, 0.9f, 1});
  Object& pole = s->create("Pole");
  pole.setPosition({4, 2, 4});
  auto& cyl = pole.add<Renderer>();
  cyl.shape = Shape::Cylinder;
  cyl.size = {1, 4, 1};
  cyl.material.color = {0.9f, 0.9f, 0.2f, 1};
  Object& cam = s->create("Camera");
  cam.setPosition({0, 2, -8});
  cam.setRotation(Quat::lookRotation(Vec3{0, 1, 0} - Vec3{0, 2, -8}));
  cam.add<Camera>().depth = 1;

  Object& canvas = s->create("Canvas");
  t.counter = &canvas.add<Counter>();
  Object& hud = s->create("PanelRaceBtnsPanel", &canvas);
  auto& panel = hud.add<Panel>();
  panel.layout.size = {1280, 720};
  panel.color = {0, 0, 0, 0};
  Object& speed = s->create("Speed", &hud);
  t.speed = &speed.add<Text>();
  t.speed->text = "036";
  t.speed->fontSize = 48;
  t.speed->layout = {{0, 1}, {110, -50}, {160, 60}};
  Object& go = s->create("Go", &canvas);
  t.go = &go.add<Button>();
  t.go->label = "GO";
  t.go->layout = {{0.5f, 0.5f}, {0, -200}, {220, 80}};
  t.go->onClick.push_back(Binding::to(*t.counter, &Counter::onClick));
  Object& throttle = s->create("Throttle", &hud);
  t.throttle = &throttle.add<Scrollbar>();
  t.throttle->layout = {{1, 0.5f}, {-90, 20}, {90, 380}};
  Object& brake = s->create("Brake", &hud);
  auto& b = brake.add<Button>();
  b.label = "BRAKE";
  b.layout = {{1, 0}, {-130, 70}, {200, 90}};
  b.onPress.push_back(Binding::to(*t.counter, &Counter::onPress));
  b.onRelease.push_back(Binding::to(*t.counter, &Counter::onRelease));
  engine.scenes().setCurrent(std::move(s), 2);
  return t;
}

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "dummy", 0);  // the mixer runs, nothing is heard
    display_ = std::make_unique<testing::VirtualDisplay>();
    if (!display_->ready()) GTEST_SKIP() << "no X display and no Xvfb";
    dir_ =
        std::filesystem::temp_directory_path() / ("cl-window-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    if (!dir_.empty())
      if (!std::getenv("CL_KEEP_SHOTS")) std::filesystem::remove_all(dir_, ec);
    display_.reset();
  }
  // Runs the window; skips the test when no OpenGL 3.3 context can be had.
  RgbaImage run(Engine& engine, app::DesktopOptions o, std::function<void(double)> perFrame = {}) {
    o.screenshotAtExit =
        (dir_ /
         (std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".png"))
            .string();
    o.screenshotDir = dir_.string();
    int rc = app::runDesktop(engine, o, std::move(perFrame));
    RgbaImage image;
    if (rc == app::kDesktopUnavailable) {
      skipped_ = true;
      return image;
    }
    EXPECT_EQ(rc, 0);
    std::string error;
    EXPECT_TRUE(desktop::readPng(o.screenshotAtExit, image, error)) << error;
    return image;
  }
  bool skipped_ = false;
  std::unique_ptr<testing::VirtualDisplay> display_;
  std::filesystem::path dir_;
};

struct Rgb {
  int r, g, b;
};
Rgb pixel(const RgbaImage& im, int x, int y) {
  const uint8_t* p = im.at(x, y);
  return {p[0], p[1], p[2]};
}
float luma(Rgb c) {
  return 0.299f * static_cast<float>(c.r) + 0.587f * static_cast<float>(c.g) +
         0.114f * static_cast<float>(c.b);
}

// Pixels of the label's rectangle much brighter or darker than its typical
// (median) pixel: the strokes of the digits and their shadow.
int contrastingPixels(const RgbaImage& im, const CanvasScale& canvas, const RectLayout& layout) {
  desktop::CanvasRect r = desktop::layoutRect(layout, canvas.rect());
  Vec2 a = canvas.toWindow({r.x0, r.y1}), b = canvas.toWindow({r.x1, r.y0});
  std::vector<float> l;
  for (int y = static_cast<int>(a.y); y < static_cast<int>(b.y); ++y)
    for (int x = static_cast<int>(a.x); x < static_cast<int>(b.x); ++x)
      l.push_back(luma(pixel(im, x, y)));
  if (l.empty()) return 0;
  std::vector<float> sorted = l;
  std::nth_element(sorted.begin(), sorted.begin() + static_cast<long>(sorted.size() / 2),
                   sorted.end());
  float median = sorted[sorted.size() / 2];
  int n = 0;
  for (float v : l) n += std::fabs(v - median) > 60 ? 1 : 0;
  return n;
}

TEST_F(WindowTest, ShowsTheSceneThroughItsCameraAndTheHudText) {
  Engine engine;
  TestScene t = buildScene(engine);
  app::DesktopOptions o;
  o.exitAfterSeconds = 2.5;
  RgbaImage im = run(engine, o);
  if (skipped_) GTEST_SKIP() << "no OpenGL 3.3 context";
  ASSERT_EQ(im.width, 1280);
  ASSERT_EQ(im.height, 720);
  EXPECT_GT(engine.clock().frame, 5u);

  // The camera looks at the red box: the middle of the view is red, the
  // ground below it green, the sky above blue.
  Rgb mid = pixel(im, 640, 360);
  EXPECT_GT(mid.r, mid.g + 60);
  EXPECT_GT(mid.r, mid.b + 60);
  Rgb ground = pixel(im, 640, 690);
  EXPECT_GT(ground.g, ground.r + 30);
  Rgb sky = pixel(im, 640, 40);
  EXPECT_GT(sky.b, sky.r + 30);

  // The 3D view is no single colour.
  int differing = 0;
  for (int y = 150; y < 600; y += 10)
    for (int x = 300; x < 1000; x += 10)
      differing += std::fabs(luma(pixel(im, x, y)) - luma(mid)) > 30;
  EXPECT_GT(differing, 200);

  // "036" is drawn in its rectangle in contrasting strokes.
  CanvasScale canvas = CanvasScale::forWindow(1280, 720);
  EXPECT_GT(contrastingPixels(im, canvas, t.speed->layout), 150);
  // The button face is light, its label dark.
  Rgb face = pixel(im, 640 - 90, 360 + 200);
  EXPECT_GT(luma(face), 180);
}

TEST_F(WindowTest, MouseClicksAndKeysReachTheWidgets) {
  Engine engine;
  TestScene t = buildScene(engine);
  app::DesktopOptions o;
  o.exitAfterSeconds = 60;  // a guard: the window closes when the inputs are done
  int step = 0;
  auto mouse = [](Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    e.button.which = 0;
    SDL_PushEvent(&e);
  };
  auto key = [](Uint32 type, SDL_Keycode k) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = k;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    SDL_PushEvent(&e);
  };
  bool heldWhileDown = false;
  // The "GO" button's centre: 200 canvas units below the middle.
  RgbaImage im = run(engine, o, [&](double time) {
    if (step == 0 && time > 0.3)
      mouse(SDL_MOUSEBUTTONDOWN, 640, 560), ++step;
    else if (step == 1 && time > 0.5)
      heldWhileDown = t.go->held(), mouse(SDL_MOUSEBUTTONUP, 642, 562), ++step;
    else if (step == 2 && time > 0.7)
      key(SDL_KEYDOWN, SDLK_w), key(SDL_KEYUP, SDLK_w), ++step;
    else if (step == 3 && time > 0.8)
      key(SDL_KEYDOWN, SDLK_UP), key(SDL_KEYUP, SDLK_UP), ++step;
    else if (step == 4 && time > 0.9)
      key(SDL_KEYDOWN, SDLK_SPACE), ++step;
    else if (step == 5 && time > 1.1)
      key(SDL_KEYUP, SDLK_SPACE), ++step;
    else if (step == 6) {
      // Done: close the window as a player would.
      SDL_Event e{};
      e.type = SDL_QUIT;
      SDL_PushEvent(&e);
      ++step;
    }
  });
  if (skipped_) GTEST_SKIP() << "no OpenGL 3.3 context";
  EXPECT_EQ(step, 7);
  EXPECT_TRUE(heldWhileDown);
  EXPECT_EQ(t.counter->clicks, 1);
  EXPECT_FLOAT_EQ(t.throttle->value(), 0.4f);
  EXPECT_EQ(t.counter->presses, 1);
  EXPECT_EQ(t.counter->releases, 1);
}

TEST_F(WindowTest, PortraitWindowKeepsTheHudReadable) {
  Engine engine;
  TestScene t = buildScene(engine);
  app::DesktopOptions o;
  o.width = 480;
  o.height = 800;
  o.exitAfterSeconds = 1.5;
  RgbaImage im = run(engine, o);
  if (skipped_) GTEST_SKIP() << "no OpenGL 3.3 context";
  ASSERT_EQ(im.width, 480);
  ASSERT_EQ(im.height, 800);
  CanvasScale canvas = CanvasScale::forWindow(480, 800);
  EXPECT_GT(contrastingPixels(im, canvas, t.speed->layout), 30);
  Rgb mid = pixel(im, 240, 400);
  EXPECT_GT(mid.r, mid.g + 60);
}

TEST_F(WindowTest, FogFadesFarShapesIntoTheSky) {
  Engine engine;
  buildScene(engine);
  Scene& s = *engine.scene();
  s.render().fog = true;
  // A black wall far off to the left, a black box close by on the right.
  box(s, "Far", {-300, 40, 1500}, {300, 200, 10}, {0, 0, 0, 1});
  box(s, "Near", {3, 1, 0}, {1, 1, 1}, {0, 0, 0, 1});
  app::DesktopOptions o;
  o.exitAfterSeconds = 1.0;
  RgbaImage im = run(engine, o);
  if (skipped_) GTEST_SKIP() << "no OpenGL 3.3 context";
  desktop::ViewSetup v = desktop::chooseView(s, 1280.0f / 720.0f);
  auto at = [&](Vec3 p) {
    Vec3 ndc = v.viewProjection.project(p);
    return pixel(im, static_cast<int>((ndc.x + 1) * 640), static_cast<int>((1 - ndc.y) * 360));
  };
  Rgb far = at({-300, 40, 1495});
  Rgb near = at({3, 1, -0.5f});
  EXPECT_GT(luma(far), 120) << far.r << " " << far.g << " " << far.b;  // nearly the sky
  EXPECT_LT(luma(near), 30);                                           // still black
}

}  // namespace
}  // namespace cl

#endif
