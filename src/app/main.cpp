// The game's executable: the command line, then a headless run or the game
// in a window.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/content_check.h"
#include "app/options.h"
#include "app/runner.h"
#ifdef CL_HAVE_DESKTOP
#include "app/desktop/desktop.h"
#endif

// Returns 2 when the options, the display, the session's start or its finish fail; otherwise the
// code comes from the chosen run. The level check wins over a headless run when both are asked
// for.
int main(int argc, char** argv) {
  using namespace cl::app;
  Options options;
  std::string error;
  if (!parseOptions(argc, argv, options, error)) {
    std::fprintf(stderr, "commuter-line: %s\n", printable(error, 1000).c_str());
    return 2;
  }
  if (options.help) {
    std::fputs(usageText(), stdout);
    return 0;
  }
  if (options.version) {
    std::printf("commuter-line %s\n", CL_VERSION);
    return 0;
  }
  if (options.checkLevels) return runContentCheck();
  if (options.headless) return runHeadless(options);
#ifdef CL_HAVE_DESKTOP
  // Without a display the window would open nowhere, unseen.
  auto set = [](const char* name) {
    // A variable set to an empty string counts as not set.
    const char* v = std::getenv(name);
    return v && *v;
  };
  // SDL_VIDEODRIVER counts too, as it can name a driver that needs no display server.
  if (!set("DISPLAY") && !set("WAYLAND_DISPLAY") && !set("SDL_VIDEODRIVER")) {
    std::fprintf(stderr,
                 "commuter-line: no display to open the window on (DISPLAY is not set); run with "
                 "--headless\n");
    return 2;
  }
  Session session;
  if (!session.init(options, error)) {
    std::fprintf(stderr, "commuter-line: %s\n", printable(error, 1000).c_str());
    return 2;
  }
  session.recordFrontEndInput();
  DesktopOptions desktop;
  desktop.autopilot = options.autopilot;
  desktop.screenshotDir = cl::PreferenceStore::dataDirectory(options.dataDir);
  desktop.exitAfterSeconds = options.maxSeconds;
  desktop.screenshotAtExit = options.screenshotFile;
  // Negative until the first frame, which has no earlier frame to close.
  double last = -1;
  // Each call closes the previous frame before it opens the next: calls at 0 and 0.02 give
  // beforeFrame(0), then afterFrame(0.02) and beforeFrame(0.02).
  int rc = runDesktop(session.engine(), desktop, [&](double runTime) {
    if (last >= 0) session.afterFrame(runTime);
    last = runTime;
    session.beforeFrame(runTime);
  });
  // The session is finished even when the window loop returned an error, and a failure here
  // replaces that code with 2.
  if (!session.finish(last < 0 ? 0 : last, error)) {
    std::fprintf(stderr, "commuter-line: %s\n", printable(error, 1000).c_str());
    return 2;
  }
  return rc != 0 ? rc : 0;
#else
  std::fprintf(stderr,
               "commuter-line: this build has no window (SDL2, OpenGL and Dear ImGui were not "
               "found); run with --headless\n");
  return 2;
#endif
}
