// User-interface widgets. Each is a component on an object of a canvas
// hierarchy, with a layout rectangle for the renderer. Buttons and levers
// call bound operations of game components (no arguments), as the scene
// binds them. `UiDriver` presses and sets them by scene path, as a finger
// would; tests, replays and the autopilot use it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/rendering.h"
#include "platform/scene.h"

namespace cl {

// Layout rectangle in canvas units: anchor point of the parent's rectangle
// (0..1 on each axis), offset of the rectangle's centre from it, and size.
struct RectLayout {
  Vec2 anchor{0.5f, 0.5f};
  Vec2 offset;
  Vec2 size{100, 40};
};

// A bound component operation, as the scene editor binds a button.
struct Binding {
  Ref<Component> target;
  void (Component::*fn)() = nullptr;

  template <class T>
  static Binding to(T& target, void (T::*fn)()) {
    return {Ref<Component>(&target), static_cast<void (Component::*)()>(fn)};
  }
  void operator()() const {
    if (Component* c = target.get(); c && fn) (c->*fn)();
  }
  explicit operator bool() const { return fn != nullptr; }
};

class Widget : public Component {
 public:
  uint8_t tickHooks() const override { return kNoTicks; }
  RectLayout layout;
  bool interactable = true;
  std::vector<Binding> onPress, onRelease, onClick;

  // Pointer events, from the driver or the desktop front end. They do
  // nothing on a widget that is not active or not interactable.
  bool pointerDown();
  bool pointerUp();
  bool accepts() const { return interactable && isActiveAndEnabled(); }
  bool held() const { return held_; }

 protected:
  bool held_ = false;
};

class Panel : public Widget {
 public:
  Color color{0, 0, 0, 0.4f};
};

// A label shows the text of `textId` from the game's string table, in the
// stored language, when the id is set; else `text` as it is (numbers such as
// the speed "036", and the game's own texts "1st" and "2nd").
class Text : public Widget {
 public:
  std::string text;
  std::string textId;
  Color color = Color::white();
  float fontSize = 24;
};

// A button's label works as a Text's: `labelId` from the string table when
// set, else `label`.
class Button : public Widget {
 public:
  std::string label;
  std::string labelId;
  Color color = Color::white();
  // A full click: press, release, then the click handlers.
  bool click();
};

// Value between a minimum and a maximum; setting clamps.
class Slider : public Widget {
 public:
  float value() const { return value_; }
  void setValue(float v);
  float minValue() const { return min_; }
  float maxValue() const { return max_; }
  void setRange(float minimum, float maximum);
  std::vector<Binding> onValueChanged;

 private:
  float value_ = 0, min_ = 0, max_ = 1;
};

// A lever or scroll handle, value 0..1.
class Scrollbar : public Widget {
 public:
  float value() const { return value_; }
  void setValue(float v);
  std::vector<Binding> onValueChanged;

 private:
  float value_ = 0;
};

class Image : public Widget {
 public:
  Color color = Color::white();
  std::string sprite;
  float fillAmount() const { return fill_; }
  void setFillAmount(float f) { fill_ = clamp01(f); }

 private:
  float fill_ = 1;
};

class ProgressBar : public Widget {
 public:
  float value() const { return value_; }
  void setValue(float v) { value_ = clamp01(v); }

 private:
  float value_ = 0;
};

// Text with named links; a click on a link reports its name to the bound
// handler, which takes the link name.
class RichText : public Widget {
 public:
  std::string text;
  Ref<Component> linkTarget;
  void (Component::*linkFn)(const std::string&) = nullptr;
  template <class T>
  void bindLink(T& target, void (T::*fn)(const std::string&)) {
    linkTarget = Ref<Component>(&target);
    linkFn = static_cast<void (Component::*)(const std::string&)>(fn);
  }
  bool clickLink(const std::string& name);
  const std::vector<std::string>& clickedLinks() const { return clicked_; }

 private:
  std::vector<std::string> clicked_;
};

// Drives widgets by scene path. Each call returns false, with a message in
// error(), when no shown object is at the path, it has no such widget or the
// widget does not accept input now.
class UiDriver {
 public:
  explicit UiDriver(Scene& scene) : scene_(&scene) {}
  bool press(std::string_view path);
  bool release(std::string_view path);
  bool click(std::string_view path);
  bool setValue(std::string_view path, float value);
  bool clickLink(std::string_view path, const std::string& link);
  const std::string& error() const { return error_; }

 private:
  Widget* widget(std::string_view path);
  Scene* scene_;
  std::string error_;
};

}  // namespace cl
