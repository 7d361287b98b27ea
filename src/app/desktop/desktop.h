// The game in a window: SDL2 for the window, input, sound and haptics,
// OpenGL 3.3 for the 3D view and Dear ImGui for the widgets.
//
// Each loop: window events become engine input and widget presses, then the
// per-frame hook, one engine frame of the real time passed (at most 0.1 s),
// the 3D view, the widgets, and the swap. F12 saves a screenshot.
#pragma once

#include <functional>
#include <string>

#include "platform/engine.h"

namespace cl::app {

struct DesktopOptions {
  int width = 1280, height = 720;
  bool autopilot = false;
  std::string screenshotDir;     // empty: the game's data folder
  double exitAfterSeconds = 0;   // 0: run until closed
  std::string screenshotAtExit;  // path: a screenshot just before exiting
};

// runDesktop's result when no window or OpenGL 3.3 context could be had
// (no display): the caller may run headless instead.
constexpr int kDesktopUnavailable = 2;

// Opens the window and runs `engine` in real time until the window closes,
// quit is requested or exitAfterSeconds of real time have passed. `perFrame`
// (may be empty) is called before each engine frame with the unscaled time
// since start (the autopilot and replays hook in here). Returns 0, 1 when a
// screenshot asked for could not be written, or kDesktopUnavailable.
int runDesktop(cl::Engine& engine, const DesktopOptions& options,
               std::function<void(double runTime)> perFrame);

// The file name of the n-th screenshot taken at the given local time:
// commuter-line-YYYYMMDD-HHMMSS-N.png.
std::string screenshotFileName(int year, int month, int day, int hour, int minute, int second,
                               int n);

}  // namespace cl::app
