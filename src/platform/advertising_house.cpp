/*
 * Chooses which of the game's own promotions fills an advertisement and builds the name of its
 * image file. Banners get theirs from a hash of the identifier, so it stays the same, while
 * interstitials alternate through a counter that presented() moves when AdWrapper brings a new one
 * on screen.
 */
#include "platform/advertising_house.h"

#include <cstdio>

namespace cl {

namespace {

constexpr HousePromotion kPromotions[] = {
    {"levels", "ads.promo.levels", 0},
    {"race", "ads.promo.race", 16},
};

// A stable spread of banner identifiers over the promotions.
size_t spread(std::string_view id) {
  size_t h = 5381;
  for (char c : id) h = h * 33 + static_cast<unsigned char>(c);
  return h;
}

}  // namespace

const HousePromotion* HouseAdService::promotions(size_t& count) {
  count = std::size(kPromotions);
  return kPromotions;
}

const HousePromotion& HouseAdService::promotionFor(std::string_view id) const {
  if (!interstitials().empty() && id == interstitials().front().id)
    return kPromotions[interstitialPromotion_ % std::size(kPromotions)];
  // The identifier "b" hashes to 5381 * 33 + 98 = 177671, which modulo 2 is 1: the race promotion.
  return kPromotions[spread(id) % std::size(kPromotions)];
}

std::string HouseAdService::creativeFile(const HousePromotion& p, int width, int height) {
  char size[32];
  std::snprintf(size, sizeof size, "-%dx%d.png", width, height);
  return std::string(p.creative) + size;
}

std::string HouseAdService::interstitialFile(const HousePromotion& p) {
  return std::string(p.creative) + "-interstitial.png";
}

void HouseAdService::presented(std::string_view what, std::string_view id) {
  // Interstitials take turns between the promotions.
  if (what == "show interstitial" && interstitials().size() == 1)
    interstitialPromotion_ = static_cast<size_t>(shows_++);
  // The wrapper removes the closed entry before this call, so a non-empty list means the next one
  // has just come up and takes its turn.
  if (what == "close interstitial" && !interstitials().empty())
    interstitialPromotion_ = static_cast<size_t>(shows_++);
  (void)id;
}

}  // namespace cl
