// Keyboard and gamepad controls reach the level's widgets by their paths.
#if CL_HAVE_DESKTOP

#include "app/desktop/controls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/hud_paths.h"
#include "platform/widgets.h"

namespace cl::desktop {
namespace {

// Plays key, pad button and stick events into a small level and checks how its widgets and the
// engine's input respond. Level builds the engine, a scene and the widgets, and binds the buttons
// and the lever to Hud counters; a test then sends events through Controls and compares counts or
// slider values. The counters only go up, so expected numbers add up over a whole test. Widgets
// react at once, while key state is read from the engine's input after a frame.
class Hud : public Component {
 public:
  int brakeOn = 0, brakeOff = 0, hornOn = 0, hornOff = 0, opened = 0, closed = 0, paused = 0;
  int switchHeld = 0, switchLet = 0;
  void BrakeOn() { ++brakeOn; }
  void BrakeOff() { ++brakeOff; }
  void HornOn() { ++hornOn; }
  void HornOff() { ++hornOff; }
  void Open() { ++opened; }
  void Close() { ++closed; }
  void Pause() { ++paused; }
  void SwitchHeld() { ++switchHeld; }
  void SwitchLet() { ++switchLet; }
};

// The engine must stay declared before controls: members are built in order and destroyed in
// reverse, so the reference given to Controls names a live engine at both ends.
struct Level {
  Engine engine;
  Hud* hud = nullptr;
  Scrollbar* throttle = nullptr;
  Slider* trackSwitch = nullptr;
  Button* open = nullptr;
  Button* close = nullptr;
  Controls controls{engine};

