/*
 * Paints canvas items into an ImGui draw list, turning each item's rectangle into window pixels
 * and choosing the drawing by the widget's dynamic type. loadFonts() has to come first: until it
 * has set a font, draw() and badge() paint nothing, and it also sets the text measure that rich
 * text is laid out with. draw() walks the items in order and holds each button's label back until
 * the items below that button are painted. Fixed sizes such as borders, corner radii and font
 * sizes are in canvas units and are multiplied by the canvas scale.
 */
#include "app/desktop/ui_draw.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cstring>
#include <filesystem>

#include "app/desktop/menu_draw.h"
#include "common/strings.h"

namespace cl::desktop {

namespace {

constexpr float kBakedSize = 40;
// chineseRanges_ holds unsigned short, because the header does not include imgui.h, yet its data
// is passed to ImGui as ImWchar. An ImGui built with 32-bit characters would not match, so the
// build stops here.
static_assert(sizeof(ImWchar) == sizeof(unsigned short), "the glyph ranges are kept as 16 bits");

// `alpha` scales only the opacity and `shade` only the colour channels. Each product is clamped to
// 0..1 and rounded, so 0.5 becomes 127.5 + 0.5 = 128.
ImU32 rgba(const Color& c, float alpha = 1, float shade = 1) {
  auto byte = [](float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  return IM_COL32(byte(c.r * shade), byte(c.g * shade), byte(c.b * shade), byte(c.a * alpha));
}

// The weights add up to 1, so white gives 1 and black 0; green counts most.
float luminance(const Color& c) {
  return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
}

struct PixelRect {
  ImVec2 min, max;
  float width() const { return max.x - min.x; }
  float height() const { return max.y - min.y; }
  ImVec2 centre() const { return {(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f}; }
};

// Canvas y grows upwards and window y downwards, so the canvas corner (x0, y1) becomes the top
// left one. This keeps min above and left of max, which width() and height() rely on.
PixelRect toPixels(const CanvasRect& r, const CanvasScale& canvas) {
  Vec2 a = canvas.toWindow({r.x0, r.y1});
  Vec2 b = canvas.toWindow({r.x1, r.y0});
  return {{a.x, a.y}, {b.x, b.y}};
}

// The error_code overload reports failure instead of throwing, so an unreadable path simply counts
// as absent.
bool exists(const char* path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

// Text centred in a rectangle, wrapped at its width.
void centredText(ImDrawList& list, ImFont* font, float px, const PixelRect& r, ImU32 color,
                 const std::string& text) {
  if (text.empty() || px < 1) return;
  const char* begin = text.c_str();
  const char* end = begin + text.size();
  // ImGui takes a wrap width of 0 as no wrapping at all, so a very thin rectangle still wraps at
  // one font size.
  float wrap = std::max(px, r.width());
  ImVec2 size = font->CalcTextSizeA(px, FLT_MAX, wrap, begin, end);
  // Wrapped lines each centred: draw line by line.
  float y = r.centre().y - size.y * 0.5f;
  const char* line = begin;
  while (line < end) {
    // This call wants a scale and not a pixel size: 20 pixel text from a font baked at 40 passes
    // 0.5.
    const char* lineEnd = font->CalcWordWrapPositionA(px / font->FontSize, line, end, wrap);
    // At least one byte is taken each time, or the loop would never end when nothing fits the
    // width.
    if (lineEnd == line) lineEnd = line + 1;
    const char* nl =
        static_cast<const char*>(std::memchr(line, '\n', static_cast<size_t>(lineEnd - line)));
    // A line break inside the piece ends it early. The skipping at the foot of the loop then
    // passes over the break and any spaces, so they do not shift the centring of the next line.
    if (nl) lineEnd = nl;
    ImVec2 ls = font->CalcTextSizeA(px, FLT_MAX, 0, line, lineEnd);
    list.AddText(font, px, {r.centre().x - ls.x * 0.5f, y}, color, line, lineEnd);
    y += px;
    line = lineEnd;
    while (line < end && (*line == ' ' || *line == '\n')) ++line;
  }
}

// Where the handle stands along its track: a slider from -1 to 1 at value 0 gives 1 / 2 = 0.5. An
// empty or reversed range gives 0 instead of a division by zero. A scrollbar's value is passed on
// as it is, and the caller clamps it.
float leverFraction(const Widget& w) {
  if (auto* s = dynamic_cast<const Slider*>(&w)) {
    float span = s->maxValue() - s->minValue();
    return span > 0 ? (s->value() - s->minValue()) / span : 0;
  }
  if (auto* s = dynamic_cast<const Scrollbar*>(&w)) return s->value();
  return 0;
}

// The shaft runs from the tail to the centre and the head from the centre to the tip. With a half
// width of 50 and dx = -1 the tip lies 45 left of the centre and the tail 45 right; min and max
// then keep the shaft's corners in order. dy counts only when dx is 0.
void arrow(ImDrawList& list, const PixelRect& r, int dx, int dy, ImU32 color) {
  ImVec2 c = r.centre();
  float hw = r.width() * 0.5f, hh = r.height() * 0.5f;
  if (dx != 0) {
    float s = static_cast<float>(dx);
    float tip = c.x + hw * 0.9f * s, tail = c.x - hw * 0.9f * s;
    list.AddRectFilled({std::min(tail, c.x), c.y - hh * 0.28f},
                       {std::max(tail, c.x), c.y + hh * 0.28f}, color);
    list.AddTriangleFilled({tip, c.y}, {c.x, c.y - hh * 0.9f}, {c.x, c.y + hh * 0.9f}, color);
  } else {
    float s = static_cast<float>(dy);  // +1 points up the screen
    float tip = c.y - hh * 0.9f * s, tail = c.y + hh * 0.9f * s;
    list.AddRectFilled({c.x - hw * 0.28f, std::min(tail, c.y)},
                       {c.x + hw * 0.28f, std::max(tail, c.y)}, color);
    list.AddTriangleFilled({c.x, tip}, {c.x - hw * 0.9f, c.y}, {c.x + hw * 0.9f, c.y}, color);
  }
}

}  // namespace

// The Latin font is added first and the Chinese one merged into it, so a single ImFont serves both
// scripts. If only the Chinese file loads, it becomes the main font, and if neither does, ImGui's
// default takes over.
std::string UiPainter::loadFonts() {
  ImGuiIO& io = ImGui::GetIO();
  io.Fonts->Clear();
  // A wide texture keeps the many Chinese glyphs from making it very tall.
  io.Fonts->TexDesiredWidth = 4096;
  std::string report;
  // Pairs of first and last character, closed by a zero. The array is static because the atlas
  // keeps only the pointer and reads it when it is built.
  static const ImWchar latin[] = {0x0020, 0x024F, 0x0370, 0x03FF, 0x2000, 0x206F, 0x20A0,
                                  0x20CF, 0x2100, 0x21FF, 0x2500, 0x25FF, 0};
  bool haveLatin = exists(kLatinFont), haveChinese = exists(kChineseFont);
  if (haveLatin) {
    ImFontConfig cfg;
    cfg.OversampleH = 2;
    cfg.OversampleV = 1;
    font_ = io.Fonts->AddFontFromFileTTF(kLatinFont, kBakedSize, &cfg, latin);
    report += font_ ? "DejaVu Sans" : "";
  }
  if (haveChinese) {
    ImFontConfig cfg;
    // ImGui cannot merge into an atlas that has no font yet, so merging is on only when the Latin
    // font was loaded.
    cfg.MergeMode = font_ != nullptr;
    cfg.OversampleH = 1;
    cfg.OversampleV = 1;
    // The common set, and whatever the game's own texts use beyond it.
    ImFontGlyphRangesBuilder ranges;
    ranges.AddRanges(io.Fonts->GetGlyphRangesChineseSimplifiedCommon());
    for (const StringTable::Entry& e : strings().entries()) ranges.AddText(e.chinese.c_str());
    ImVector<ImWchar> built;
    ranges.BuildRanges(&built);
    // `built` ends with this block, while the atlas reads the ranges later, so they are copied
    // into the member, closing zero included. chineseRanges_ must not change until the atlas is
    // built.
    chineseRanges_.assign(built.begin(), built.end());
    ImFont* f = io.Fonts->AddFontFromFileTTF(kChineseFont, kBakedSize, &cfg, chineseRanges_.data());
    if (!font_) font_ = f;
    if (f) report += report.empty() ? "WenQuanYi Micro Hei" : " + WenQuanYi Micro Hei";
  }
  if (!font_) {
    font_ = io.Fonts->AddFontDefault();
    report = "the built-in font (DejaVu Sans and WenQuanYi Micro Hei not installed)";
  } else if (!haveChinese) {
    report += " (WenQuanYi Micro Hei not installed: Chinese texts will not show)";
  }
  ImFont* font = font_;
  // The lambda holds the font pointer itself, so it is good only as long as the atlas keeps that
  // font. The end is passed explicitly because a string_view need not end in a null character.
  measure_ = [font](std::string_view text, float size) {
    return font->CalcTextSizeA(size, FLT_MAX, 0, text.data(), text.data() + text.size()).x;
  };
  return report;
}

// Each missing character is listed once, in order of first appearance. Without a font the list is
// empty too, so an empty result proves nothing before loadFonts().
std::vector<unsigned> UiPainter::missingGlyphs(std::string_view text) const {
  std::vector<unsigned> missing;
  if (!font_) return missing;
  ImFontAtlas* atlas = ImGui::GetIO().Fonts;  // the font's own link is set by the build
  if (!atlas->IsBuilt()) atlas->Build();
  const char* at = text.data();
  const char* end = at + text.size();
  while (at < end) {
    unsigned c = 0;
    int n = ImTextCharFromUtf8(&c, at, end);
    if (n <= 0) break;
    at += n;
    // Line breaks steer the layout and need no glyph.
    if (c == '\n' || c == '\r') continue;
    if (!font_->FindGlyphNoFallback(static_cast<ImWchar>(c)) &&
        std::find(missing.begin(), missing.end(), c) == missing.end())
      missing.push_back(c);
  }
  return missing;
}

// Needs the items with parents before their children, and subtreeEnd as the index just past an
// item's last descendant. pendingLabels_ is a stack of the buttons still open: a button at 2 with
// subtreeEnd 5 gets its label after item 4 and before item 5. Nested buttons close from the inside
// out, so looking at the top of the stack is enough.
void UiPainter::draw(ImDrawList& list, const std::vector<UiItem>& items,
                     const CanvasScale& canvas) {
  if (!font_) return;
  pendingLabels_.clear();
  for (size_t i = 0; i < items.size(); ++i) {
    // A button's label goes over its children (the brake's lit images).
    while (!pendingLabels_.empty() && items[pendingLabels_.back()].subtreeEnd <= i) {
      drawLabel(list, items[pendingLabels_.back()], canvas);
      pendingLabels_.pop_back();
    }
    drawItem(list, items[i], canvas);
    if (dynamic_cast<const Button*>(items[i].widget)) pendingLabels_.push_back(i);
  }
  // Buttons whose subtree reaches the end of the list are still open here.
  while (!pendingLabels_.empty()) {
    drawLabel(list, items[pendingLabels_.back()], canvas);
    pendingLabels_.pop_back();
  }
}

void UiPainter::badge(ImDrawList& list, const CanvasScale& canvas, const char* text) {
  if (!font_) return;
  const float s = canvas.scale;
  float px = 20 * s;
  ImVec2 size = font_->CalcTextSizeA(px, FLT_MAX, 0, text);
  Vec2 c = canvas.toWindow({canvas.size.x * 0.5f, 30});
  // The box is the text's size plus 12 units at each side and 4 above and below.
  ImVec2 a{c.x - size.x * 0.5f - 12 * s, c.y - size.y * 0.5f - 4 * s};
  ImVec2 b{c.x + size.x * 0.5f + 12 * s, c.y + size.y * 0.5f + 4 * s};
  list.AddRectFilled(a, b, IM_COL32(20, 24, 32, 170), 8 * s);
  list.AddText(font_, px, {c.x - size.x * 0.5f, c.y - size.y * 0.5f}, IM_COL32(255, 210, 80, 255),
               text);
}

// The cast is unchecked: draw() queues only items that it has found to be buttons.
void UiPainter::drawLabel(ImDrawList& list, const UiItem& item, const CanvasScale& canvas) {
  auto* b = static_cast<const Button*>(item.widget);
  PixelRect r = toPixels(item.rect, canvas);
  // 42% of the button's height, up to 30 canvas units: at scale 1 a height of 50 gives 21, while
  // 100 would give 42 and is cut to 30.
  float px = std::min(r.height() * 0.42f, 30.0f * canvas.scale);
  // `dark` speaks of the text, not of the button: a bright face gets dark letters.
  bool dark = luminance(b->color) > 0.55f;
  ImU32 color = dark ? IM_COL32(25, 28, 34, 255) : IM_COL32(250, 250, 250, 255);
  // Keeps the three colour bytes and replaces the alpha, which ImGui packs in the top byte, so a
  // button that does not accept input has a faded label.
  if (!b->accepts()) color = (color & 0x00FFFFFFu) | (140u << 24);
  centredText(list, font_, px, r, color, shownText(*b, b->engine()));
}

// The first matching type draws and returns, so the order of the tests matters for a widget that
// fits more than one. A widget that fits none draws nothing.
void UiPainter::drawItem(ImDrawList& list, const UiItem& item, const CanvasScale& canvas) {
  Widget* w = item.widget;
  PixelRect r = toPixels(item.rect, canvas);
  const float s = canvas.scale;
  if (auto* b = dynamic_cast<const Button*>(w)) {
    // Only the face is left out; draw() still queues the label, which shows if there is text.
    if (b->color.a <= 0.0f) return;  // a touch region: felt, not seen
    // A light button face tinted by the button's colour, darker while held.
    float shade = b->held() ? 0.72f : 0.94f;
    float alpha = b->accepts() ? 1.0f : 0.55f;
    float round = std::min(14.0f * s, r.height() * 0.3f);
    // The shadow is painted first, shifted right and down, so that the face covers all but its
    // edge.
    list.AddRectFilled({r.min.x + 2 * s, r.min.y + 4 * s}, {r.max.x + 2 * s, r.max.y + 4 * s},
                       IM_COL32(0, 0, 0, 70), round);
    list.AddRectFilled(r.min, r.max, rgba(b->color, alpha, shade), round);
    list.AddRect(r.min, r.max, rgba(b->color, alpha, shade * 0.6f), round, 0, 2 * s);
    return;
  }
  if (dynamic_cast<const Slider*>(w) || dynamic_cast<const Scrollbar*>(w)) {
    bool vertical = isVertical(item.rect);
    float t = clamp01(leverFraction(*w));
    float round = std::min(r.width(), r.height()) * 0.5f;
    bool knob = w->interactable;
    if (!knob) {
      // A gauge: a slider the player cannot move.
      list.AddRectFilled(r.min, r.max, IM_COL32(0, 0, 0, 110), round);
      // A gauge fills from the left even when it is upright.
      ImVec2 fillMax = {r.min.x + r.width() * t, r.max.y};
      if (t > 0) list.AddRectFilled(r.min, fillMax, IM_COL32(80, 190, 255, 230), round);
      return;
    }
    float handle = handleLength(item.rect) * s;
    if (vertical) {
      float cx = r.centre().x, half = r.width() * 0.18f;
      list.AddRectFilled({cx - half, r.min.y}, {cx + half, r.max.y}, IM_COL32(20, 22, 28, 170),
                         half);
      // Notches of the throttle: five steps.
      for (int k = 0; k <= 5; ++k) {
        // The handle's centre can travel only the height less one handle, and the notches use the
        // same span to line up with it. With a height of 240 and a handle of 40 they are 200 / 5 =
        // 40 apart, the lowest 20 above the bottom.
        float y = r.max.y - handle * 0.5f - (r.height() - handle) * static_cast<float>(k) / 5.0f;
        list.AddLine({r.min.x + r.width() * 0.08f, y}, {r.min.x + r.width() * 0.24f, y},
                     IM_COL32(255, 255, 255, 170), 2 * s);
        list.AddLine({r.max.x - r.width() * 0.24f, y}, {r.max.x - r.width() * 0.08f, y},
                     IM_COL32(255, 255, 255, 170), 2 * s);
      }
      // Same formula as the notches, with t = 0 at the bottom, so t = 0.4 puts the handle on notch
      // 2.
      float y = r.max.y - handle * 0.5f - (r.height() - handle) * t;
      ImVec2 a{r.min.x + r.width() * 0.06f, y - handle * 0.5f};
      ImVec2 b{r.max.x - r.width() * 0.06f, y + handle * 0.5f};
      list.AddRectFilled(a, b,
                         w->held() ? IM_COL32(255, 200, 60, 255) : IM_COL32(235, 235, 235, 255),
                         handle * 0.2f);
      list.AddRect(a, b, IM_COL32(40, 40, 40, 255), handle * 0.2f, 0, 2 * s);
    } else {
      float cy = r.centre().y, half = r.height() * 0.18f;
      list.AddRectFilled({r.min.x, cy - half}, {r.max.x, cy + half}, IM_COL32(20, 22, 28, 170),
                         half);
      // Marks the middle, where the knob's centre stands at t = 0.5.
      list.AddLine({r.centre().x, r.min.y + r.height() * 0.2f},
                   {r.centre().x, r.max.y - r.height() * 0.2f}, IM_COL32(255, 255, 255, 150),
                   2 * s);
      float x = r.min.x + handle * 0.5f + (r.width() - handle) * t;
      ImVec2 c{x, cy};
      float radius = std::min(handle, r.height()) * 0.48f;
      list.AddCircleFilled(
          c, radius, w->held() ? IM_COL32(255, 200, 60, 255) : IM_COL32(235, 235, 235, 255), 32);
      list.AddCircle(c, radius, IM_COL32(40, 40, 40, 255), 32, 2 * s);
    }
    return;
  }
  if (auto* p = dynamic_cast<const ProgressBar*>(w)) {
    float round = std::min(r.width(), r.height()) * 0.3f;
    list.AddRectFilled(r.min, r.max, IM_COL32(0, 0, 0, 120), round);
    if (p->value() > 0)
      list.AddRectFilled(r.min, {r.min.x + r.width() * p->value(), r.max.y},
                         IM_COL32(90, 200, 90, 235), round);
    return;
  }
  if (auto* img = dynamic_cast<const Image*>(w)) {
    float fill = img->fillAmount();
    if (fill <= 0 || img->color.a <= 0) return;
    ImU32 color = rgba(img->color);
    std::string sprite = img->sprite;
    // Lower case makes the name tests below ignore case. The cast to unsigned char is needed
    // because tolower() is undefined for negative values.
    for (char& c : sprite) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Menu sprites get the first try; only a name that is not drawn there goes on to the arrow and
    // the plain rectangle.
    if (drawMenuSprite(list, sprite.c_str(), r.min.x, r.min.y, r.max.x, r.max.y, color)) return;
    if (sprite.find("arrow") != std::string::npos) {
      int dx = sprite.find("left") != std::string::npos
                   ? -1
                   : (sprite.find("right") != std::string::npos ? 1 : 0);
      // An arrow whose name gives no direction points up.
      int dy = dx != 0 ? 0 : (sprite.find("down") != std::string::npos ? -1 : 1);
      arrow(list, r, dx, dy, color);
      return;
    }
    // Filled images fill along their long side: from the left, or from the bottom.
    PixelRect f = r;
    // At a fill of 0.25 an image of 200 by 50 shows its left 50 pixels, and one of 50 by 200 its
    // lowest 50. A square fills from the left.
    if (r.width() >= r.height())
      f.max.x = r.min.x + r.width() * fill;
    else
      f.min.y = r.max.y - r.height() * fill;
    list.AddRectFilled(f.min, f.max, color,
                       std::min(6.0f * s, std::min(f.width(), f.height()) * 0.5f));
    return;
  }
  if (auto* rich = dynamic_cast<const RichText*>(w)) {
    // The layout is made in canvas units and only the finished runs are scaled, so the line breaks
    // do not depend on the window's size.
    RichLayout layout = layoutRichText(rich->text, item.rect, kRichTextSize, measure_);
    float px = kRichTextSize * s;
    for (const RichRun& run : layout.runs) {
      Vec2 at = canvas.toWindow(run.origin);
      ImU32 color = run.link >= 0 ? IM_COL32(120, 190, 255, 255) : IM_COL32(255, 255, 255, 255);
      list.AddText(font_, px, {at.x, at.y}, color, run.text.c_str(),
                   run.text.c_str() + run.text.size());
      if (run.link >= 0)
        list.AddLine({at.x, at.y + px * 1.05f}, {at.x + run.width * s, at.y + px * 1.05f}, color,
                     1.5f * s);
    }
    return;
  }
  if (auto* t = dynamic_cast<const Text*>(w)) {
    float px = t->fontSize * s;
    // A soft shadow keeps labels readable over the scenery.
    PixelRect shadow = {{r.min.x + 2 * s, r.min.y + 2 * s}, {r.max.x + 2 * s, r.max.y + 2 * s}};
    const std::string& shown = shownText(*t, t->engine());
    // The shadow fades with the text, so half-transparent text gets an alpha of 75 instead of 150.
    centredText(list, font_, px, shadow, IM_COL32(0, 0, 0, static_cast<int>(150 * t->color.a)),
                shown);
    centredText(list, font_, px, r, rgba(t->color), shown);
    return;
  }
  if (auto* panel = dynamic_cast<const Panel*>(w)) {
    if (panel->color.a <= 0) return;
    list.AddRectFilled(r.min, r.max, rgba(panel->color), 10 * s);
    return;
  }
}

}  // namespace cl::desktop
