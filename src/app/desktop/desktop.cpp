/*
 * Runs the engine inside an SDL2 window. runDesktop builds one Desktop, whose run opens everything
 * and then loops: events turns window input into engine input and widget presses, the hook and one
 * engine frame follow, and render draws the result. render leaves its widget layout in items_ and
 * its scale in canvas_, and the next events call tests presses against those, so a press meets
 * what the player last saw. Screenshots are read from the back buffer, so they must be taken after
 * render and before the swap.
 */
#include "app/desktop/desktop.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

// Must stand before GL/gl.h, whose extension header declares the newer entry points only when this
// is defined.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#if defined(__SANITIZE_ADDRESS__)
// GCC announces the address sanitizer with a macro, Clang through __has_feature. The test is
// nested because a preprocessor without __has_feature cannot parse the call.
#define CL_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CL_LEAK_CHECKED 1
#endif
#endif
#ifdef CL_LEAK_CHECKED
#include <sanitizer/lsan_interface.h>
#endif

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/desktop/canvas.h"
#include "app/desktop/controls.h"
#include "app/desktop/figures.h"
#include "app/desktop/fingers.h"
#include "app/desktop/gamepads.h"
#include "app/desktop/gl_scene.h"
#include "app/desktop/house_ads_view.h"
#include "app/desktop/menu_draw.h"
#include "app/desktop/png.h"
#include "app/desktop/route_overlay.h"
#include "app/desktop/sound.h"
#include "app/desktop/sound_output.h"
#include "app/desktop/store_toast.h"
#include "app/desktop/ui_draw.h"
#include "app/desktop/view.h"
#include "common/strings.h"
#include "platform/preferences.h"

namespace cl::app {

using namespace cl::desktop;

namespace {

void say(const std::string& line) {
  std::fprintf(stderr, "commuter-line: %s\n", line.c_str());
}

// The game's key for an SDL key, or Key::Count for one it does not use.
Key gameKey(SDL_Keycode k) {
  // These are keycodes, not scancodes, so letters follow the keyboard layout in use rather than
  // the position of the key.
  switch (k) {
    case SDLK_w:
      return Key::W;
    case SDLK_s:
      return Key::S;
    case SDLK_UP:
      return Key::Up;
    case SDLK_DOWN:
      return Key::Down;
    case SDLK_a:
      return Key::A;
    case SDLK_d:
      return Key::D;
    case SDLK_LEFT:
      return Key::Left;
    case SDLK_RIGHT:
      return Key::Right;
    case SDLK_SPACE:
      return Key::Space;
    case SDLK_b:
      return Key::B;
    case SDLK_h:
      return Key::H;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return Key::Enter;
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
      return Key::Back;
    case SDLK_j:
      return Key::J;
    case SDLK_k:
      return Key::K;
    case SDLK_l:
      return Key::L;
    case SDLK_p:
      return Key::P;
    case SDLK_m:
      return Key::M;
    default:
      return Key::Count;
  }
}

// The game's screenshot: the frame just drawn, read back before the swap.
bool takeScreenshot(SDL_Window* window, const std::string& path) {
  int w = 0, h = 0;
  // Drawable pixels, not window units: on a high-DPI display the frame is larger than the window's
  // nominal size.
  SDL_GL_GetDrawableSize(window, &w, &h);
  if (w <= 0 || h <= 0) return false;
  RgbaImage image;
  image.width = w;
  image.height = h;
  // Widened before multiplying, so a large frame cannot overflow int.
  image.pixels.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  std::vector<uint8_t> flipped(image.pixels.size());
  // No padding between rows, to match the stride of w * 4 bytes used below.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
  const size_t row = static_cast<size_t>(w) * 4;
  // OpenGL returns the bottom row first, the image wants the top row first: with h = 720, output
  // row 0 comes from row 719.
  for (int y = 0; y < h; ++y)
    std::copy_n(&flipped[row * static_cast<size_t>(h - 1 - y)], row,
                &image.pixels[row * static_cast<size_t>(y)]);
  // Every fourth byte is alpha. What blending left there would make parts of the picture
  // see-through, so all of it is set opaque.
  for (size_t i = 3; i < image.pixels.size(); i += 4) image.pixels[i] = 255;
  std::error_code ec;
  std::filesystem::path parent = std::filesystem::path(path).parent_path();
  // A bare file name has no parent and needs no folder. With ec the call reports failure without
  // throwing.
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  std::string error;
  if (!writePng(path, image, error)) {
    say("screenshot: " + error);
    return false;
  }
  say("screenshot: " + path);
  return true;
}

std::string nextScreenshotPath(const DesktopOptions& o, int n) {
  std::string dir = o.screenshotDir.empty() ? PreferenceStore::dataDirectory() : o.screenshotDir;
  // The wall clock names the file and nothing else.
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 become 2024 and 1. The counter n
  // keeps two shots within one second apart.
  return (std::filesystem::path(dir) / screenshotFileName(local.tm_year + 1900, local.tm_mon + 1,
                                                          local.tm_mday, local.tm_hour,
                                                          local.tm_min, local.tm_sec, n))
      .string();
}

// Owns the window, the GL context and all that draws or sounds through them. The engine is only
// referenced and must outlive this object; the options are copied.
class Desktop {
 public:
  Desktop(Engine& engine, const DesktopOptions& options)
      : engine_(engine), options_(options), controls_(engine) {}
  // Covers the early return from run when open fails halfway. After a normal run close has already
  // happened and this second call finds nothing left to do.
  ~Desktop() { close(); }

