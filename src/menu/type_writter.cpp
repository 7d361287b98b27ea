/*
 * Reveals a text step by step by copying an ever longer prefix of it into a label, counting in
 * code points and cutting in bytes. restart must supply the text before there is anything to
 * reveal.
 */
#include "menu/type_writter.h"

#include "platform/engine.h"

namespace cl {

namespace {

// The length in bytes of the first `count` code points of `s`.
size_t prefixBytes(const std::string& s, int count) {
  size_t i = 0;
  for (int n = 0; n < count && i < s.size(); ++n) {
    ++i;
    while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
  }
  return i;
}

}  // namespace

void TypeWritter::restart(const std::string& text) {
  output = text;
  msg01.clear();
  msg01.reserve(output.size());
  pos = 0;
  currentTime = engine().clock().gameTime - kStepSeconds;
  if (Text* t = ShowText.get()) {
    t->textId.clear();
    t->text.reserve(output.size());
  }
}

void TypeWritter::onFrame() {
  const double now = engine().clock().gameTime;
  if (now >= currentTime + kStepSeconds && msg01 != output) {
    ++pos;
    // Counts from now, not from the due time, so a 0.2 s frame reveals one character and not four.
    currentTime = now;
    msg01.assign(output, 0, prefixBytes(output, pos));
  }
  if (Text* t = ShowText.get()) t->text = msg01;
}

}  // namespace cl