  template <class W>
  W& at(Scene& s, Object* parent, const char* name) {
    return s.create(name, parent).add<W>();
  }
  // Object names and their parents form the paths by which Controls finds the widgets, so renaming
  // or moving one here cuts it off from its key.
  Level() {
    auto s = std::make_unique<Scene>(engine, "level", 2);
    Object& canvas = s->create("Canvas");
    hud = &canvas.add<Hud>();
    Object& panel = s->create("PanelRaceBtnsPanel", &canvas);
    throttle = &at<Scrollbar>(*s, &panel, "Throttle");
    Button& brake = at<Button>(*s, &panel, "Brake");
    brake.onPress.push_back(Binding::to(*hud, &Hud::BrakeOn));
    brake.onRelease.push_back(Binding::to(*hud, &Hud::BrakeOff));
    Button& horn = at<Button>(*s, &panel, "Horn");
    horn.onPress.push_back(Binding::to(*hud, &Hud::HornOn));
    horn.onRelease.push_back(Binding::to(*hud, &Hud::HornOff));
    trackSwitch = &at<Slider>(*s, &panel, "TrackSwitch");
    trackSwitch->setValue(0.5f);
    trackSwitch->onPress.push_back(Binding::to(*hud, &Hud::SwitchHeld));
    trackSwitch->onRelease.push_back(Binding::to(*hud, &Hud::SwitchLet));
    at<Button>(*s, &panel, "Pause").onClick.push_back(Binding::to(*hud, &Hud::Pause));
    open = &at<Button>(*s, &canvas, "OpenDoor");
    open->onClick.push_back(Binding::to(*hud, &Hud::Open));
    close = &at<Button>(*s, &canvas, "CloseDoor");
    close->onClick.push_back(Binding::to(*hud, &Hud::Close));
    // The move hands the scene to the engine and leaves s null, so widgets are added before it.
    // The raw pointers kept above stay good because only the owner changes, not the scene's place
    // in memory.
    engine.scenes().setCurrent(std::move(s), 2);
  }
  void tap(Key k) {
    controls.key(k, true);
    controls.key(k, false);
  }
};

TEST(Controls, ThrottleMovesANotchAPress) {
  Level l;
  l.tap(Key::W);
  l.tap(Key::Up);
  EXPECT_NEAR(l.throttle->value(), 0.4f, 1e-6f);
  l.controls.key(Key::W, true, /*repeat=*/true);  // auto-repeat does nothing
  EXPECT_NEAR(l.throttle->value(), 0.4f, 1e-6f);
  l.tap(Key::S);
  EXPECT_NEAR(l.throttle->value(), 0.2f, 1e-6f);
  // From 0.2 one notch reaches the bottom and the other seven must change nothing; the exact
  // comparison with 0 also rules out a rounding remainder. Going up, five notches of 0.2 fill the
  // range and three are spare.
  for (int i = 0; i < 8; ++i) l.tap(Key::Down);
  EXPECT_EQ(l.throttle->value(), 0.0f);
  for (int i = 0; i < 8; ++i) l.tap(Key::W);
  EXPECT_EQ(l.throttle->value(), 1.0f);
}

TEST(Controls, BrakeAndHornAreHeldWhileAnyKeyHoldsThem) {
  Level l;
  l.controls.key(Key::Space, true);
  l.controls.key(Key::B, true);
  l.controls.key(Key::Space, false);
  EXPECT_EQ(l.hud->brakeOn, 1);
  EXPECT_EQ(l.hud->brakeOff, 0);
  // The pad button joins before B is let go, so the brake passes from keyboard to pad without a
  // gap. The release fires only when the last holder, here A, is gone.
  l.controls.padButton(PadButton::A, true);
  l.controls.key(Key::B, false);
  EXPECT_EQ(l.hud->brakeOff, 0);
  l.controls.padButton(PadButton::A, false);
  EXPECT_EQ(l.hud->brakeOff, 1);
  l.controls.key(Key::H, true);
  EXPECT_EQ(l.hud->hornOn, 1);
  l.controls.releaseHeld();  // focus lost
  EXPECT_EQ(l.hud->hornOff, 1);
}

TEST(Controls, TrackSwitchLeverIsHeldToASide) {
  Level l;
  l.controls.key(Key::A, true);
  EXPECT_TRUE(l.trackSwitch->held());
  EXPECT_FLOAT_EQ(l.trackSwitch->value(), Controls::kSwitchLeft);
  l.controls.key(Key::Right, true);  // the other side while held
  EXPECT_FLOAT_EQ(l.trackSwitch->value(), Controls::kSwitchRight);
  l.controls.key(Key::Right, false);  // back to the side still held
  EXPECT_FLOAT_EQ(l.trackSwitch->value(), Controls::kSwitchLeft);
  EXPECT_TRUE(l.trackSwitch->held());
  l.controls.key(Key::A, false);
  EXPECT_FALSE(l.trackSwitch->held());
  // The lever went left, right and left again, yet that is one hold: changing sides moves the
  // value without a release and a new press.
  EXPECT_EQ(l.hud->switchHeld, 1);
  EXPECT_EQ(l.hud->switchLet, 1);

  // The stick: pushed right holds the lever right, back to the middle lets go.
  l.controls.padStick(0.9f, 0);
  EXPECT_FLOAT_EQ(l.trackSwitch->value(), Controls::kSwitchRight);
  l.controls.padStick(0.1f, 0);
  EXPECT_FALSE(l.trackSwitch->held());
  // Pushed up: one notch however long it stays up.
  l.controls.padStick(0, -1);
  // Negative y is up. The stick did not return to the middle between the two readings, so the
  // throttle gains 0.2 once, not 0.4.
  l.controls.padStick(0, -0.8f);
  EXPECT_NEAR(l.throttle->value(), 0.2f, 1e-6f);
}

TEST(Controls, EnterPressesTheFirstShownButtonAndEscapeIsBack) {
  Level l;
  l.open->object().hide();
  l.tap(Key::Enter);
  EXPECT_EQ(l.hud->closed, 1);
  EXPECT_EQ(l.hud->opened, 0);
  l.open->object().show();
  l.controls.padButton(PadButton::X, true);
  EXPECT_EQ(l.hud->opened, 1);
  l.controls.padButton(PadButton::Start, true);
  EXPECT_EQ(l.hud->paused, 1);

  l.controls.key(Key::Back, true);
  l.controls.key(Key::J, true);
  l.engine.frame();
  EXPECT_TRUE(l.engine.input().keyDown(Key::Back));
  EXPECT_TRUE(l.engine.input().key(Key::J));
  l.controls.key(Key::Back, false);
  l.engine.frame();
  EXPECT_TRUE(l.engine.input().keyUp(Key::Back));
}

TEST(Controls, NothingHappensWithoutTheControls) {
  Engine engine;
  Controls c(engine);
  c.key(Key::W, true);
  c.key(Key::Space, true);
  c.key(Key::A, true);
  c.key(Key::Enter, true);
  // Space and A went down while there was no scene, so their releases now arrive in a scene that
  // never saw the presses and has no widgets.
  engine.scenes().setCurrent(std::make_unique<Scene>(engine, "empty", 1), 1);
  c.key(Key::Space, false);
  c.key(Key::A, false);
  c.padStick(1, 1);
  SUCCEED();
}

// What the keys did reaches the input observers, so that a run in the window
// can record the player's inputs.
TEST(Controls, ThePlayersInputsAreReportedForTheRecording) {
  Level l;
  std::vector<std::string> seen;
  l.engine.input().setObservers(
      [&](const UiEvent& e) {
        seen.push_back(std::to_string(static_cast<int>(e.action)) + " " + e.path);
      },
      [&](Key k, bool down) {
        seen.push_back(std::string(down ? "down " : "up ") + std::to_string(static_cast<int>(k)));
      });
  l.controls.key(Key::W, true);
  l.controls.key(Key::W, false);
  l.controls.key(Key::Space, true);
  l.controls.key(Key::Space, false);
  // Searches the whole list, so extra events and their order do not affect the checks.
  auto has = [&](const std::string& what) {
    return std::find(seen.begin(), seen.end(), what) != seen.end();
  };
  EXPECT_TRUE(has(std::to_string(static_cast<int>(UiAction::Set)) + " " + hud::Throttle));
  EXPECT_TRUE(has(std::to_string(static_cast<int>(UiAction::Press)) + " " + hud::Brake));
  EXPECT_TRUE(has(std::to_string(static_cast<int>(UiAction::Release)) + " " + hud::Brake));
  EXPECT_TRUE(has("down " + std::to_string(static_cast<int>(Key::W))));
}

}  // namespace
}  // namespace cl::desktop

#endif
