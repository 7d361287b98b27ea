// A deer that, once enabled, runs through three points and then stands
// idle.
#pragma once

#include <string>

#include "platform/scene.h"

namespace cl {

class DeerRun final : public Component {
 public:
  Ref<Object> Target1, Target2, Target3;
  float speed = 0.0f;
  int counter = 0;        // 1, 2, 3: heading for Target1, 2, 3; 4: arrived
  std::string Walkcarry;  // the running clip
  std::string IdleAnim;   // the standing clip
  Ref<Object> model;      // carries the clip player
  Ref<Object> _me;        // the body that turns; its own object if left empty

  void onStart() override;
  void onFrame() override;

 private:
  void stepToward(const Object& target);
  void play(const std::string& clip);
};

}  // namespace cl
