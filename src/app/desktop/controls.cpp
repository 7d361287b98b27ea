/*
 * Turns keyboard and gamepad input into presses, releases and values on the level's HUD widgets,
 * which are looked up by path in the current scene at each action. key, padButton and padStick
 * translate events into a few shared actions: notch steps the throttle, hold and switchLever track
 * held controls, and clickFirst picks a button. A held control keeps a bit mask of the sources
 * pressing it and is let go only when the last one lifts.
 */
#include "app/desktop/controls.h"

#include "common/hud_paths.h"
#include "platform/widgets.h"

namespace cl::desktop {

namespace {
// The widget driver, reporting each input that took effect so that a run
// can record what the player did.
class NotedUi {
 public:
  NotedUi(Engine& engine, Scene& scene) : engine_(engine), ui_(scene) {}
  bool press(const char* path) { return note(ui_.press(path), UiAction::Press, path); }
  bool release(const char* path) { return note(ui_.release(path), UiAction::Release, path); }
  bool setValue(const char* path, float v) {
    return note(ui_.setValue(path, v), UiAction::Set, path, v);
  }

 private:
  bool note(bool ok, UiAction action, const char* path, float v = 0) {
    if (ok) engine_.input().noteUi(action, path, v);
    return ok;
  }
  Engine& engine_;
  UiDriver ui_;
};
}  // namespace

namespace {

constexpr float kDeadZone = 0.5f;

// The limits are exclusive: 0.5 still gives 0, 0.51 gives 1.
int axisStep(float v) {
  return v > kDeadZone ? 1 : (v < -kDeadZone ? -1 : 0);
}

}  // namespace

void Controls::key(Key k, bool down, bool repeat) {
  // The game gets the raw key as well, even when it also drives a widget below. Repeats are
  // dropped, so holding W moves the throttle one notch only.
  if (!repeat && k != Key::Count) engine_.input().pressKey(k, down);
  if (repeat) return;
  switch (k) {
    case Key::W:
    case Key::Up:
      if (down) notch(+1);
      break;
    case Key::S:
    case Key::Down:
      if (down) notch(-1);
      break;
    case Key::Space:
      hold(brake_, kKeyA, down, hud::Brake);
      break;
    case Key::B:
      hold(brake_, kKeyB, down, hud::Brake);
      break;
    case Key::H:
      hold(horn_, kKeyA, down, hud::Horn);
      break;
    case Key::A:
      switchLever(-1, kKeyA, down);
      break;
    case Key::Left:
      switchLever(-1, kKeyB, down);
      break;
    case Key::D:
      switchLever(+1, kKeyA, down);
      break;
    case Key::Right:
      switchLever(+1, kKeyB, down);
      break;
    case Key::Enter:
      if (down) confirm();
      break;
    default:
      break;
  }
}

void Controls::padButton(PadButton b, bool down) {
  switch (b) {
    case PadButton::A:
      hold(brake_, kPad, down, hud::Brake);
      break;
    case PadButton::B:
      hold(horn_, kPad, down, hud::Horn);
      break;
    case PadButton::X:
      if (down) doors();
      break;
    case PadButton::Y:
      if (down) confirm();
      break;
    case PadButton::Start:
      if (down) pause();
      break;
    case PadButton::Back:
      engine_.input().pressKey(Key::Back, down);
      break;
    case PadButton::DpadUp:
      if (down) notch(+1);
      break;
    case PadButton::DpadDown:
      if (down) notch(-1);
      break;
    case PadButton::DpadLeft:
      switchLever(-1, kPad, down);
      break;
    case PadButton::DpadRight:
      switchLever(+1, kPad, down);
      break;
  }
}

void Controls::padStick(float x, float y) {
  int sy = -axisStep(y);  // pushed up is a notch up
  // Acts only when the step changes, so one push is one notch until the stick comes back or
  // crosses over.
  if (sy != stickY_) {
    if (sy != 0) notch(sy);
    stickY_ = sy;
  }
  int sx = axisStep(x);
  if (sx != stickX_) {
    // The old side goes first. A stick that jumps from left to right in one event would otherwise
    // leave its bit set on the left.
    if (stickX_ != 0) switchLever(stickX_, kStick, false);
    if (sx != 0) switchLever(sx, kStick, true);
    stickX_ = sx;
  }
}

void Controls::reset() {
  // The stick steps are kept, so a stick still pushed over from the old scene does not count as a
  // new push.
  brake_ = horn_ = switchLeft_ = switchRight_ = 0;
  switchPressed_ = false;
}

void Controls::releaseHeld() {
  if (Scene* scene = engine_.scene()) {
    NotedUi ui(engine_, *scene);
    if (brake_) ui.release(hud::Brake);
    if (horn_) ui.release(hud::Horn);
    if (switchPressed_) ui.release(hud::TrackSwitch);
  }
  reset();
  stickX_ = stickY_ = 0;
}

void Controls::notch(int direction) {
  Scene* scene = engine_.scene();
  if (!scene) return;
  Object* o = scene->find(hud::Throttle);
  Scrollbar* lever = o ? o->get<Scrollbar>() : nullptr;
  if (!lever) return;
  // Steps from the lever's present value, wherever a pointer left it: 0.35 goes to 0.55, and 0.9
  // stops at 1.
  float v = clamp01(lever->value() + kNotch * static_cast<float>(direction));
  NotedUi(engine_, *scene).setValue(hud::Throttle, v);
}

void Controls::hold(uint8_t& holders, uint8_t source, bool down, const char* path) {
  Scene* scene = engine_.scene();
  // Only the first source presses and only the last releases. With Space then B down and Space
  // then B up, the mask runs 0, 1, 3, 2, 0, with a press at the first step and a release at the
  // last.
  uint8_t before = holders;
  holders = down ? (holders | source) : (holders & ~source);
  if (!scene) return;
  NotedUi ui(engine_, *scene);
  if (!before && holders) ui.press(path);
  if (before && !holders) ui.release(path);
}

void Controls::switchLever(int side, uint8_t source, bool down) {
  uint8_t& mine = side < 0 ? switchLeft_ : switchRight_;
  uint8_t& other = side < 0 ? switchRight_ : switchLeft_;
  mine = down ? (mine | source) : (mine & ~source);
  Scene* scene = engine_.scene();
  if (!scene) return;
  NotedUi ui(engine_, *scene);
  if (down) {
    // A press that was refused is tried again at the next key down, and the value is set only
    // while the press holds.
    if (!switchPressed_) switchPressed_ = ui.press(hud::TrackSwitch);
    if (switchPressed_) ui.setValue(hud::TrackSwitch, side < 0 ? kSwitchLeft : kSwitchRight);
    return;
  }
  // The other side is still held, so the lever swings over to it. After A down, D down and D up it
  // is back at 0.1.
  if (other) {
    if (switchPressed_) ui.setValue(hud::TrackSwitch, side < 0 ? kSwitchRight : kSwitchLeft);
  } else if (!mine && switchPressed_) {
    ui.release(hud::TrackSwitch);
    switchPressed_ = false;
  }
}

bool Controls::clickFirst(const char* const* paths, int count) {
  Scene* scene = engine_.scene();
  if (!scene) return false;
  for (int i = 0; i < count; ++i) {
    Object* o = scene->find(paths[i]);
    Button* b = o ? o->get<Button>() : nullptr;
    // A missing object, one without a button or one that does not accept input passes the turn to
    // the next path. The first that accepts ends the search, whatever its click returns.
    if (b && b->accepts()) {
      engine_.input().noteUi(UiAction::Click, paths[i]);
      return b->click();
    }
  }
  return false;
}

void Controls::confirm() {
  static const char* const paths[] = {hud::OpenDoor, hud::CloseDoor, hud::CompleteNext,
                                      hud::FailedRestart};
  clickFirst(paths, 4);
}

void Controls::doors() {
  static const char* const paths[] = {hud::OpenDoor, hud::CloseDoor};
  clickFirst(paths, 2);
}

void Controls::pause() {
  static const char* const paths[] = {hud::Pause, hud::PauseResume};
  if (!clickFirst(paths, 2)) {
    // A full keystroke at once, because pause runs only when the button goes down.
    engine_.input().pressKey(Key::Back, true);
    engine_.input().pressKey(Key::Back, false);
  }
}

}  // namespace cl::desktop
