// A deer that starts to run when enabled.
#pragma once

#include "platform/scene.h"

namespace cl {

class DeerRun : public Component {};

}  // namespace cl
