/*
 * Lays the widgets out as a flat list of rectangles and turns pointer positions into presses on
 * them. layoutCanvas walks the hierarchy into UiItems, and PointerRouter::hit reads that list from
 * its end, so the widget drawn last is found first. down, move and up share holds_, which ties a
 * pointer to one widget from press to lift. Lever positions travel as 0..1 between the track
 * geometry and the widget's own range, and are clamped where the value is set.
 */
#include "app/desktop/canvas.h"

#include <algorithm>

#include "platform/engine.h"
#include "platform/scene.h"

namespace cl::desktop {

CanvasScale CanvasScale::forWindow(float width, float height) {
  CanvasScale c;
  // Sizes below 1 count as 1, which keeps scale above zero and the divisions below finite.
  c.windowWidth = std::max(1.0f, width);
  c.windowHeight = std::max(1.0f, height);
  // The smaller ratio lets the reference canvas fit on both axes: a 1920 x 720 window gives
  // min(1.5, 1) = 1 and a canvas of 1920 x 720 units.
  c.scale = std::min(c.windowWidth / kReferenceWidth, c.windowHeight / kReferenceHeight);
  c.size = {c.windowWidth / c.scale, c.windowHeight / c.scale};
  return c;
}

CanvasRect layoutRect(const RectLayout& layout, const CanvasRect& parent, Vec2 scale) {
  if (layout.size.x >= CanvasScale::kReferenceWidth &&
      layout.size.y >= CanvasScale::kReferenceHeight && layout.anchor == Vec2{0.5f, 0.5f} &&
      layout.offset == Vec2{} && scale == Vec2{1, 1})
    return parent;  // a full-screen panel stays full-screen in any window
  // A 200 x 100 widget with anchor {1, 0} and offset {-120, 70} in a 1280 x 720 parent is centred
  // at (1160, 70).
  float cx = parent.x0 + layout.anchor.x * parent.width() + layout.offset.x;
  float cy = parent.y0 + layout.anchor.y * parent.height() + layout.offset.y;
  // A mirrored object has a negative scale; without fabs its edges would swap and contains would
  // match no point inside it.
  float hw = std::fabs(layout.size.x * scale.x) * 0.5f;
  float hh = std::fabs(layout.size.y * scale.y) * 0.5f;
  return {cx - hw, cy - hh, cx + hw, cy + hh};
}

namespace {

void layoutObject(const Object& o, const CanvasRect& parent, std::vector<UiItem>& out) {
  // Returning here drops the whole subtree, as the children are reached only from below.
  if (!o.shownInHierarchy() || o.destroyPending()) return;
  CanvasRect rect = parent;
  // An index, because the recursion can grow the vector and move its elements.
  size_t self = out.size();
  bool drawn = false;
  if (Widget* w = o.get<Widget>()) {
    Vec3 s = o.localScale();
    rect = layoutRect(w->layout, parent, {s.x, s.y});
    // A disabled widget is not listed, but its rectangle still places its children.
    if (w->enabled()) {
      out.push_back({w, rect, 0});
      drawn = true;
    }
  }
  for (const Object* child : o.children()) layoutObject(*child, rect, out);
  // Known only after the children are appended: item 3 with two descendants gets subtreeEnd 6.
  if (drawn) out[self].subtreeEnd = out.size();
}

bool hasBindings(const Widget& w) {
  return !w.onPress.empty() || !w.onRelease.empty() || !w.onClick.empty();
}

bool isControl(const Widget& w) {
  return dynamic_cast<const Button*>(&w) || dynamic_cast<const Slider*>(&w) ||
         dynamic_cast<const Scrollbar*>(&w) || hasBindings(w);
}

void fire(const std::vector<Binding>& bindings) {
  for (size_t i = 0; i < bindings.size(); ++i) bindings[i]();
}

// Position 0..1 whatever the widget's range: a slider from 10 to 30 at 15 gives 0.25. An empty
// range gives 0 instead of a division by zero.
float leverValue(const Widget& w) {
  if (auto* s = dynamic_cast<const Slider*>(&w)) {
    float span = s->maxValue() - s->minValue();
    return span > 0 ? (s->value() - s->minValue()) / span : 0;
  }
  if (auto* s = dynamic_cast<const Scrollbar*>(&w)) return s->value();
  return 0;
}

void setLever(Widget& w, float t) {
  t = clamp01(t);
  // Compared with the value read back after setting, so a pointer pushing on against an end
  // reports nothing. The reported value is in the widget's own units.
  float before = leverValue(w);
  float value = t;
  if (auto* s = dynamic_cast<Slider*>(&w)) {
    value = s->minValue() + t * (s->maxValue() - s->minValue());
    s->setValue(value);
  } else if (auto* s = dynamic_cast<Scrollbar*>(&w)) {
    s->setValue(t);
  }
  // The player moved it: report the new value so that a run can record it.
  if (leverValue(w) != before) w.engine().input().noteUi(UiAction::Set, w.object().path(), value);
}

bool isLever(const Widget& w) {
  return dynamic_cast<const Slider*>(&w) || dynamic_cast<const Scrollbar*>(&w);
}

}  // namespace

void layoutCanvas(const Scene& scene, const CanvasScale& canvas, std::vector<UiItem>& out) {
  out.clear();
  CanvasRect all = canvas.rect();
  for (const Object* root : scene.roots()) layoutObject(*root, all, out);
}

RichLayout layoutRichText(std::string_view markup, const CanvasRect& rect, float fontSize,
                          const TextMeasure& measure) {
  RichLayout out;
  out.lineHeight = fontSize * 1.25f;
  // Split the markup into words, each with the link it belongs to; '\n'
  // becomes a word of its own that breaks the line.
  struct Word {
    std::string text;
    int link;
    bool lineBreak;
    bool spaceBefore;
  };
  std::vector<Word> words;
  // Index of the open link, or -1 outside one. flush stamps it on the pending word, so a tag has
  // to flush before it changes this.
  int link = -1;
  bool space = false;
  std::string word;
  auto flush = [&] {
    if (word.empty()) return;
    words.push_back({word, link, false, space});
    word.clear();
    space = false;
  };
  for (size_t i = 0; i < markup.size();) {
    char c = markup[i];
    if (c == '<') {
      size_t close = markup.find('>', i);
      // An unclosed tag swallows the rest of the text.
      if (close == std::string_view::npos) close = markup.size() - 1;
      std::string_view tag = markup.substr(i + 1, close - i - 1);
      flush();
      if (tag.substr(0, 5) == "link=") {
        std::string name(tag.substr(5));
        if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
          name = name.substr(1, name.size() - 2);
        link = static_cast<int>(out.links.size());
        out.links.push_back(name);
      } else if (tag == "/link") {
        link = -1;
      }
      i = close + 1;
    } else if (c == ' ' || c == '\t') {
      flush();
      space = true;
      ++i;
    } else if (c == '\n') {
      flush();
      words.push_back({{}, -1, true, false});
      space = false;
      ++i;
    } else {
      word += c;
      ++i;
    }
  }
  flush();

  // Lay out the words line by line; runs of one link on one line merge.
  float width = std::max(1.0f, rect.width());
  float spaceWidth = measure(" ", fontSize);
  std::vector<size_t> lineStarts{0};
  float x = 0;
  int line = 0;
  for (const Word& w : words) {
    if (w.lineBreak) {
      ++line;
      x = 0;
      lineStarts.push_back(out.runs.size());
      continue;
    }
    float ww = measure(w.text, fontSize);
    float gap = (w.spaceBefore && x > 0) ? spaceWidth : 0;
    // At x = 0 a word stays even when it is wider than the rectangle, as wrapping it would only
    // leave an empty line above.
    if (x > 0 && x + gap + ww > width) {
      ++line;
      x = 0;
      gap = 0;
      lineStarts.push_back(out.runs.size());
    }
    float top = -out.lineHeight * static_cast<float>(line);  // relative, fixed below
    RichRun* last = out.runs.empty() ? nullptr : &out.runs.back();
    // The count check makes sure the last run was started on this line. Widths include the gaps:
    // words of 30 and 40 with a gap of 5 merge into a run of 75.
    if (last && last->link == w.link && last->origin.y == top &&
        out.runs.size() > lineStarts.back()) {
      if (gap > 0) last->text += ' ';
      last->text += w.text;
      last->width = x + gap + ww - last->origin.x;
    } else {
      out.runs.push_back({w.text, {x + gap, top}, ww, w.link});
    }
    x += gap + ww;
  }
  float blockHeight = out.lineHeight * static_cast<float>(line + 1);
  // Y points up, so the top lies half a block above the centre and the later lines, with negative
  // offsets, fall below it.
  float topY = rect.centre().y + blockHeight * 0.5f;
  for (RichRun& r : out.runs) r.origin = {rect.x0 + r.origin.x, topY + r.origin.y};
  return out;
}

int linkAt(const RichLayout& layout, Vec2 p) {
  for (const RichRun& r : layout.runs)
    if (r.link >= 0 && p.x >= r.origin.x && p.x <= r.origin.x + r.width && p.y <= r.origin.y &&
        p.y >= r.origin.y - layout.lineHeight)
      return r.link;
  return -1;
}

bool isVertical(const CanvasRect& track) {
  return track.height() > track.width();
}

// As long as the track is thick, but at most 30% of its length: a 300 x 40 track gets 40, a 100 x
// 40 one gets 30.
float handleLength(const CanvasRect& track) {
  float length = std::max(track.width(), track.height());
  float thickness = std::min(track.width(), track.height());
  return std::min(thickness, length * 0.3f);
}

namespace {
// Unclamped, so a handle taken off its centre still reaches both ends.
float rawLeverPosition(const CanvasRect& track, Vec2 p) {
  float handle = handleLength(track);
  bool vertical = isVertical(track);
  // The handle's centre moves over the length minus one handle. On a 300 x 40 track starting at 0
  // the travel is 260, so x = 20 gives 0, 150 gives 0.5 and 280 gives 1.
  float travel = (vertical ? track.height() : track.width()) - handle;
  if (travel <= 0) return 0;
  return vertical ? (p.y - track.y0 - handle * 0.5f) / travel
                  : (p.x - track.x0 - handle * 0.5f) / travel;
}
}  // namespace

float leverPosition(const CanvasRect& track, Vec2 p) {
  return clamp01(rawLeverPosition(track, p));
}

Widget* PointerRouter::hit(Vec2 at, const std::vector<UiItem>& items, const TextMeasure& measure,
                           int* linkOut, std::string* linkName) {
  for (size_t i = items.size(); i-- > 0;) {
    const UiItem& item = items[i];
    if (!item.rect.contains(at)) continue;
    Widget* w = item.widget;
    if (auto* rich = dynamic_cast<RichText*>(w)) {
      RichLayout layout = layoutRichText(rich->text, item.rect, kRichTextSize, measure);
      int link = linkAt(layout, at);
      // Text beside the links lets the press through to what lies below.
      if (link < 0) continue;
      if (!w->accepts()) return nullptr;
      if (linkOut) *linkOut = link;
      if (linkName) *linkName = layout.links[static_cast<size_t>(link)];
      return w;
    }
    if (isControl(*w)) return w->accepts() ? w : nullptr;
    if (auto* panel = dynamic_cast<Panel*>(w); panel && panel->color.a > 0.01f) return nullptr;
  }
  return nullptr;
}

void PointerRouter::down(int pointer, Vec2 at, const std::vector<UiItem>& items,
                         const TextMeasure& measure) {
  if (holding(pointer)) return;
  std::string link;
  Widget* w = hit(at, items, measure, nullptr, &link);
  if (!w) return;
  for (const Hold& h : holds_)
    if (h.widget.get() == w) return;  // another finger already holds it
  Hold hold;
  hold.pointer = pointer;
  // Held by Ref because the widget may go away before the pointer lifts; move, up and releaseAll
  // check it for null.
  hold.widget = Ref<Component>(w);
  for (const UiItem& item : items)
    if (item.widget == w) hold.rect = item.rect;
  if (dynamic_cast<RichText*>(w)) {
    hold.link = link;  // a link reports on release, over the same link
    holds_.push_back(std::move(hold));
    return;
  }
  if (!w->pointerDown()) return;
  w->engine().input().noteUi(UiAction::Press, w->object().path());
  if (isLever(*w)) {
    float handle = handleLength(hold.rect);
    float length = std::max(hold.rect.width(), hold.rect.height());
    float travel = std::max(1e-3f, length - handle);
    float t = leverPosition(hold.rect, at);
    float current = leverValue(*w);
    // The distance is compared in canvas units. With travel 260, handle 40 and the lever at 0.5, a
    // press at 0.55 is 13 units off and keeps the value with grab 0.05; one at 0.7 is 52 units off
    // and moves the lever.
    if (std::fabs(t - current) * travel <= handle * 0.5f) {
      hold.grab = t - current;  // took the handle where it is
    } else {
      setLever(*w, t);  // a press beside the handle brings it there
    }
  }
  holds_.push_back(std::move(hold));
}

void PointerRouter::move(int pointer, Vec2 at) {
  for (Hold& h : holds_) {
    if (h.pointer != pointer) continue;
    auto* w = static_cast<Widget*>(h.widget.get());
    // setLever clamps after the grab is taken off. Clamping first would stop a grab of 0.05 at
    // 0.95.
    if (w && isLever(*w) && w->accepts()) setLever(*w, rawLeverPosition(h.rect, at) - h.grab);
  }
}

void PointerRouter::up(int pointer, Vec2 at, const std::vector<UiItem>& items,
                       const TextMeasure& measure) {
  for (size_t i = 0; i < holds_.size(); ++i) {
    if (holds_[i].pointer != pointer) continue;
    // Taken off the list before any handler runs, so that handlers find this pointer already free.
    Hold h = std::move(holds_[i]);
    holds_.erase(holds_.begin() + static_cast<long>(i));
    auto* w = static_cast<Widget*>(h.widget.get());
    if (!w) return;
    if (auto* rich = dynamic_cast<RichText*>(w)) {
      std::string name;
      if (hit(at, items, measure, nullptr, &name) == w && name == h.link) rich->clickLink(name);
      return;
    }
    CanvasRect rect = h.rect;
    // The layout may have changed since the press, so the newest rectangle decides; a widget no
    // longer listed keeps the old one.
    for (const UiItem& item : items)
      if (item.widget == w) rect = item.rect;
    w->pointerUp();
    // A click is a release over the control that was pressed. Recorded as a
    // click (press, release, click handlers), which replays the same.
    const bool click = !isLever(*w) && rect.contains(at) && w->accepts();
    w->engine().input().noteUi(click ? UiAction::Click : UiAction::Release, w->object().path());
    if (click) fire(w->onClick);
    return;
  }
}

void PointerRouter::releaseAll() {
  // Moved to a local list so that nothing reached through pointerUp can change the list being
  // walked.
  std::vector<Hold> holds = std::move(holds_);
  holds_.clear();
  for (Hold& h : holds)
    if (auto* w = static_cast<Widget*>(h.widget.get())) w->pointerUp();
}

bool PointerRouter::holding(int pointer) const {
  for (const Hold& h : holds_)
    if (h.pointer == pointer) return true;
  return false;
}

}  // namespace cl::desktop
