// Level 1 in a window: the autopilot drives it headless to a moment worth
// seeing, then the window shows it. With CL_SCREENSHOT_DIR set the pictures
// are kept there (the project's docs/screenshots come from this test).
#if CL_HAVE_DESKTOP

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/desktop/desktop.h"
#include "app/desktop/png.h"
#include "app/options.h"
#include "app/runner.h"
#include "common/hud_paths.h"
#include "desktop/virtual_display.h"
#include "platform/widgets.h"

namespace cl {
namespace {

class Level1Window : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    display_ = std::make_unique<testing::VirtualDisplay>();
    if (!display_->ready()) GTEST_SKIP() << "no X display and no Xvfb";
    dir_ = std::filesystem::temp_directory_path() / ("cl-level1-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    app::Options o;
    o.level = 1;
    o.autopilot = true;
    o.quiet = true;
    o.dataDir = dir_.string();
    std::string error;
    ASSERT_TRUE(session_.init(o, error)) << error;
  }
  void TearDown() override {
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
  }

  Scene& scene() { return *session_.engine().scene(); }
  bool shown(const char* path) {
    Scene* s = session_.engine().scene();
    return s && s->find(path);
  }
  int speed() {
    Object* o = scene().find(hud::Speed);
    return o ? std::atoi(o->get<Text>()->text.c_str()) : -1;
  }
  // Headless frames with the autopilot until `done` (at most `limit` seconds).
  template <class F>
  bool driveUntil(F done, double limit) {
    const double dt = 1.0 / 60.0;
    for (double end = time_ + limit; time_ < end;) {
      session_.beforeFrame(time_);
      session_.engine().frame(static_cast<float>(dt));
      time_ += dt;
      session_.afterFrame(time_);
      if (session_.engine().scene() && done()) return true;
    }
    return false;
  }
  // The window for `seconds`; the autopilot drives on when `drive` is set.
  desktop::RgbaImage show(const std::string& name, double seconds, bool drive, int width = 1280,
                          int height = 720) {
    app::DesktopOptions o;
    o.width = width;
    o.height = height;
    o.exitAfterSeconds = seconds;
    const char* keep = std::getenv("CL_SCREENSHOT_DIR");
    o.screenshotAtExit = ((keep && *keep) ? std::filesystem::path(keep) : dir_) / (name + ".png");
    double start = time_;
    int rc = app::runDesktop(session_.engine(), o, [&](double runTime) {
      if (drive) session_.beforeFrame(start + runTime);
    });
    desktop::RgbaImage im;
    if (rc == app::kDesktopUnavailable) return im;
    EXPECT_EQ(rc, 0);
    std::string error;
    EXPECT_TRUE(desktop::readPng(o.screenshotAtExit, im, error)) << error;
    return im;
  }

  app::Session session_;
  double time_ = 0;
  std::unique_ptr<testing::VirtualDisplay> display_;
  std::filesystem::path dir_;
};

// Distinct colours among a grid of samples of the view.
int colours(const desktop::RgbaImage& im) {
  std::vector<uint32_t> seen;
  for (int y = 0; y < im.height; y += 16)
    for (int x = 0; x < im.width; x += 16) {
      const uint8_t* p = im.at(x, y);
      uint32_t c = (uint32_t{p[0]} >> 4 << 8) | (uint32_t{p[1]} >> 4 << 4) | (uint32_t{p[2]} >> 4);
      if (std::find(seen.begin(), seen.end(), c) == seen.end()) seen.push_back(c);
    }
  return static_cast<int>(seen.size());
}

TEST_F(Level1Window, DrivingAndAtTheStation) {
  ASSERT_TRUE(driveUntil([&] { return shown(hud::DrivingPanel) && speed() >= 50; }, 120))
      << "the autopilot never got going";
  desktop::RgbaImage driving = show("level1", 2.0, true);
  if (driving.pixels.empty()) GTEST_SKIP() << "no OpenGL 3.3 context";
  EXPECT_GT(colours(driving), 20);

  // On to the next stop: stopped, the open-doors button up.
  ASSERT_TRUE(driveUntil([&] { return shown(hud::OpenDoor); }, 600)) << "no station reached";
  desktop::RgbaImage station = show("hud-station", 1.5, false);
  // A phone held upright: the HUD keeps to the window's corners.
  desktop::RgbaImage portrait = show("hud-station-portrait", 1.0, false, 540, 960);
  EXPECT_EQ(portrait.height, 960);
  EXPECT_GT(colours(portrait), 20);
  EXPECT_GT(colours(station), 20);
  EXPECT_EQ(speed(), 0);
}

// The people at the stations, seen by the stations' cameras: stepping off
// and walking to the open doors at Rydalmere, and the twelve leaving the
// train at Dundas.
TEST_F(Level1Window, PassengersAtTheStations) {
  auto after = [&](double seconds) { driveUntil([] { return false; }, seconds); };
  ASSERT_TRUE(driveUntil([&] { return shown("Passengers/PassangerExit0"); }, 600))
      << "no intermediate stop";
  after(5.0);
  desktop::RgbaImage boarding = show("passengers", 1.0, false);
  if (boarding.pixels.empty()) GTEST_SKIP() << "no OpenGL 3.3 context";
  EXPECT_GT(colours(boarding), 20);
  ASSERT_TRUE(driveUntil([&] { return shown("Passengers/PassangerExit"); }, 600))
      << "no final stop";
  after(1.5);
  EXPECT_GT(colours(show("passengers-final", 1.0, false)), 20);
}

}  // namespace
}  // namespace cl

#endif
