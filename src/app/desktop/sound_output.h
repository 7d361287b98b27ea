// Sound output: the mixer behind an SDL audio device. Without a device the
// game runs silent.
#pragma once

#include <SDL.h>

#include <string>

#include "app/desktop/sound.h"

namespace cl::desktop {

class SoundOutput {
 public:
  SoundOutput() : bank_(kRate), mixer_(bank_) {}
  ~SoundOutput();
  SoundOutput(const SoundOutput&) = delete;
  SoundOutput& operator=(const SoundOutput&) = delete;

  // Starts the device pulling from the mixer. False, with the line to tell
  // the player in `error`, when there is no sound to be had.
  bool open(std::string& error);
  Mixer& mixer() { return mixer_; }

 private:
  static constexpr int kRate = 44100;
  static void callback(void* self, Uint8* stream, int bytes);
  SoundBank bank_;
  Mixer mixer_;
  SDL_AudioDeviceID device_ = 0;
  bool subsystem_ = false;
};

}  // namespace cl::desktop
