/*
 * Exercises widgets, animator booleans, the input queue and link opening without a display. Widget
 * tests share a fixture whose scene is already current, and reach widgets through UiDriver by
 * object path, much as a player would by touch. Input tests queue events first and then start a
 * frame, since queued events become visible only at that point. The remaining tests use an
 * Animator or a Device on its own.
 */
#include "platform/widgets.h"

#include <gtest/gtest.h>

#include "platform/animation.h"
#include "platform/engine.h"

namespace cl {
namespace {

struct Handler : Component {
  int down = 0, up = 0, clicks = 0;
  std::string link;
  void press() { ++down; }
  void release() { ++up; }
  void click() { ++clicks; }
  void onLink(const std::string& l) { link = l; }
};

// The engine takes ownership of the scene in setCurrent, so the raw pointers here stay usable only
// while that scene is the current one. Objects added afterwards go straight into the running
// scene.
struct WidgetFixture : ::testing::Test {
  Engine engine;
  Scene* scene = nullptr;
  Object* canvas = nullptr;
  Handler* handler = nullptr;
  void SetUp() override {
    auto s = std::make_unique<Scene>(engine);
    scene = s.get();
    engine.scenes().setCurrent(std::move(s), 2);
    canvas = &scene->create("Canvas");
    handler = &scene->create("Master").add<Handler>();
  }
};

TEST_F(WidgetFixture, DriverPressesAndClicksBoundButtonsByPath) {
  Object& panel = scene->create("PausePanel", canvas);
  auto& button = scene->create("Resume", &panel).add<Button>();
  button.onPress.push_back(Binding::to(*handler, &Handler::press));
  button.onRelease.push_back(Binding::to(*handler, &Handler::release));
  button.onClick.push_back(Binding::to(*handler, &Handler::click));
  UiDriver ui(*scene);
  // One driver click runs all three bindings, press, release and click, so each counter goes from
  // 0 to 1.
  EXPECT_TRUE(ui.click("Canvas/PausePanel/Resume"));
  EXPECT_EQ(handler->down, 1);
  EXPECT_EQ(handler->up, 1);
  EXPECT_EQ(handler->clicks, 1);
  EXPECT_TRUE(ui.press("Canvas/PausePanel/Resume"));
  EXPECT_TRUE(ui.release("Canvas/PausePanel/Resume"));
  EXPECT_EQ(handler->clicks, 1);  // press and release alone do not click

  // Hiding the parent is enough to make the button unreachable, though the button itself is
  // untouched.
  panel.hide();
  EXPECT_FALSE(ui.click("Canvas/PausePanel/Resume"));
  EXPECT_NE(ui.error().find("no shown object"), std::string::npos);
  panel.show();
  button.interactable = false;
  EXPECT_FALSE(ui.click("Canvas/PausePanel/Resume"));
  // Still 1: neither the hidden nor the non-interactable attempt reached the handler.
  EXPECT_EQ(handler->clicks, 1);
}

TEST_F(WidgetFixture, ValuesClamp) {
  auto& slider = scene->create("Bar", canvas).add<Slider>();
  slider.setRange(0, 250);
  slider.setValue(300);
  EXPECT_EQ(slider.value(), 250);
  slider.setValue(-1);
  EXPECT_EQ(slider.value(), 0);
  auto& lever = scene->create("Lever", canvas).add<Scrollbar>();
  UiDriver ui(*scene);
  EXPECT_TRUE(ui.setValue("Canvas/Lever", 1.7f));
  EXPECT_EQ(lever.value(), 1.0f);
  auto& image = scene->create("Fill", canvas).add<Image>();
  // 20/21 * 1.1 is about 1.048, just past full, so the fill is held at 1.
  image.setFillAmount(20.0f / 21.0f * 1.1f);
  EXPECT_EQ(image.fillAmount(), 1.0f);
  auto& bar = scene->create("Progress", canvas).add<ProgressBar>();
  bar.setValue(-0.5f);
  EXPECT_EQ(bar.value(), 0.0f);
  // An Image has a fill amount but is not a control the driver can set, so the call reports
  // failure.
  EXPECT_FALSE(ui.setValue("Canvas/Fill", 0.5f));
}

TEST_F(WidgetFixture, RichTextReportsClickedLinkNames) {
  auto& rich = scene->create("Privacy", canvas).add<RichText>();
  rich.bindLink(*handler, &Handler::onLink);
  UiDriver ui(*scene);
  EXPECT_TRUE(ui.clickLink("Canvas/Privacy", "policy"));
  EXPECT_EQ(handler->link, "policy");
  EXPECT_EQ(rich.clickedLinks().size(), 1u);
}

TEST(Animator, NamedBooleansReadFalseUntilSet) {
  Engine engine;
  Scene scene(engine);
  auto& doors = scene.create("Engine").add<Animator>();
  EXPECT_FALSE(doors.getBool("DoorOpen"));
  doors.setBool("DoorOpen", true);
  doors.setBool("DoorClosed", false);
  EXPECT_TRUE(doors.getBool("DoorOpen"));
  EXPECT_FALSE(doors.getBool("DoorClosed"));
}

TEST(Input, KeysArePressedForOneFrameAndHeldUntilReleased) {
  Engine engine;
  // Queued input changes nothing until the next frame: the first frame shows keyDown and key
  // together, the second only key, and the frame after the release shows keyUp.
  engine.input().queueKey(Key::Back, true);
  engine.frame();
  EXPECT_TRUE(engine.input().keyDown(Key::Back));
  EXPECT_TRUE(engine.input().key(Key::Back));
  engine.frame();
  EXPECT_FALSE(engine.input().keyDown(Key::Back));
  EXPECT_TRUE(engine.input().key(Key::Back));
  engine.input().queueKey(Key::Back, false);
  engine.input().touchDown(1, {10, 10});
  engine.frame();
  EXPECT_TRUE(engine.input().keyUp(Key::Back));
  ASSERT_EQ(engine.input().touchCount(), 1);
  // touch() takes a position in the list, not the finger id: finger 1 is the sole touch and so
  // sits at index 0.
  EXPECT_EQ(engine.input().touch(0).phase, TouchPhase::Began);
  engine.input().touchMove(1, {15, 10});
  engine.frame();
  EXPECT_EQ(engine.input().touch(0).phase, TouchPhase::Moved);
  // The move from x = 10 to x = 15 since the previous frame gives a delta of 5.
  EXPECT_EQ(engine.input().touch(0).deltaPosition.x, 5.0f);
  engine.input().touchUp(1);
  engine.frame();
  // A lifted touch stays listed for one frame so that its Ended phase can be seen, and is gone in
  // the following one.
  EXPECT_EQ(engine.input().touch(0).phase, TouchPhase::Ended);
  engine.frame();
  EXPECT_EQ(engine.input().touchCount(), 0);
}

TEST(Input, WidgetEventsReachOneFrameInTheOrderQueued) {
  Input input;
  const std::vector<std::string> paths = {"Canvas/A",   "Canvas/PanelRaceBtnsPanel/Speed",
                                          "Canvas/C",   "Canvas/D",
                                          "Canvas/E/F", "Canvas/PanelRaceBtnsPanel/Distance"};
  // Each event carries its own index as value, so a swapped pair would show in both path and
  // value.
  for (size_t i = 0; i < paths.size(); ++i)
    input.queueUi(UiAction::Set, paths[i], static_cast<float>(i));
  input.beginFrame();
  ASSERT_EQ(input.uiEvents().size(), paths.size());
  for (size_t i = 0; i < paths.size(); ++i) {
    EXPECT_EQ(input.uiEvents()[i].path, paths[i]);
    EXPECT_EQ(input.uiEvents()[i].value, static_cast<float>(i));
  }
  input.queueUi(UiAction::Click, "B");
  // Starting a new frame drops the six earlier events, leaving just the click; a further frame
  // with nothing queued leaves the list empty.
  input.beginFrame();
  ASSERT_EQ(input.uiEvents().size(), 1u);
  EXPECT_EQ(input.uiEvents()[0].action, UiAction::Click);
  EXPECT_EQ(input.uiEvents()[0].path, "B");
  input.beginFrame();
  EXPECT_TRUE(input.uiEvents().empty());
}

TEST(Device, LinksGoToTheOpenerAsOneArgumentWithoutAShell) {
  Device device;
  EXPECT_TRUE(device.openLink("https://example.org/a b;c"));  // headless: recorded
  // The program `true` ignores its arguments and exits with success, so this checks the launch
  // without opening anything.
  device.setLinkOpener("true");
  EXPECT_TRUE(device.openLink("https://example.org/$(touch /tmp/x)"));
  device.setLinkOpener("no-such-opener-program");
  EXPECT_FALSE(device.openLink("https://example.org"));
  // The failed attempt is recorded too: one headless, one through `true` and one with the unknown
  // program make three.
  EXPECT_EQ(device.openedLinks().size(), 3u);
}

}  // namespace
}  // namespace cl
