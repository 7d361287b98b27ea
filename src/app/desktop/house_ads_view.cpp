/*
 * Paints the house advertisements into an ImGui draw list and takes the presses that belong to
 * them. draw goes from back to front: visible banners, the loading overlay, then the first waiting
 * interstitial, whose close button rectangle it stores for pointerDown to test. Pictures become GL
 * textures at their first use and stay cached by file name until release, so draw and release both
 * need the GL context current.
 */
#include "app/desktop/house_ads_view.h"

#include <GL/gl.h>

#include <algorithm>

#include "app/desktop/png.h"
#include "common/assets_directory.h"
#include "common/strings.h"
#include "platform/advertising_house.h"
#include "platform/engine.h"

namespace cl::desktop {

namespace {

// Null when the engine's ads are of another kind; draw then paints nothing and pointerDown takes
// no press.
HouseAdService* houseAds(Engine& engine) {
  return dynamic_cast<HouseAdService*>(engine.ads());
}

std::string_view say(Engine& engine, const char* id) {
  // The table looks texts up by a lasting id string.
  static std::map<std::string_view, std::string> ids;
  // The map's key views the caller's characters rather than copying them, so id must live as long
  // as the program, as a literal does.
  auto it = ids.find(id);
  if (it == ids.end()) it = ids.emplace(id, id).first;
  return strings().text(it->second, storedLanguage(engine.prefs()));
}

void caption(ImDrawList& list, ImVec2 p0, ImVec2 p1, std::string_view text, float size) {
  ImFont* font = ImGui::GetFont();
  // Half a text size is left free on either side: a box 320 wide with size 18 starts its text 9 in
  // and wraps at 302.
  float wrap = p1.x - p0.x - size;
  ImVec2 extent = font->CalcTextSizeA(size, wrap, wrap, text.data(), text.data() + text.size());
  ImVec2 at{p0.x + size * 0.5f, p0.y + size * 0.3f};
  list.AddRectFilled({at.x - size * 0.2f, at.y - size * 0.1f},
                     {at.x + extent.x + size * 0.2f, at.y + extent.y + size * 0.1f},
                     IM_COL32(0, 0, 0, 150), size * 0.2f);
  list.AddText(font, size, at, IM_COL32(255, 255, 255, 255), text.data(), text.data() + text.size(),
               wrap);
}

}  // namespace

HouseAdsView::~HouseAdsView() {
  // After an earlier release the map is empty, so this makes no GL call and the context may be
  // gone by then.
  release();
}

void HouseAdsView::release() {
  for (auto& [file, t] : textures_)
    if (t.id) glDeleteTextures(1, &t.id);
  textures_.clear();
}

float HouseAdsView::scaleFor(float w, float h) {
  // The tighter side decides: 1280 x 720 gives 2, 1280 x 360 gives 1. Below half size it stops
  // shrinking, so 200 x 100 gives 0.5.
  return std::max(0.5f, std::min(w / 640.0f, h / 360.0f));
}

const HouseAdsView::Texture* HouseAdsView::texture(const std::string& file) {
  auto it = textures_.find(file);
  if (it == textures_.end()) {
    Texture t;
    RgbaImage image;
    std::string error;
    if (readPng(assetsDirectory() + "/ads/" + file, image, error)) {
      glGenTextures(1, &t.id);
      glBindTexture(GL_TEXTURE_2D, t.id);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image.width, image.height, 0, GL_RGBA,
                   GL_UNSIGNED_BYTE, image.pixels.data());
      t.width = image.width;
      t.height = image.height;
    }
    // A missing picture is remembered as such: the caption still shows.
    it = textures_.emplace(file, t).first;
  }
  // Map nodes do not move, so the pointer holds while other pictures load, until release.
  return it->second.id ? &it->second : nullptr;
}

