/*
 * Polls the language setting each frame, so a change appears without anyone notifying these
 * components.
 */
#include "menu/language_label.h"

#include "common/preference_keys.h"
#include "common/scene_helpers.h"
#include "platform/engine.h"
#include "platform/widgets.h"

namespace cl {

void LanguageLabel::onFrame() {
  const bool chinese = engine().prefs().readInt(prefkeys::LanguageSet.name) != 0;
  // An object without a Text component is left alone.
  if (Text* label = object().get<Text>()) label->text = chinese ? ChineseText : EnglishText;
}

void LanguageObjects::onFrame() {
  const bool chinese = engine().prefs().readInt(prefkeys::LanguageSet.name) != 0;
  setShown(English_Object, !chinese);
  setShown(Chinese_Object, chinese);
}

}  // namespace cl
