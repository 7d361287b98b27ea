// Canvas scaling, layout and the pointer router, without a window.
#if CL_HAVE_DESKTOP

#include "app/desktop/canvas.h"

#include <gtest/gtest.h>

#include "platform/engine.h"
#include "platform/widgets.h"

namespace cl::desktop {
namespace {

TEST(CanvasScale, FitsTheReferenceCanvasAndCoversTheWindow) {
  struct Case {
    float w, h, scale, cw, ch;
  } cases[] = {
      {1280, 720, 1, 1280, 720},             // the reference
      {1920, 1080, 1.5f, 1280, 720},         // same shape, bigger
      {2560, 720, 1, 2560, 720},             // wider: room at the sides
      {720, 1280, 0.5625f, 1280, 2275.56f},  // portrait: room above and below
      {640, 720, 0.5f, 1280, 1440},
  };
  for (const Case& c : cases) {
    CanvasScale s = CanvasScale::forWindow(c.w, c.h);
    EXPECT_FLOAT_EQ(s.scale, c.scale) << c.w << "x" << c.h;
    EXPECT_NEAR(s.size.x, c.cw, 0.01f) << c.w << "x" << c.h;
    EXPECT_NEAR(s.size.y, c.ch, 0.01f) << c.w << "x" << c.h;
    // The canvas's top left corner is the window's.
    Vec2 topLeft = s.toWindow({0, s.size.y});
    EXPECT_NEAR(topLeft.x, 0, 1e-3f);
    EXPECT_NEAR(topLeft.y, 0, 1e-3f);
    Vec2 back = s.toCanvas(s.toWindow({100, 200}));
    EXPECT_NEAR(back.x, 100, 1e-3f);
    EXPECT_NEAR(back.y, 200, 1e-3f);
  }
}

TEST(Layout, AnchorOffsetAndSizeInTheParent) {
  CanvasRect parent{0, 0, 1280, 720};
  // Bottom right corner, centre 130 left and 70 up of it.
  CanvasRect r = layoutRect({{1, 0}, {-130, 70}, {200, 90}}, parent);
  EXPECT_FLOAT_EQ(r.x0, 1050);
  EXPECT_FLOAT_EQ(r.x1, 1250);
  EXPECT_FLOAT_EQ(r.y0, 25);
  EXPECT_FLOAT_EQ(r.y1, 115);
  // Nested in a smaller parent.
  CanvasRect inner = layoutRect({{0.5f, 1}, {0, -20}, {40, 20}}, {100, 100, 300, 200});
  EXPECT_FLOAT_EQ(inner.centre().x, 200);
  EXPECT_FLOAT_EQ(inner.centre().y, 180);
  // Scaled.
  CanvasRect half = layoutRect({{0.5f, 0.5f}, {}, {100, 40}}, parent, {0.5f, 0.5f});
  EXPECT_FLOAT_EQ(half.width(), 50);
  EXPECT_FLOAT_EQ(half.height(), 20);
  // A full-screen panel fills any parent, a portrait canvas too.
  CanvasRect tall{0, 0, 1280, 2275};
  CanvasRect full = layoutRect({{0.5f, 0.5f}, {}, {1280, 720}}, tall);
  EXPECT_FLOAT_EQ(full.y1, 2275);
  EXPECT_FLOAT_EQ(full.y0, 0);
}

class Recorder : public Component {
 public:
  std::vector<std::string> events;
  void goPress() { events.push_back("go-press"); }
  void goRelease() { events.push_back("go-release"); }
  void goClick() { events.push_back("go-click"); }
  void under() { events.push_back("under-click"); }
  void value() { events.push_back("value"); }
  void link(const std::string& name) { events.push_back("link:" + name); }
};

struct Fixture {
  Engine engine;
  Scene* scene = nullptr;
  Recorder* rec = nullptr;
  Button* go = nullptr;
  Button* under = nullptr;
  Panel* cover = nullptr;
  Slider* lever = nullptr;
  Scrollbar* throttle = nullptr;
  RichText* rich = nullptr;
  std::vector<UiItem> items;
  TextMeasure measure = [](std::string_view t, float size) {
    return static_cast<float>(t.size()) * size * 0.5f;
  };

  template <class W>
  W& widget(Object* parent, const char* name, RectLayout layout) {
    Object& o = scene->create(name, parent);
    W& w = o.add<W>();
    w.layout = layout;
    return w;
  }

