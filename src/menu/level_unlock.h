// The lock icons over the level buttons of the catalogues, recomputed every
// frame from the saved unlock keys.
#pragma once

#include <array>

#include "platform/scene.h"

namespace cl {

class LevelUnlock : public Component {
 public:
  // LockLevel2 to LockLevel20: index 0 is level 2.
  std::array<Ref<Object>, 19> LockLevel;
  Ref<Object>& lockOf(int level) { return LockLevel[static_cast<size_t>(level - 2)]; }

  void onFrame() override;
};

}  // namespace cl
