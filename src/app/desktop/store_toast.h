#pragma once

#include <cstddef>
#include <string>

#include "app/desktop/canvas.h"
#include "platform/preferences.h"

struct ImDrawList;

namespace cl::desktop {

// What the saved store had to say (a damaged file moved aside, a folder that
// cannot be written): the newest message, shown to the player for a few
// seconds near the top of the window. The terminal has the log's line.
class StoreToast {
 public:
  static constexpr double kSeconds = 6;
  void poll(const PreferenceStore& prefs, double now);
  void draw(ImDrawList& list, const CanvasScale& canvas, double now) const;

 private:
  size_t seen_ = 0;
  std::string text_;
  double until_ = 0;
};

}  // namespace cl::desktop