  int run(const std::function<void(double)>& perFrame);

 private:
  bool open();
  void close();
  void events();
  void pointerDown(int id, float x, float y);
  void pointerMove(int id, float x, float y);
  void pointerUp(int id, float x, float y);
  void setBackground(bool background);
  void render();

  Engine& engine_;
  DesktopOptions options_;
  Controls controls_;
  PointerRouter router_;
  Fingers fingers_;
  Gamepads pads_;
  std::unique_ptr<SoundOutput> sound_;
  std::unique_ptr<GlScene> scene3d_;
  UiPainter painter_;
  StoreToast toast_;
  // Real seconds since run started, for the toast. Unlike run's runTime it is not held back when a
  // frame takes too long.
  double now_ = 0;
  DrawList drawList_;
  // The layout of the last render, with plain pointers to the scene's widgets, so it must be
  // emptied when the scene changes.
  std::vector<UiItem> items_;
  CanvasScale canvas_;
  HouseAdsView houseAds_;
  SDL_Window* window_ = nullptr;
  SDL_GLContext gl_ = nullptr;
  // How far open got, so that close shuts down just the parts that were started.
  bool sdl_ = false, imgui_ = false, imguiSdl_ = false, imguiGl_ = false;
  bool quit_ = false, screenshot_ = false, mouseDown_ = false;
  // Kept apart because either one alone puts the game in the background, and both must be clear
  // before it resumes.
  bool focused_ = true, minimized_ = false;
  int screenshots_ = 0;
  bool routeOverlay_ = false;
  RouteOverlay routes_;
};

// Stops at the first failure and leaves what was already made for close. Missing sound is only
// reported, since the game can run without it.
bool Desktop::open() {
  // SDL can invent mouse events from touches and touches from the mouse. With both off, one press
  // arrives once.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    say(std::string("no window: ") + SDL_GetError());
    return false;
  }
  sdl_ = true;
  // The GL attributes apply to windows and contexts created later, so they must be set before
  // SDL_CreateWindow.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  window_ = SDL_CreateWindow("Commuter Line", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             std::max(160, options_.width), std::max(160, options_.height),
                             SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_) {
    say(std::string("no window: ") + SDL_GetError());
    return false;
  }
  SDL_SetWindowMinimumSize(window_, 320, 240);
  gl_ = SDL_GL_CreateContext(window_);
  if (!gl_) {
    say(std::string("no OpenGL 3.3 context: ") + SDL_GetError());
    return false;
  }
  SDL_GL_MakeCurrent(window_, gl_);
  // -1 asks for adaptive sync, where a late frame is shown at once instead of waiting for the next
  // refresh. Drivers that lack it refuse, and plain sync is tried.
  if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);

  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  imgui_ = true;
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // nothing of the UI is saved
  io.LogFilename = nullptr;
  io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
  // The fonts go into the ImGui context just created, and must be there before its first frame,
  // when the font texture is needed.
  std::string fonts = painter_.loadFonts();
  imguiSdl_ = ImGui_ImplSDL2_InitForOpenGL(window_, gl_);
  imguiGl_ = ImGui_ImplOpenGL3_Init("#version 330 core");
  if (!imguiSdl_ || !imguiGl_) {
    say("the widget renderer could not start");
    return false;
  }
  scene3d_ = std::make_unique<GlScene>();
  std::string error;
  if (!scene3d_->init(error)) {
    say("no 3D view: " + error);
    return false;
  }
  // loadFonts returns a status text, not purely an error: it is printed only when it says
  // something is not installed.
  if (fonts.find("not installed") != std::string::npos) say("fonts: " + fonts);

  sound_ = std::make_unique<SoundOutput>();
  std::string noSound;
  if (!sound_->open(noSound)) say(noSound);
  pads_.open();
  engine_.device().setLinkOpener("xdg-open");
  return true;
}

