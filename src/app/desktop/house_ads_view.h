// The house advertisements in the window: banners at their units' corners
// and formats (the advertising kit's display units scaled to the window),
// the pre-loaded store's loading overlay, and full-screen interstitials
// with a close button. While an interstitial or the overlay is up it takes
// the pointer; the game underneath goes on.
#pragma once

#include <imgui.h>

#include <map>
#include <string>

namespace cl {
class HouseAdService;
class Engine;
}  // namespace cl

namespace cl::desktop {

class HouseAdsView {
 public:
  ~HouseAdsView();
  // Display units per window pixel: a phone held sideways is 640 x 360.
  static float scaleFor(float windowWidth, float windowHeight);
  void draw(ImDrawList& list, Engine& engine, float windowWidth, float windowHeight);
  // Frees the pictures; while the GL context still exists.
  void release();
  // A press at window pixel (x, y), y down. True when the advertisement
  // took it (the close button closes the interstitial).
  bool pointerDown(Engine& engine, float x, float y);

 private:
  struct Texture {
    unsigned id = 0;
    int width = 0, height = 0;
  };
  const Texture* texture(const std::string& file);
  std::map<std::string, Texture> textures_;
  ImVec2 close0_{}, close1_{};
};

}  // namespace cl::desktop
