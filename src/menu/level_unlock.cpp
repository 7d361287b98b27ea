/*
 * Keeps a lock visible unless its level's stored value is exactly 1; level 1 has no lock.
 */
#include "menu/level_unlock.h"

#include "common/preference_keys.h"
#include "common/scene_helpers.h"
#include "platform/engine.h"

namespace cl {

void LevelUnlock::onFrame() {
  const PreferenceStore& p = engine().prefs();
  for (int level = 2; level <= 20; ++level)
    setShown(lockOf(level), p.readInt(prefkeys::unlockedLevel(level)) != 1);
}

}  // namespace cl
