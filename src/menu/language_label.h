// The two bilingual display components. Each frame they read the stored
// "LanguageSet" (0 English, any other value Chinese): a LanguageLabel writes
// the matching text into the label on its own object, a LanguageObjects shows
// the object of the matching language and hides the other.
#pragma once

#include <string>

#include "platform/scene.h"

namespace cl {

class LanguageLabel : public Component {
 public:
  std::string EnglishText;
  std::string ChineseText;

  void onFrame() override;
};

class LanguageObjects : public Component {
 public:
  Ref<Object> English_Object;
  Ref<Object> Chinese_Object;

  void onFrame() override;
};

}  // namespace cl
