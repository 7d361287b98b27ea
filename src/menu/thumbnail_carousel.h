// The carousel of level pictures in a catalogue: an image that steps through
// the pictures of the catalogue's levels, one every `interval` seconds of
// game time while the catalogue is open, from the first again after the
// last. The window draws the picture an image's sprite names.
#pragma once

#include <string>
#include <vector>

#include "platform/scene.h"
#include "platform/widgets.h"

namespace cl {

class ThumbnailCarousel : public Component {
 public:
  Ref<Image> Picture;
  std::vector<std::string> Pictures;  // sprite names, in the order shown
  float interval = 2.5f;
  int counter = 0;  // index of the picture shown

  void onStart() override;
  void onEnable() override;
  void onFrame() override;

 private:
  void show();
  float elapsed_ = 0;
};

}  // namespace cl