  Fixture() {
    auto s = std::make_unique<Scene>(engine, "ui", 2);
    scene = s.get();
    Object& canvas = scene->create("Canvas");
    rec = &canvas.add<Recorder>();
    under = &widget<Button>(&canvas, "Under", {{0.5f, 0.5f}, {0, 0}, {300, 100}});
    under->onClick.push_back(Binding::to(*rec, &Recorder::under));
    cover = &widget<Panel>(&canvas, "Cover", {{0.5f, 0.5f}, {0, 0}, {400, 300}});
    cover->color = {0, 0, 0, 0};
    go = &widget<Button>(&cover->object(), "Go", {{0.5f, 0.5f}, {0, 0}, {200, 80}});
    go->onPress.push_back(Binding::to(*rec, &Recorder::goPress));
    go->onRelease.push_back(Binding::to(*rec, &Recorder::goRelease));
    go->onClick.push_back(Binding::to(*rec, &Recorder::goClick));
    // Horizontal lever along the bottom: x 440..840, y 30..90; handle 60 long.
    lever = &widget<Slider>(&canvas, "Lever", {{0.5f, 0}, {0, 60}, {400, 60}});
    lever->setValue(0.5f);
    lever->onValueChanged.push_back(Binding::to(*rec, &Recorder::value));
    // Vertical lever on the right: x 1145..1235, y 170..550; handle 90 long.
    throttle = &widget<Scrollbar>(&canvas, "Throttle", {{1, 0.5f}, {-90, 0}, {90, 380}});
    rich = &widget<RichText>(&canvas, "Links", {{0, 1}, {250, -50}, {500, 100}});
    rich->text = "Read the <link=privacy>privacy page</link> now";
    rich->bindLink(*rec, &Recorder::link);
    engine.scenes().setCurrent(std::move(s), 2);
    relayout();
  }
  void relayout() { layoutCanvas(*scene, CanvasScale::forWindow(1280, 720), items); }
};

TEST(Layout, DrawsShownWidgetsParentsFirst) {
  Fixture f;
  std::vector<std::string> names;
  for (const UiItem& i : f.items) names.push_back(i.widget->object().name());
  EXPECT_EQ(names,
            (std::vector<std::string>{"Under", "Cover", "Go", "Lever", "Throttle", "Links"}));
  EXPECT_EQ(f.items[1].subtreeEnd, 3u);  // the cover's subtree holds the button
  EXPECT_EQ(f.items[2].subtreeEnd, 3u);

  // A hidden parent hides its children; a disabled widget is not drawn but
  // still places its children.
  f.cover->setEnabled(false);
  f.relayout();
  ASSERT_EQ(f.items.size(), 5u);
  EXPECT_EQ(f.items[1].widget, f.go);
  EXPECT_FLOAT_EQ(f.items[1].rect.centre().x, 640);
  f.cover->object().hide();
  f.relayout();
  EXPECT_EQ(f.items.size(), 4u);
}

TEST(PointerRouter, ButtonClicksOnReleaseOverIt) {
  Fixture f;
  PointerRouter r;
  r.down(0, {640, 360}, f.items, f.measure);
  EXPECT_TRUE(f.go->held());
  EXPECT_TRUE(r.holding(0));
  r.move(0, {650, 370});
  r.up(0, {650, 370}, f.items, f.measure);
  EXPECT_FALSE(f.go->held());
  EXPECT_EQ(f.rec->events, (std::vector<std::string>{"go-press", "go-release", "go-click"}));

  // Slid off before lifting: released, no click.
  f.rec->events.clear();
  r.down(0, {640, 360}, f.items, f.measure);
  r.up(0, {900, 360}, f.items, f.measure);
  EXPECT_EQ(f.rec->events, (std::vector<std::string>{"go-press", "go-release"}));
}

TEST(PointerRouter, WhatBlocksAPress) {
  Fixture f;
  PointerRouter r;
  // Beside the button but on the transparent cover: reaches the button below.
  r.down(0, {500, 360}, f.items, f.measure);
  r.up(0, {500, 360}, f.items, f.measure);
  EXPECT_EQ(f.rec->events, (std::vector<std::string>{"under-click"}));
  // A visible cover stops it.
  f.rec->events.clear();
  f.cover->color.a = 0.5f;
  r.down(0, {500, 360}, f.items, f.measure);
  r.up(0, {500, 360}, f.items, f.measure);
  EXPECT_TRUE(f.rec->events.empty());
  // A button that takes no input stops a press too, and does nothing.
  f.cover->color.a = 0;
  f.go->interactable = false;
  r.down(0, {640, 360}, f.items, f.measure);
  r.up(0, {640, 360}, f.items, f.measure);
  EXPECT_TRUE(f.rec->events.empty());
  EXPECT_FALSE(r.holding(0));
}

TEST(PointerRouter, LeversFollowThePointer) {
  Fixture f;
  PointerRouter r;
  // A press on the handle takes it where it is.
  r.down(1, {650, 60}, f.items, f.measure);
  EXPECT_TRUE(f.lever->held());
  EXPECT_FLOAT_EQ(f.lever->value(), 0.5f);
  r.move(1, {650 + 85, 60});  // a quarter of the 340 units of travel
  EXPECT_NEAR(f.lever->value(), 0.75f, 1e-4f);
  r.move(1, {2000, 60});
  EXPECT_FLOAT_EQ(f.lever->value(), 1.0f);
  r.up(1, {2000, 60}, f.items, f.measure);
  EXPECT_FALSE(f.lever->held());
  // A press beside the handle brings it there.
  r.down(1, {470, 60}, f.items, f.measure);
  EXPECT_NEAR(f.lever->value(), 0.0f, 1e-4f);
  r.up(1, {470, 60}, f.items, f.measure);

  // The vertical lever counts from the bottom; two fingers hold two levers.
  r.down(2, {1190, 550 - 45}, f.items, f.measure);
  EXPECT_FLOAT_EQ(f.throttle->value(), 1.0f);
  r.down(3, {640, 60}, f.items, f.measure);
  EXPECT_TRUE(f.throttle->held());
  EXPECT_TRUE(f.lever->held());
  r.move(2, {1190, 170 + 45 + 58});  // a fifth of the 290 units of travel
  EXPECT_NEAR(f.throttle->value(), 0.2f, 1e-4f);
  // A third finger cannot take a lever another one holds.
  r.down(4, {640, 60}, f.items, f.measure);
  EXPECT_FALSE(r.holding(4));
  r.releaseAll();
  EXPECT_FALSE(f.throttle->held());
  EXPECT_FALSE(f.lever->held());
}

TEST(PointerRouter, LinksReportTheirNameOnRelease) {
  Fixture f;
  PointerRouter r;
  RichLayout layout = layoutRichText(f.rich->text, f.items.back().rect, kRichTextSize, f.measure);
  ASSERT_EQ(layout.links, std::vector<std::string>{"privacy"});
  const RichRun* link = nullptr;
  for (const RichRun& run : layout.runs)
    if (run.link == 0) link = &run;
  ASSERT_TRUE(link);
  EXPECT_EQ(link->text, "privacy page");
  Vec2 on{link->origin.x + 5, link->origin.y - 5};
  r.down(0, on, f.items, f.measure);
  r.up(0, on, f.items, f.measure);
  EXPECT_EQ(f.rec->events, (std::vector<std::string>{"link:privacy"}));
  EXPECT_EQ(f.rich->clickedLinks(), std::vector<std::string>{"privacy"});
  // Pressed on the link, lifted on plain text: nothing.
  r.down(0, on, f.items, f.measure);
  r.up(0, {f.items.back().rect.x0 + 2, on.y}, f.items, f.measure);
  EXPECT_EQ(f.rec->events.size(), 1u);
}

TEST(RichText, WrapsAtTheWidthAndKeepsLinksWhole) {
  // Each character is 10 units wide at size 20.
  TextMeasure m = [](std::string_view t, float) { return 10.0f * static_cast<float>(t.size()); };
  CanvasRect rect{0, 0, 100, 100};
  RichLayout l = layoutRichText("aaaa bbbb <link=\"x\">cc dd</link>\nee <b>ff</b>", rect, 20, m);
  ASSERT_EQ(l.links, std::vector<std::string>{"x"});
  std::vector<std::string> texts;
  std::vector<float> ys;
  for (const RichRun& r : l.runs) {
    texts.push_back(r.text);
    ys.push_back(r.origin.y);
  }
  // "aaaa bbbb" is 90 wide; "cc" would pass 100 and starts the second line,
  // the line break starts the third.
  EXPECT_EQ(texts, (std::vector<std::string>{"aaaa bbbb", "cc dd", "ee ff"}));
  EXPECT_GT(ys[0], ys[1]);
  EXPECT_GT(ys[1], ys[2]);
  EXPECT_EQ(l.runs[1].link, 0);
  EXPECT_EQ(l.runs[2].link, -1);
  EXPECT_FLOAT_EQ(l.runs[1].width, 50);
  // The block is centred vertically.
  EXPECT_NEAR(ys[0] - (ys[2] - l.lineHeight), 3 * l.lineHeight, 1e-3f);
  EXPECT_NEAR((ys[0] + ys[2] - l.lineHeight) * 0.5f, 50, 1e-3f);
}

}  // namespace
}  // namespace cl::desktop

#endif
