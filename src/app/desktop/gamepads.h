// Game controllers and the haptic device that vibrates for the game: pads
// are opened as they are plugged in and closed as they go, and each
// vibration the game asks for rumbles them all.
#pragma once

#include <SDL.h>

#include <utility>
#include <vector>

#include "app/desktop/controls.h"
#include "platform/engine.h"

namespace cl::desktop {

// The game's button for an SDL controller button; false for one it does not
// use.
bool padButton(Uint8 button, PadButton& out);

class Gamepads {
 public:
  Gamepads() = default;
  ~Gamepads();
  Gamepads(const Gamepads&) = delete;
  Gamepads& operator=(const Gamepads&) = delete;

  // Starts the controller and haptic subsystems and opens the first haptic
  // device that rumbles.
  void open();
  // A controller was plugged in (SDL's device index) or taken out (its
  // joystick instance id).
  void added(int deviceIndex);
  void removed(SDL_JoystickID id);
  // A vibration the game asked for since the last look.
  void vibrate(Engine& engine);

 private:
  std::vector<std::pair<SDL_JoystickID, SDL_GameController*>> pads_;
  SDL_Haptic* haptic_ = nullptr;
  int seen_ = -1;
};

}  // namespace cl::desktop
