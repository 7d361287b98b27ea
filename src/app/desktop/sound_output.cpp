/*
 * Opens the default device first and creates the mixer only when that succeeds.
 */
#include "app/desktop/sound_output.h"

namespace cl::desktop {

bool SoundOutput::open(std::string& error) {
  if (!device_.open(nullptr, error)) return false;
  mixer_ = std::make_unique<SoundMixer>(device_);
  return true;
}

}  // namespace cl::desktop