// Takes things down in dependency order: the ImGui backends before their context, GL objects while
// the GL context still exists, then the context, the window and SDL. Each handle or flag is
// cleared, so calling it again does nothing.
void Desktop::close() {
  sound_.reset();
  if (imguiGl_) ImGui_ImplOpenGL3_Shutdown();
  if (imguiSdl_) ImGui_ImplSDL2_Shutdown();
  if (imgui_) ImGui::DestroyContext();
  imguiGl_ = imguiSdl_ = imgui_ = false;
  scene3d_.reset();
  if (gl_) houseAds_.release();
  if (gl_) SDL_GL_DeleteContext(gl_);
  gl_ = nullptr;
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
  if (sdl_) SDL_Quit();
  sdl_ = false;
}

// Minimizing a focused window can lead here twice with true. Coming back restores no hold: the
// player has to press again.
void Desktop::setBackground(bool background) {
  if (background) {
    // Let go of whatever was held: the key or finger lifts elsewhere.
    router_.releaseAll();
    controls_.releaseHeld();
  }
  engine_.setApplicationPaused(background);
}

// Takes window units with Y down. The engine gets Y up (in a window 720 high, y = 100 becomes
// 620), the router gets canvas units. A press that the advertisement takes reaches neither.
void Desktop::pointerDown(int id, float x, float y) {
  if (houseAds_.pointerDown(engine_, x, y)) return;  // an advertisement covers the game
  engine_.input().touchDown(id, {x, canvas_.windowHeight - y});
  router_.down(id, canvas_.toCanvas({x, y}), items_, painter_.measure());
}

void Desktop::pointerMove(int id, float x, float y) {
  engine_.input().touchMove(id, {x, canvas_.windowHeight - y});
  router_.move(id, canvas_.toCanvas({x, y}));
}

void Desktop::pointerUp(int id, float x, float y) {
  // The lift may come at a point no motion event reported, so the touch is moved there before it
  // ends.
  engine_.input().touchMove(id, {x, canvas_.windowHeight - y});
  engine_.input().touchUp(id);
  router_.up(id, canvas_.toCanvas({x, y}), items_, painter_.measure());
}

