// The analytics sample: five operations, each logging one fixed event.
// Nothing in the game calls them; they show how an event is sent.
#pragma once

#include "platform/scene.h"

namespace cl {

class AnalyticsSample : public Component {
 public:
  void LogLogin();
  void LogProgress();
  void LogPostScore();
  void LogJoinGroup();
  void LogLevelUp();
};

}  // namespace cl
