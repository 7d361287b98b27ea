// ad-creatives ROOT: draws the house advertisements' pictures into
// ROOT/assets/ads/, one per promotion and format: a sky, rails and the
// promoted train(s). The captions are not in the pictures: the window writes
// them from the string table, in the player's language.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "app/desktop/png.h"
#include "platform/advertising_config.h"
#include "platform/advertising_house.h"

namespace {

using cl::desktop::RgbaImage;

// Channels run from 0 to 1; put() clamps them and scales them to bytes.
struct Rgb {
  float r, g, b;
};

// Linear blend: t = 0 gives a and t = 1 gives b. t is not clamped.
Rgb mix(Rgb a, Rgb b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

void put(RgbaImage& im, int x, int y, Rgb c) {
  // Pixels outside the picture are dropped, so shapes may run over its edges without checks of
  // their own.
  if (x < 0 || y < 0 || x >= im.width || y >= im.height) return;
  uint8_t* p =
      &im.pixels[(static_cast<size_t>(y) * static_cast<size_t>(im.width) + static_cast<size_t>(x)) *
                 4];
  p[0] = static_cast<uint8_t>(std::clamp(c.r, 0.0f, 1.0f) * 255);
  p[1] = static_cast<uint8_t>(std::clamp(c.g, 0.0f, 1.0f) * 255);
  p[2] = static_cast<uint8_t>(std::clamp(c.b, 0.0f, 1.0f) * 255);
  p[3] = 255;
}

// Corners are truncated to whole pixels and the far edge is left out: x from 10.2 to 12.9 fills
// columns 10 and 11, and 3.2 to 3.9 fills nothing.
void box(RgbaImage& im, float x0, float y0, float x1, float y1, Rgb c) {
  for (int y = static_cast<int>(y0); y < static_cast<int>(y1); ++y)
    for (int x = static_cast<int>(x0); x < static_cast<int>(x1); ++x) put(im, x, y, c);
}

// A train seen from the side, its nose at `x`, on the rail line at `rail`.
void train(RgbaImage& im, float x, float rail, float h, Rgb body, int cars) {
  // All sizes are shares of the height h. At h = 50 a car is 160 long with a gap of 7.5, so each
  // further car lies 167.5 to the left.
  const float len = h * 3.2f, gap = h * 0.15f;
  for (int i = 0; i < cars; ++i) {
    float x1 = x - i * (len + gap), x0 = x1 - len;
    box(im, x0, rail - h, x1, rail - h * 0.12f, body);
    box(im, x0, rail - h * 0.42f, x1, rail - h * 0.34f, {0.95f, 0.95f, 0.9f});  // stripe
    // A window is drawn only if it ends short of the car's right margin. At h = 50 they start 15,
    // 45, 75 and 105 from the left end; a fifth at 135 would end at 155, past the limit of 150.
    for (float w = x0 + h * 0.3f; w + h * 0.4f < x1 - h * 0.2f; w += h * 0.6f)
      box(im, w, rail - h * 0.85f, w + h * 0.4f, rail - h * 0.55f, {0.75f, 0.88f, 0.98f});
    // Wheels come after the body because their tops overlap its lower edge.
    for (float wx : {x0 + h * 0.5f, x1 - h * 0.5f})
      box(im, wx - h * 0.14f, rail - h * 0.16f, wx + h * 0.14f, rail, {0.12f, 0.12f, 0.14f});
  }
}

RgbaImage picture(const cl::HousePromotion& p, int w, int h) {
  RgbaImage im;
  im.width = w;
  im.height = h;
  im.pixels.assign(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 255);
  // A promotion with a nonzero level gets the orange sky and two trains; level 0 gets the blue sky
  // and one.
  const bool race = p.level != 0;
  const Rgb skyTop = race ? Rgb{0.95f, 0.45f, 0.2f} : Rgb{0.2f, 0.45f, 0.85f};
  const Rgb skyLow = race ? Rgb{0.99f, 0.8f, 0.45f} : Rgb{0.65f, 0.85f, 0.98f};
  const float ground = h * 0.78f;
  for (int y = 0; y < h; ++y) {
    Rgb c = y < ground ? mix(skyTop, skyLow, y / ground) : Rgb{0.3f, 0.55f, 0.25f};
    for (int x = 0; x < w; ++x) put(im, x, y, c);
  }
  // Hills, then the rails with their sleepers.
  for (int x = 0; x < w; ++x) {
    // The waves are scaled by the width, so every format shows the same hills. At x = 0 with h =
    // 180 the ground is at 140.4 and the top at 114.48, so filling starts in row 114.
    float top =
        ground - h * 0.12f * (1.2f + std::sin(x * 6.0f / w) + 0.5f * std::sin(x * 17.0f / w));
    for (int y = static_cast<int>(top); y < ground; ++y) put(im, x, y, {0.36f, 0.6f, 0.32f});
  }
  // The minimum of 2 keeps rails and sleepers, each half a unit high, at least one pixel tall in
  // pictures lower than 40.
  const float unit = std::max(2.0f, h * 0.05f);
  auto rails = [&](float at) {
    box(im, 0, at, static_cast<float>(w), at + unit * 0.5f, {0.45f, 0.45f, 0.5f});
    for (float x = 0; x < w; x += unit * 3)
      box(im, x, at + unit * 0.5f, x + unit, at + unit, {0.4f, 0.28f, 0.18f});
  };
  // The width limits the train in tall formats: 320 by 180 gives min(50.4, 28.8) = 28.8. Four cars
  // are then about 382 long, so the tail is cut off at the left edge.
  float trainH = std::min(h * 0.28f, w * 0.09f);
  if (race) {
    // Both tracks are laid before either train, because the near train's roof can reach up into
    // the far track's sleepers and must cover them.
    rails(ground + unit);
    rails(ground - trainH * 0.9f);
    train(im, w * 0.92f, ground + unit, trainH, {0.85f, 0.15f, 0.15f}, 3);
    train(im, w * 0.78f, ground - trainH * 0.9f, trainH * 0.8f, {0.15f, 0.2f, 0.6f}, 3);
  } else {
    rails(ground + unit);
    train(im, w * 0.9f, ground + unit, trainH, {0.95f, 0.75f, 0.1f}, 4);
  }
  // A frame, so the advertisement reads as one.
  const Rgb edge{0.1f, 0.1f, 0.12f};
  // Drawn last so that the one-pixel border lies over the scenery.
  box(im, 0, 0, static_cast<float>(w), 1, edge);
  box(im, 0, static_cast<float>(h - 1), static_cast<float>(w), static_cast<float>(h), edge);
  box(im, 0, 0, 1, static_cast<float>(h), edge);
  box(im, static_cast<float>(w - 1), 0, static_cast<float>(w), static_cast<float>(h), edge);
  return im;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: ad-creatives ROOT (writes ROOT/assets/ads/*.png)\n");
    return 2;
  }
  std::string dir = std::string(argv[1]) + "/assets/ads/";
  size_t count = 0;
  // The call also fills in count, so it must come before the loop.
  const cl::HousePromotion* promos = cl::HouseAdService::promotions(count);
  for (size_t i = 0; i < count; ++i) {
    std::string error;
    for (int u = 0; u < cl::kBannerUnitCount; ++u) {
      cl::BannerFormat f = cl::bannerFormat(static_cast<cl::BannerUnit>(u));
      std::string file = dir + cl::HouseAdService::creativeFile(promos[i], f.width, f.height);
      // The first failed write ends the run with status 1; pictures already written stay in place.
      if (!cl::desktop::writePng(file, picture(promos[i], f.width, f.height), error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
      }
    }
    std::string file = dir + cl::HouseAdService::interstitialFile(promos[i]);
    if (!cl::desktop::writePng(file, picture(promos[i], 320, 180), error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
  }
  return 0;
}