void Desktop::events() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    ImGui_ImplSDL2_ProcessEvent(&e);
    switch (e.type) {
      case SDL_QUIT:
        quit_ = true;
        break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_CLOSE:
            quit_ = true;
            break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            focused_ = false;
            setBackground(true);
            break;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            focused_ = true;
            // Focus can return while the window is still minimized; the game then stays paused
            // until the restore event, which checks focus in the same way.
            if (!minimized_) setBackground(false);
            break;
          case SDL_WINDOWEVENT_MINIMIZED:
          case SDL_WINDOWEVENT_HIDDEN:
            minimized_ = true;
            setBackground(true);
            break;
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_SHOWN:
            minimized_ = false;
            if (focused_) setBackground(false);
            break;
          default:
            break;
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
        // Drops mouse events that stem from a touch, since the finger events below already carry
        // that press.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        mouseDown_ = true;
        // With the mouse captured, motion and the release still arrive outside the window, so a
        // dragged lever is not left held.
        SDL_CaptureMouse(SDL_TRUE);
        pointerDown(0, static_cast<float>(e.button.x), static_cast<float>(e.button.y));
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
        pointerMove(0, static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
        break;
      case SDL_MOUSEBUTTONUP:
        // Without the mouseDown_ test, a release whose press never came through here would lift a
        // pointer that is not down.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT ||
            !mouseDown_)
          break;
        mouseDown_ = false;
        SDL_CaptureMouse(SDL_FALSE);
        pointerUp(0, static_cast<float>(e.button.x), static_cast<float>(e.button.y));
        break;
      case SDL_MOUSEWHEEL:
        engine_.input().scroll(e.wheel.preciseY);
        break;
      case SDL_FINGERDOWN:
        // SDL gives finger positions as 0..1 of the window: 0.5 in a window 1280 wide is x = 640.
        pointerDown(fingers_.id(e.tfinger.fingerId), e.tfinger.x * canvas_.windowWidth,
                    e.tfinger.y * canvas_.windowHeight);
        break;
      case SDL_FINGERMOTION:
        pointerMove(fingers_.id(e.tfinger.fingerId), e.tfinger.x * canvas_.windowWidth,
                    e.tfinger.y * canvas_.windowHeight);
        break;
      case SDL_FINGERUP:
        pointerUp(fingers_.id(e.tfinger.fingerId), e.tfinger.x * canvas_.windowWidth,
                  e.tfinger.y * canvas_.windowHeight);
        // Only after pointerUp, which still needs this finger's id.
        fingers_.lift(e.tfinger.fingerId);
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        bool down = e.type == SDL_KEYDOWN;
        if (e.key.keysym.sym == SDLK_F9) {  // the waypoint routes, for debugging
          // Auto-repeat is ignored, or holding the key would flip the overlay back and forth.
          if (down && !e.key.repeat) routeOverlay_ = !routeOverlay_;
          break;
        }
        if (e.key.keysym.sym == SDLK_F12) {
          // Only a request: run takes the picture once the next frame is drawn. F12 also goes to
          // the engine as a key, but not to Controls.
          if (down && !e.key.repeat) screenshot_ = true;
          if (!e.key.repeat) engine_.input().pressKey(Key::F12, down);
          break;
        }
        controls_.key(gameKey(e.key.keysym.sym), down, e.key.repeat != 0);
        break;
      }
      // For an added device `which` is a device index, for a removed one an instance id; the two
      // are not interchangeable.
      case SDL_CONTROLLERDEVICEADDED:
        pads_.added(e.cdevice.which);
        break;
      case SDL_CONTROLLERDEVICEREMOVED:
        pads_.removed(e.cdevice.which);
        break;
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP: {
        PadButton b;
        // b is set only when the button has a meaning here, so it must not be read otherwise.
        if (padButton(e.cbutton.button, b))
          controls_.padButton(b, e.type == SDL_CONTROLLERBUTTONDOWN);
        break;
      }
      case SDL_CONTROLLERAXISMOTION: {
        SDL_GameController* c = SDL_GameControllerFromInstanceID(e.caxis.which);
        // The pad may be gone by the time its queued event is handled.
        if (!c) break;
        // The event carries one axis but padStick wants the pair, so both are read from the pad's
        // current state.
        auto axis = [c](SDL_GameControllerAxis a) {
          return static_cast<float>(SDL_GameControllerGetAxis(c, a)) / 32767.0f;
        };
        controls_.padStick(axis(SDL_CONTROLLER_AXIS_LEFTX), axis(SDL_CONTROLLER_AXIS_LEFTY));
        break;
      }
      default:
        break;
    }
  }
}

