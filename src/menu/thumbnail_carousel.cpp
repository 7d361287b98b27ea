#include "menu/thumbnail_carousel.h"

#include "platform/engine.h"

namespace cl {

void ThumbnailCarousel::onStart() {
  show();
}

void ThumbnailCarousel::onEnable() {
  elapsed_ = 0;
}

void ThumbnailCarousel::onFrame() {
  if (Pictures.empty() || interval <= 0) return;
  elapsed_ += engine().clock().deltaTime();
  if (elapsed_ < interval) return;
  elapsed_ -= interval;
  counter = (counter + 1) % static_cast<int>(Pictures.size());
  show();
}

void ThumbnailCarousel::show() {
  Image* image = Picture.get();
  if (!image || Pictures.empty()) return;
  if (counter < 0 || counter >= static_cast<int>(Pictures.size())) counter = 0;
  // The names are all as long, so this reuses the sprite's storage.
  image->sprite = Pictures[static_cast<size_t>(counter)];
}

}  // namespace cl
