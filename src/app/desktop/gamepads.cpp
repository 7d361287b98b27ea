/*
 * Keeps open controllers paired with their joystick instance ids and turns a counter on the
 * engine's device into rumble. open has to come first, since it starts the subsystems the other
 * calls rely on; added and removed then keep the list current for vibrate.
 */
#include "app/desktop/gamepads.h"

namespace cl::desktop {

bool padButton(Uint8 b, PadButton& out) {
  switch (b) {
    case SDL_CONTROLLER_BUTTON_A:
      out = PadButton::A;
      return true;
    case SDL_CONTROLLER_BUTTON_B:
      out = PadButton::B;
      return true;
    case SDL_CONTROLLER_BUTTON_X:
      out = PadButton::X;
      return true;
    case SDL_CONTROLLER_BUTTON_Y:
      out = PadButton::Y;
      return true;
    case SDL_CONTROLLER_BUTTON_START:
      out = PadButton::Start;
      return true;
    case SDL_CONTROLLER_BUTTON_BACK:
      out = PadButton::Back;
      return true;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      out = PadButton::DpadUp;
      return true;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      out = PadButton::DpadDown;
      return true;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      out = PadButton::DpadLeft;
      return true;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      out = PadButton::DpadRight;
      return true;
    default:
      return false;
  }
}

Gamepads::~Gamepads() {
  for (auto& p : pads_) SDL_GameControllerClose(p.second);
  if (haptic_) SDL_HapticClose(haptic_);
}

void Gamepads::open() {
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_HAPTIC) != 0) return;
  if (SDL_NumHaptics() > 0) {
    haptic_ = SDL_HapticOpen(0);
    // A device that cannot rumble is closed and nulled, so vibrate and the destructor pass over
    // it.
    if (haptic_ && SDL_HapticRumbleInit(haptic_) != 0) {
      SDL_HapticClose(haptic_);
      haptic_ = nullptr;
    }
  }
}

void Gamepads::added(int deviceIndex) {
  if (!SDL_IsGameController(deviceIndex)) return;
  // The instance id is stored because removed gets that, not the device index.
  if (SDL_GameController* c = SDL_GameControllerOpen(deviceIndex))
    pads_.push_back({SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)), c});
}

void Gamepads::removed(SDL_JoystickID id) {
  for (size_t i = 0; i < pads_.size(); ++i)
    if (pads_[i].first == id) {
      SDL_GameControllerClose(pads_[i].second);
      pads_.erase(pads_.begin() + static_cast<long>(i));
      return;
    }
}

void Gamepads::vibrate(Engine& engine) {
  int now = engine.device().vibrations();
  // The first look, or a counter that fell, only sets the baseline: from 5 to 2 nothing rumbles,
  // then 3 does. Several vibrations between two looks give one rumble.
  if (seen_ < 0 || now < seen_) seen_ = now;
  if (now == seen_) return;
  seen_ = now;
  for (auto& p : pads_) SDL_GameControllerRumble(p.second, 0xC000, 0xC000, 400);
  if (haptic_) SDL_HapticRumblePlay(haptic_, 0.75f, 400);
}

}  // namespace cl::desktop