void HouseAdsView::draw(ImDrawList& list, Engine& engine, float w, float h) {
  HouseAdService* ads = houseAds(engine);
  // Emptied first, so a frame without an interstitial leaves no old button behind.
  close0_ = close1_ = {};
  if (!ads) return;
  const float s = scaleFor(w, h);
  for (const AdWrapper::Banner& b : ads->banners()) {
    if (!b.visible) continue;
    const HousePromotion& promo = ads->promotionFor(b.id);
    float bw = b.format.width * s, bh = b.format.height * s;
    // A corner that is neither top right nor bottom left falls to the top left.
    float x = b.format.corner == AdCorner::TopRight ? w - bw : 0.0f;
    float y = b.format.corner == AdCorner::BottomLeft ? h - bh : 0.0f;
    ImVec2 p0{x, y}, p1{x + bw, y + bh};
    if (const Texture* t =
            texture(HouseAdService::creativeFile(promo, b.format.width, b.format.height)))
      list.AddImage(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(t->id)), p0, p1);
    else
      list.AddRectFilled(p0, p1, IM_COL32(40, 90, 170, 255));
    // The text follows the banner's height up to a cap: at scale 1 a banner 50 high gets size 16,
    // one 90 high gets 18 instead of 28.8.
    caption(list, p0, p1, say(engine, promo.captionId), std::min(bh * 0.32f, 18.0f * s));
  }
  if (ads->loadingOverlay()) {
    list.AddRectFilled({0, 0}, {w, h}, IM_COL32(0, 0, 0, 170));
    std::string_view text = say(engine, "ads.loading");
    float size = 28.0f * s;
    ImVec2 extent =
        ImGui::GetFont()->CalcTextSizeA(size, w, 0, text.data(), text.data() + text.size());
    list.AddText(ImGui::GetFont(), size, {(w - extent.x) / 2, (h - extent.y) / 2},
                 IM_COL32(255, 255, 255, 255), text.data(), text.data() + text.size());
  }
  if (ads->interstitials().empty()) return;
  const HousePromotion& promo = ads->promotionFor(ads->interstitials().front().id);
  list.AddRectFilled({0, 0}, {w, h}, IM_COL32(10, 10, 14, 255));
  // The picture fills the window at its own proportions.
  float iw = w, ih = w * 9.0f / 16.0f;
  // A window of 1000 x 400 would need a height of 562.5, so the height becomes 400 and the width
  // about 711, with bars left and right.
  if (ih > h) {
    ih = h;
    iw = h * 16.0f / 9.0f;
  }
  ImVec2 p0{(w - iw) / 2, (h - ih) / 2}, p1{p0.x + iw, p0.y + ih};
  if (const Texture* t = texture(HouseAdService::interstitialFile(promo)))
    list.AddImage(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(t->id)), p0, p1);
  caption(list, {p0.x + 20 * s, p0.y + 20 * s}, {p1.x - 80 * s, p1.y}, say(engine, promo.captionId),
          30.0f * s);
  // The close button, top right.
  float b = 44.0f * s, m = 12.0f * s;
  // At scale 1 in a window 640 wide the button spans (584, 12) to (628, 56).
  close0_ = {w - b - m, m};
  close1_ = {w - m, m + b};
  list.AddCircleFilled({(close0_.x + close1_.x) / 2, (close0_.y + close1_.y) / 2}, b / 2,
                       IM_COL32(0, 0, 0, 200));
  float c = b * 0.22f;
  ImVec2 mid{(close0_.x + close1_.x) / 2, (close0_.y + close1_.y) / 2};
  list.AddLine({mid.x - c, mid.y - c}, {mid.x + c, mid.y + c}, IM_COL32(255, 255, 255, 255), 3 * s);
  list.AddLine({mid.x - c, mid.y + c}, {mid.x + c, mid.y - c}, IM_COL32(255, 255, 255, 255), 3 * s);
}

bool HouseAdsView::pointerDown(Engine& engine, float x, float y) {
  HouseAdService* ads = houseAds(engine);
  if (!ads) return false;
  if (!ads->interstitials().empty()) {
    // The whole square around the drawn circle counts, in the pixels of the last draw. A press
    // elsewhere is still taken, so it does not reach the game.
    if (x >= close0_.x && x <= close1_.x && y >= close0_.y && y <= close1_.y)
      ads->closeInterstitial();
    return true;
  }
  return ads->loadingOverlay();
}

}  // namespace cl::desktop
