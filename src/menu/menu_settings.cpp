// The menu controller's settings: the first-run language, the settings made
// definite when the menu starts, the sound mirror of every frame and the
// three buttons of the settings panel with their indicators.
#include "common/preference_keys.h"
#include "common/scene_helpers.h"
#include "menu/menu_script.h"
#include "platform/engine.h"

namespace cl {

SystemLanguage MenuScript::SL = SystemLanguage::English;

namespace {

// The "Off" indicator shown and the "ON" one hidden when `on` is false; the
// reverse when it is true.
void indicate(const Ref<Object>& off, const Ref<Object>& on, bool isOn) {
  setShown(off, !isOn);
  setShown(on, isOn);
}

}  // namespace

void MenuScript::defaultLanguage() {
  PreferenceStore& p = engine().prefs();
  if (p.readInt(prefkeys::DefaultLanguage.name) != 0) return;
  SL = engine().device().language();
  const bool chinese = SL == SystemLanguage::Chinese || SL == SystemLanguage::ChineseSimplified ||
                       SL == SystemLanguage::ChineseTraditional;
  p.writeInt(prefkeys::LanguageSet.name, chinese ? 1 : 0);
  p.writeInt(prefkeys::DefaultLanguage.name, 1);
}

void MenuScript::normaliseSettings() {
  PreferenceStore& p = engine().prefs();
  if (p.readString(prefkeys::SoundStatus.name).empty()) {
    p.writeString(prefkeys::SoundStatus.name, "True");
    p.flush();
  }
  const std::string sound = p.readString(prefkeys::SoundStatus.name);
  if (sound == "False" || sound == "True") {
    const bool on = sound == "True";
    indicate(SondOffBtn, SondONBtn, on);
    setShown(BackgroundMusic, on);
    p.writeString(prefkeys::SoundStatus.name, sound);
    p.flush();
  }
  const bool vibration = p.readString(prefkeys::Vibration.name) != "False";
  indicate(VibrationOffBtn, VibrationONBtn, vibration);
  p.writeString(prefkeys::Vibration.name, vibration ? "True" : "False");
  const bool chinese = p.readInt(prefkeys::LanguageSet.name) == 1;
  indicate(EnglishLangBtn, ChineseLangBtn, chinese);
  p.writeInt(prefkeys::LanguageSet.name, chinese ? 1 : 0);
  p.flush();
}

void MenuScript::mirrorSound() {
  PreferenceStore& p = engine().prefs();
  const std::string& sound = p.readString(prefkeys::SoundStatus.name);
  if (sound != "True" && sound != "False") return;
  const bool on = sound == "True";
  indicate(SondOffBtn, SondONBtn, on);
  setShown(BackgroundMusic, on);
  // The value read, written back; the flush also makes every other write
  // made while the menu runs durable.
  p.writeString(prefkeys::SoundStatus.name, on ? "True" : "False");
  p.flush();
}

void MenuScript::SoundBtn_Click() {
  PreferenceStore& p = engine().prefs();
  const std::string sound = p.readString(prefkeys::SoundStatus.name);
  if (sound == "False" || sound == "True") {
    p.writeString(prefkeys::SoundStatus.name, sound == "False" ? "True" : "False");
    p.flush();
  }
  // Switching on clicks; switching off is silent.
  playClick();
}

void MenuScript::VibrationBtn_Click() {
  PreferenceStore& p = engine().prefs();
  const std::string vibration = p.readString(prefkeys::Vibration.name);
  if (vibration == "False" || vibration == "True") {
    const bool on = vibration == "False";
    p.writeString(prefkeys::Vibration.name, on ? "True" : "False");
    indicate(VibrationOffBtn, VibrationONBtn, on);
    p.flush();
  }
  playClick();
}

void MenuScript::LanguageBtn_Click() {
  PreferenceStore& p = engine().prefs();
  const int language = p.readInt(prefkeys::LanguageSet.name);
  if (language == 0 || language == 1) {
    const bool chinese = language == 0;
    indicate(EnglishLangBtn, ChineseLangBtn, chinese);
    p.writeInt(prefkeys::LanguageSet.name, chinese ? 1 : 0);
    p.flush();
  }
  playClick();
}

}  // namespace cl
