// Sound output: the OpenAL device and the mixer on it. Without a device the
// game runs silent.
#pragma once

#include <memory>
#include <string>

#include "app/desktop/sound.h"

namespace cl::desktop {

class SoundOutput {
 public:
  // Opens the default device. False, with the line to tell the player in
  // `error`, when there is no sound to be had.
  bool open(std::string& error);
  // Once a frame after the engine's frame; nothing without a device.
  void update(Engine& engine) {
    if (mixer_) mixer_->update(engine);
  }

 private:
  SoundDevice device_;
  std::unique_ptr<SoundMixer> mixer_;  // after the device: goes first
};

}  // namespace cl::desktop
