// The station jeep's push animation, switched on by the player train.
#pragma once

#include "platform/scene.h"

namespace cl {

class JeepPush : public Component {};

}  // namespace cl
