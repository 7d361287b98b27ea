// Checks a built level scene against what the game's rules need of it: one
// junction object per track-change zone in route order, every scene path the
// controllers look up, and every reference a rule uses when the scene has
// that kind of zone. Each problem is one readable line.
#pragma once

#include <string>
#include <vector>

#include "platform/scene.h"

namespace cl::content {

std::vector<std::string> checkLevelScene(const Scene& scene);

}  // namespace cl::content
