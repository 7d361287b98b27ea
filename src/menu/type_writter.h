// Reveals a text one character at a time, at most one every 0.05 s of game
// time and at most one a frame, into a label. A character is one UTF-8 code
// point, so a Chinese text never shows half a glyph. It reveals once and
// stops while the game clock stands still.
#pragma once

#include <string>

#include "platform/scene.h"
#include "platform/widgets.h"

namespace cl {

class TypeWritter : public Component {
 public:
  static constexpr double kStepSeconds = 0.05;
  std::string msg01;   // the text shown so far, a prefix of output
  std::string output;  // the whole text
  int pos = 0;         // characters revealed
  double currentTime = 0;
  Ref<Text> ShowText;

  // Starts over with `text`: nothing shown yet, the first step due now.
  // Reserves room so that the reveal allocates nothing.
  void restart(const std::string& text);

  void onFrame() override;
};

}  // namespace cl
