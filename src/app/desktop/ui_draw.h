// Draws the canvas with Dear ImGui's draw lists: panels, buttons (their label
// above their child images), the throttle and track-switch levers, images
// with fill and colour, progress bars, text and rich text with links.
//
// Labels and buttons show their text from the string table in the stored
// language (shownText), or their literal text when they have no id.
//
// Fonts: DejaVu Sans for Latin text with WenQuanYi Micro Hei merged in for
// Chinese (the common simplified set and every character of the game's
// Chinese texts), baked once at 40 pixels and scaled to each label's size;
// ImGui's own font when neither file is installed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/desktop/canvas.h"

struct ImFont;
struct ImDrawList;

namespace cl::desktop {

constexpr const char* kLatinFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kChineseFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

class UiPainter {
 public:
  // Adds the fonts to ImGui's atlas (before the renderer builds its
  // texture). Returns a line saying which fonts were found.
  std::string loadFonts();
  void draw(ImDrawList& list, const std::vector<UiItem>& items, const CanvasScale& canvas);
  // A small tag at the bottom centre of the window (the autopilot drives).
  void badge(ImDrawList& list, const CanvasScale& canvas, const char* text);
  // Text widths in canvas units, for rich-text layout and its hit tests.
  const TextMeasure& measure() const { return measure_; }
  // The characters of a UTF-8 text that the loaded fonts have no glyph for
  // (builds the font atlas when the renderer has not yet).
  std::vector<unsigned> missingGlyphs(std::string_view text) const;

 private:
  void drawItem(ImDrawList& list, const UiItem& item, const CanvasScale& canvas);
  void drawLabel(ImDrawList& list, const UiItem& item, const CanvasScale& canvas);
  ImFont* font_ = nullptr;
  std::vector<unsigned short> chineseRanges_;  // ImWchar ranges; the atlas keeps a pointer
  TextMeasure measure_;
  std::vector<size_t> pendingLabels_;
};

}  // namespace cl::desktop