// Refreshes canvas_ and items_ for the next events call, and draws from back to front: the 3D
// view, the route overlay, the widgets, then advertisement, busy sign, badge and toast in the
// foreground list.
void Desktop::render() {
  // w and h are window units, used for widgets and pointers; pw and ph are pixels, used for the 3D
  // view. They differ on high-DPI displays.
  int w = 0, h = 0, pw = 0, ph = 0;
  SDL_GetWindowSize(window_, &w, &h);
  SDL_GL_GetDrawableSize(window_, &pw, &ph);
  canvas_ = CanvasScale::forWindow(static_cast<float>(w), static_cast<float>(h));
  Scene* scene = engine_.scene();
  float aspect = ph > 0 ? static_cast<float>(pw) / static_cast<float>(ph) : 1.0f;
  if (scene) {
    ViewSetup view = chooseView(*scene, aspect);
    // Must come before the draw list is collected, or the figures would be drawn in the pose of
    // the frame before.
    poseFigures(*scene);
    collectDrawList(*scene, drawList_, view.camera ? view.camera->cullingMask : kDefaultLayer);
    scene3d_->draw(drawList_, view, scene->render().fog, pw, ph);
    layoutCanvas(*scene, canvas_, items_);
  } else {
    // Without a scene an empty list is still drawn, and no widget is left to press.
    drawList_.clear();
    scene3d_->draw(drawList_, ViewSetup{}, false, pw, ph);
    items_.clear();
  }
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
  if (scene && routeOverlay_)
    drawRouteOverlay(*ImGui::GetBackgroundDrawList(), *scene, chooseView(*scene, aspect),
                     static_cast<float>(w), static_cast<float>(h), routes_);
  painter_.draw(*ImGui::GetBackgroundDrawList(), items_, canvas_);
  houseAds_.draw(*ImGui::GetForegroundDrawList(), engine_, canvas_.windowWidth,
                 canvas_.windowHeight);
  if (engine_.device().busy())
    drawBusyIndicator(*ImGui::GetForegroundDrawList(), canvas_, engine_.device().busyStyle(),
                      engine_.clock().realTime);
  if (options_.autopilot) {
    static const std::string badge = "hud.autopilot";
    painter_.badge(*ImGui::GetForegroundDrawList(), canvas_,
                   strings().text(badge, storedLanguage(engine_.prefs())).c_str());
  }
  toast_.poll(engine_.prefs(), now_);
  toast_.draw(*ImGui::GetForegroundDrawList(), canvas_, now_);
  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

int Desktop::run(const std::function<void(double)>& perFrame) {
  if (!open()) return kDesktopUnavailable;
  int result = 0;
  const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  const Uint64 start = SDL_GetPerformanceCounter();
  Uint64 last = start;
  double runTime = 0;
  {
    // Pointer positions are converted with canvas_ before the first render has set it, so it needs
    // the real window size here.
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    canvas_ = CanvasScale::forWindow(static_cast<float>(w), static_cast<float>(h));
  }
  while (!quit_) {
    Uint64 now = SDL_GetPerformanceCounter();
    double dt = static_cast<double>(now - last) / frequency;
    last = now;
    events();
    if (quit_) break;
    // A stall of 2 s advances the game by only 0.1 s, and runTime with it, so the hook's clock
    // stays in step with the engine's.
    float frame = static_cast<float>(std::min(dt, 0.1));
    if (perFrame) perFrame(runTime);
    engine_.frame(frame);
    runTime += frame;
    // items_ still points at the old scene's widgets and must not be used again; render lays out
    // the new scene below.
    if (engine_.sceneChangedLastFrame()) {
      // The old scene's controls are gone with it.
      router_.releaseAll();
      controls_.reset();
      items_.clear();
    }
    if (sound_) sound_->update(engine_);
    pads_.vibrate(engine_);
    now_ = static_cast<double>(SDL_GetPerformanceCounter() - start) / frequency;
    render();
    if (screenshot_) {
      screenshot_ = false;
      takeScreenshot(window_, nextScreenshotPath(options_, ++screenshots_));
    }
    double elapsed = static_cast<double>(SDL_GetPerformanceCounter() - start) / frequency;
    // Measured in real time, stalls included, unlike runTime.
    bool timeUp = options_.exitAfterSeconds > 0 && elapsed >= options_.exitAfterSeconds;
    // Leaves before the swap, while the back buffer still holds the frame for the exit screenshot.
    if (timeUp || engine_.scenes().quitRequested()) {
      if (!options_.screenshotAtExit.empty() && !takeScreenshot(window_, options_.screenshotAtExit))
        result = 1;
      break;
    }
    SDL_GL_SwapWindow(window_);
    // At most about 60 frames a second where the swap does not wait.
    double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / frequency;
    // 1/62 s is about 16.1 ms: a frame that took 5 ms sleeps 11 ms, while one that waited for a 60
    // Hz swap is already past the limit and does not sleep.
    if (spent < 1.0 / 62) SDL_Delay(static_cast<Uint32>((1.0 / 62 - spent) * 1000));
  }
  // quit_ means the loop ended in events, before drawing. After a swap the back buffer's content
  // is undefined, so the frame is drawn again first. The other exits leave quit_ false and took
  // their picture already.
  if (quit_ && !options_.screenshotAtExit.empty()) {
    // Closed before the frame that would have taken it: take the last one.
    render();
    if (!takeScreenshot(window_, options_.screenshotAtExit)) result = 1;
  }
  close();
  return result;
}

}  // namespace

std::string screenshotFileName(int year, int month, int day, int hour, int minute, int second,
                               int n) {
  // Numbers are padded with zeros, so names sort by time: 5 March 2024, 07:08:09, n = 1 gives
  // commuter-line-20240305-070809-1.png.
  char name[96];
  std::snprintf(name, sizeof name, "commuter-line-%04d%02d%02d-%02d%02d%02d-%d.png", year, month,
                day, hour, minute, second, n);
  return name;
}

int runDesktop(Engine& engine, const DesktopOptions& options,
               std::function<void(double runTime)> perFrame) {
#ifdef CL_LEAK_CHECKED
  // The system's window, graphics and sound libraries keep some memory for
  // the life of the process (and are unloaded by SDL_Quit, so their stacks
  // cannot be named in a suppression): in sanitizer builds, what is
  // allocated on this thread while the window is open is not leak-checked.
  __lsan::ScopedDisabler systemLibraries;
#endif
  // Declared after the leak-check guard, so it is destroyed while the guard still holds.
  Desktop desktop(engine, options);
  return desktop.run(perFrame);
}

}  // namespace cl::app
