/*
 * Turns pointer events and new Slider or Scrollbar values into calls of the bound handlers, and
 * lets UiDriver cause the same by scene path. State is stored before the handlers fire, so they
 * read the new value. A failed lookup leaves a message in error_, which a later success does not
 * clear.
 */
#include "platform/widgets.h"

#include <algorithm>

namespace cl {

namespace {
std::string quoted(std::string_view path) {
  std::string q;
  q.reserve(path.size() + 2);
  q += '"';
  q += path;
  q += '"';
  return q;
}

void fire(const std::vector<Binding>& bindings) {
  // Indexed, with the size read on each turn, because a handler may add to this list, which could
  // invalidate iterators.
  for (size_t i = 0; i < bindings.size(); ++i) bindings[i]();
}
}  // namespace

bool Widget::pointerDown() {
  if (!accepts()) return false;
  held_ = true;
  fire(onPress);
  return true;
}

bool Widget::pointerUp() {
  // Asks for held_ rather than accepts(), so a widget disabled while pressed can still be let go.
  if (!held_) return false;
  held_ = false;
  fire(onRelease);
  return true;
}

bool Button::click() {
  if (!pointerDown()) return false;
  pointerUp();
  // Checked again because a press or release handler may have disabled the button.
  if (accepts()) fire(onClick);
  return true;
}

void Slider::setValue(float v) {
  // Compared after clamping: with a range of 0 to 10 and the value at 10, setting 15 fires
  // nothing.
  float c = std::clamp(v, min_, max_);
  if (c == value_) return;
  value_ = c;
  fire(onValueChanged);
}

void Slider::setRange(float minimum, float maximum) {
  min_ = minimum;
  // A reversed range collapses to its minimum: 5 and 2 give 5 to 5.
  max_ = std::max(minimum, maximum);
  value_ = std::clamp(value_, min_, max_);
}

void Scrollbar::setValue(float v) {
  float c = clamp01(v);
  if (c == value_) return;
  value_ = c;
  fire(onValueChanged);
}

bool RichText::clickLink(const std::string& name) {
  if (!accepts()) return false;
  clicked_.push_back(name);
  if (Component* c = linkTarget.get(); c && linkFn) (c->*linkFn)(name);
  return true;
}

Widget* UiDriver::widget(std::string_view path) {
  Object* o = scene_->find(path);
  if (!o) {
    error_ = std::string("no shown object at ").append(quoted(path));
    return nullptr;
  }
  Widget* w = o->get<Widget>();
  if (!w) {
    error_ = quoted(path).append(" is not a widget");
    return nullptr;
  }
  if (!w->accepts()) {
    error_ = quoted(path).append(" does not accept input now");
    return nullptr;
  }
  return w;
}

bool UiDriver::press(std::string_view path) {
  Widget* w = widget(path);
  return w && w->pointerDown();
}

bool UiDriver::release(std::string_view path) {
  // Does not go through widget(), which would refuse a held widget that has since been disabled.
  Object* o = scene_->find(path);
  Widget* w = o ? o->get<Widget>() : nullptr;
  if (!w || !w->held()) {
    error_ = quoted(path).append(" is not held");
    return false;
  }
  return w->pointerUp();
}

bool UiDriver::click(std::string_view path) {
  Widget* w = widget(path);
  if (!w) return false;
  if (auto* b = dynamic_cast<Button*>(w)) return b->click();
  // Widgets other than a Button get just the press and release; their onClick is not fired.
  w->pointerDown();
  w->pointerUp();
  return true;
}

bool UiDriver::setValue(std::string_view path, float value) {
  Widget* w = widget(path);
  if (!w) return false;
  if (auto* s = dynamic_cast<Slider*>(w)) {
    s->setValue(value);
    return true;
  }
  if (auto* s = dynamic_cast<Scrollbar*>(w)) {
    s->setValue(value);
    return true;
  }
  if (auto* p = dynamic_cast<ProgressBar*>(w)) {
    p->setValue(value);
    return true;
  }
  error_ = quoted(path).append(" has no value to set");
  return false;
}

bool UiDriver::clickLink(std::string_view path, const std::string& link) {
  Widget* w = widget(path);
  auto* r = dynamic_cast<RichText*>(w);
  if (!r) {
    if (w) error_ = quoted(path).append(" is not rich text");
    return false;
  }
  return r->clickLink(link);
}

}  // namespace cl
