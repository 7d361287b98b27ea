// Keeps an object at the offset from a leader it had when it first became
// active, closing in on that point a share `followSharpness` of the way
// every 1/60 s of game time (so a sharpness of 1 sticks to it, 0.1 trails
// softly), the same at any frame rate.
#pragma once

#include "platform/scene.h"

namespace cl {

class BuggyFollow : public Component {
 public:
  Ref<Object> leader;
  float followSharpness = 0.1f;

  void onStart() override;
  void onLateFrame() override;

 private:
  Vec3 _followOffset;
};

}  // namespace cl
