// A road car's driver (the crossing traffic starts when enabled).
#pragma once

#include "platform/scene.h"

namespace cl {

class AICarScript : public Component {};

}  // namespace cl
