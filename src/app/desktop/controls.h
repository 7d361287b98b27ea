// Keyboard and gamepad controls of a level, driven through the same widgets
// a finger presses (UiDriver), so every control path is the touch path.
//
// Keyboard: W/S or Up/Down move the throttle lever a notch (0.2) up or down;
// Space or B holds the brake; H holds the horn; A/D or Left/Right hold the
// track-switch lever left (0.1) or right (0.9) and let it go on release;
// Enter presses the first shown of open doors, close doors, next level and
// restart; Escape is the Back key; J, K and L go to the game as keys.
// Gamepad: left stick or d-pad up/down for the throttle, left/right for the
// track switch; A brake, B horn, X doors, Y like Enter; Start pauses or
// resumes (the Back key where there is no pause button), Back is the Back key.
#pragma once

#include <cstdint>

#include "platform/engine.h"

namespace cl::desktop {

enum class PadButton : uint8_t { A, B, X, Y, Start, Back, DpadUp, DpadDown, DpadLeft, DpadRight };

class Controls {
 public:
  explicit Controls(Engine& engine) : engine_(engine) {}

  // `repeat` marks the keyboard's auto-repeat.
  // A key went down or up (Key::Count: a key the game does not know).
  void key(Key key, bool down, bool repeat = false);
  void padButton(PadButton button, bool down);
  // Left stick, each axis -1..1 with y positive downwards (as pads report).
  void padStick(float x, float y);
  // Forget what is held (the scene changed: its controls are gone).
  void reset();
  // Let go of the brake, horn and track switch if held (focus lost).
  void releaseHeld();

  static constexpr float kNotch = 0.2f;
  static constexpr float kSwitchLeft = 0.1f, kSwitchRight = 0.9f;

 private:
  enum Source : uint8_t { kKeyA = 1, kKeyB = 2, kPad = 4, kStick = 8 };
  void notch(int direction);
  void hold(uint8_t& holders, uint8_t source, bool down, const char* path);
  void switchLever(int side, uint8_t source, bool down);
  void confirm();
  void doors();
  void pause();
  bool clickFirst(const char* const* paths, int count);

  Engine& engine_;
  uint8_t brake_ = 0, horn_ = 0;
  uint8_t switchLeft_ = 0, switchRight_ = 0;
  bool switchPressed_ = false;
  int stickY_ = 0, stickX_ = 0;  // -1, 0 or 1 after the dead zone
};

}  // namespace cl::desktop
