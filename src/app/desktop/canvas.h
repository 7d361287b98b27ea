// The canvas of the widgets, laid out in a window of any shape, and the
// pointers (mouse and fingers) that press its controls.
//
// Canvas units: the widgets are designed on a 1280 x 720 reference canvas.
// A window of W x H pixels shows scale = min(W / 1280, H / 720) pixels per
// canvas unit, and the canvas covers the whole window: W / scale by
// H / scale units, so at least 1280 x 720. A 16:9 window shows the reference
// canvas exactly; a wider or a portrait window gets extra room on the long
// side, and controls anchored to an edge of a window-sized parent follow
// that edge. Canvas points have their origin at the bottom left with Y up;
// window pixels have theirs at the top left with Y down.
//
// Layout: a widget's rectangle is centred at its parent's anchor point
// (layout.anchor, 0..1 of the parent rectangle) plus layout.offset, with
// size layout.size times the object's scale. A centred widget of the full
// reference size (1280 x 720 or more) fills its parent instead, so a
// full-screen panel stays full-screen in a window of any shape. An object
// without a widget passes its parent's rectangle on; a root's parent is the
// whole canvas.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/handle.h"
#include "platform/math.h"
#include "platform/widgets.h"

namespace cl::desktop {

struct CanvasRect {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // canvas units, y up
  float width() const { return x1 - x0; }
  float height() const { return y1 - y0; }
  Vec2 centre() const { return {(x0 + x1) * 0.5f, (y0 + y1) * 0.5f}; }
  bool contains(Vec2 p) const { return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1; }
};

struct CanvasScale {
  static constexpr float kReferenceWidth = 1280, kReferenceHeight = 720;
  float windowWidth = kReferenceWidth, windowHeight = kReferenceHeight;
  float scale = 1;  // window pixels per canvas unit
  Vec2 size{kReferenceWidth, kReferenceHeight};

  static CanvasScale forWindow(float width, float height);
  CanvasRect rect() const { return {0, 0, size.x, size.y}; }
  Vec2 toWindow(Vec2 canvas) const { return {canvas.x * scale, windowHeight - canvas.y * scale}; }
  Vec2 toCanvas(Vec2 window) const { return {window.x / scale, (windowHeight - window.y) / scale}; }
};

// One drawn widget, in draw order: parents before their children.
struct UiItem {
  Widget* widget = nullptr;
  CanvasRect rect;
  size_t subtreeEnd = 0;  // items after this one and before subtreeEnd are its descendants
};

CanvasRect layoutRect(const RectLayout& layout, const CanvasRect& parent, Vec2 scale = {1, 1});

// The widgets to draw this frame: those on objects shown in the hierarchy,
// walking the roots and children in order.
void layoutCanvas(const Scene& scene, const CanvasScale& canvas, std::vector<UiItem>& out);

// Width in canvas units of `text` at `fontSize` canvas units.
using TextMeasure = std::function<float(std::string_view text, float fontSize)>;

// Rich text markup: <link=NAME>shown text</link> (or <link="NAME">) marks a
// clickable link; other tags in angle brackets are dropped. The text wraps
// at the rectangle's width, lines start at its left edge and the block is
// centred vertically.
struct RichRun {
  std::string text;
  Vec2 origin;  // canvas point of the run's top left
  float width = 0;
  int link = -1;  // index in RichLayout::links, or -1
};
struct RichLayout {
  std::vector<RichRun> runs;
  std::vector<std::string> links;
  float lineHeight = 0;
};
constexpr float kRichTextSize = 26;  // canvas units
RichLayout layoutRichText(std::string_view markup, const CanvasRect& rect, float fontSize,
                          const TextMeasure& measure);
// The link under a canvas point, or -1.
int linkAt(const RichLayout& layout, Vec2 point);

// Length of a lever's handle along its track, in canvas units; levers are
// vertical when taller than wide.
float handleLength(const CanvasRect& track);
bool isVertical(const CanvasRect& track);
// Lever position 0..1 of a canvas point, with the handle's centre on it.
float leverPosition(const CanvasRect& track, Vec2 point);

// Routes pointers (the mouse and each finger) to the widgets under them:
// a press on a button, lever or link is held by that pointer until it lifts.
// Buttons fire their click handlers when the pointer lifts over them; levers
// follow the pointer while held; links report their name on a release over
// the link that was pressed. A panel with a visible colour and controls that
// do not accept input stop a press from reaching what lies below them.
class PointerRouter {
 public:
  // `items` must be the layout last drawn (what the player sees).
  void down(int pointer, Vec2 at, const std::vector<UiItem>& items, const TextMeasure& measure);
  void move(int pointer, Vec2 at);
  void up(int pointer, Vec2 at, const std::vector<UiItem>& items, const TextMeasure& measure);
  // Lets go of everything (scene change, focus loss); no click fires.
  void releaseAll();
  bool holding(int pointer) const;
  // The widget a press at `at` would reach, or null.
  static Widget* hit(Vec2 at, const std::vector<UiItem>& items, const TextMeasure& measure,
                     int* linkOut = nullptr, std::string* linkName = nullptr);

 private:
  struct Hold {
    int pointer = 0;
    Ref<Component> widget;
    CanvasRect rect;
    float grab = 0;  // lever: pointer position minus handle position at the press
    std::string link;
  };
  std::vector<Hold> holds_;
};

}  // namespace cl::desktop
