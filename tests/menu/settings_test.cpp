// The settings panel: the first-run language, the three buttons and their
// indicators, the music object, the stray stored values made definite at the
// menu's start, and the achievement message's timer.
#include <cstdlib>

#include "common/crash_effects.h"
#include "common/preference_keys.h"
#include "common/strings.h"
#include "menu/achivement_msg.h"
#include "menu/background_music.h"
#include "menu_fixture.h"
#include "platform/audio.h"
#include "platform/device.h"
#include "support/heard_sounds.h"

namespace cl {
namespace {

// The sound listener is a member of this struct, not of its base, so it is built after the
// fixture's engine and is in place before any test opens the menu.
struct Settings : MenuFixture {
  HeardSounds heard{engine};
  // Shown by its own flag: the indicators sit on the settings panel, which
  // is closed unless a test opens it.
  bool on(const char* path) const { return engine.scene()->findAny(path)->shownSelf(); }
  std::string sound() { return engine.prefs().readString(prefkeys::SoundStatus.name); }
  std::string vibration() { return engine.prefs().readString(prefkeys::Vibration.name); }
  int language() { return engine.prefs().readInt(prefkeys::LanguageSet.name); }
  size_t clicks() { return heard.count("button_click.wav"); }
  void openSettings() {
    openMenu();
    click(menupath::Settings);
  }
  // The environment of a desktop whose only locale variable is LANG.
  static void setLang(const char* value) {
    // These variables outrank LANG, so a value inherited from the machine running the tests would
    // otherwise decide the language.
    for (const char* v : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"}) unsetenv(v);
    setenv("LANG", value, 1);
  }
  // The environment belongs to the whole process, so a LANG left behind would reach the tests that
  // run afterwards.
  void TearDown() override { unsetenv("LANG"); }
};

// ------------------------------------------------------------ language

struct LocaleCase {
  const char* name;
  const char* locale;
  SystemLanguage language;
};

struct Locales : ::testing::TestWithParam<LocaleCase> {};

TEST_P(Locales, NameTheLanguage) {
  EXPECT_EQ(systemLanguageOf(GetParam().locale), GetParam().language);
}

// The region picks the script: CN and SG give simplified, TW and HK traditional, and a bare "zh"
// plain Chinese. An encoding after the dot plays no part. "C" and an empty name count as English,
// while a language the game lacks, such as German, is Other.
INSTANTIATE_TEST_SUITE_P(
    Rows, Locales,
    ::testing::Values(LocaleCase{"Zh", "zh", SystemLanguage::Chinese},
                      LocaleCase{"ZhCnUtf8", "zh_CN.UTF-8", SystemLanguage::ChineseSimplified},
                      LocaleCase{"ZhSg", "zh_SG", SystemLanguage::ChineseSimplified},
                      LocaleCase{"ZhTw", "zh_TW.Big5", SystemLanguage::ChineseTraditional},
                      LocaleCase{"ZhHk", "zh_HK.UTF-8", SystemLanguage::ChineseTraditional},
                      LocaleCase{"EnGb", "en_GB.UTF-8", SystemLanguage::English},
                      LocaleCase{"C", "C", SystemLanguage::English},
                      LocaleCase{"Empty", "", SystemLanguage::English},
                      LocaleCase{"German", "de_DE@euro", SystemLanguage::Other}),
    [](const ::testing::TestParamInfo<LocaleCase>& info) { return std::string(info.param.name); });

// All three levels of precedence are used in turn: LC_MESSAGES beats LANG, then LANGUAGE beats
// both. LANGUAGE may hold a list parted by colons, of which the first entry, en_GB, wins over
// zh_CN.
TEST_F(Settings, TheFirstListedVariableNamesTheLanguage) {
  setLang("en_US.UTF-8");
  setenv("LC_MESSAGES", "zh_TW", 1);
  EXPECT_EQ(systemLanguageFromEnvironment(), SystemLanguage::ChineseTraditional);
  setenv("LANGUAGE", "en_GB:zh_CN", 1);
  EXPECT_EQ(systemLanguageFromEnvironment(), SystemLanguage::English);
  // TearDown removes only LANG, so the other two are cleared here.
  unsetenv("LANGUAGE");
  unsetenv("LC_MESSAGES");
}

TEST_F(Settings, FirstRunFollowsTheDesktopAndLaterRunsKeepIt) {
  setLang("zh_CN.UTF-8");
  // The environment is not read by the menu itself: the language goes to the device first, and the
  // menu's first start takes it from there.
  engine.device().setLanguage(systemLanguageFromEnvironment());
  openMenu();
  EXPECT_EQ(language(), 1);
  EXPECT_EQ(engine.prefs().readInt(prefkeys::DefaultLanguage.name), 1);
  EXPECT_TRUE(on(menupath::ChineseIndicator));
  EXPECT_FALSE(on(menupath::EnglishIndicator));
  // The desktop now says English, but the choice was stored on the first start, so this second one
  // must leave it at Chinese.
  setLang("C");
  engine.device().setLanguage(systemLanguageFromEnvironment());
  openMenu();
  EXPECT_EQ(language(), 1);
  EXPECT_TRUE(on(menupath::ChineseIndicator));
}

TEST_F(Settings, LanguageButtonTwiceComesBackAndTheLabelsFollow) {
  openSettings();
  const Text& title = *engine.scene()->find("Canvas/SettingsPanel/SettingsTitle")->get<Text>();
  // Kept as a copy, because the same title is read again after the language has gone to Chinese
  // and back.
  const std::string english = shownText(title, engine);
  click(menupath::LanguageButton);
  engine.frame();
  EXPECT_EQ(language(), 1);
  EXPECT_TRUE(shown(menupath::ChineseIndicator));
  EXPECT_FALSE(shown(menupath::EnglishIndicator));
  EXPECT_EQ(shownText(title, engine), *strings().find("menu.settings", Language::Chinese));
  click(menupath::LanguageButton);
  engine.frame();
  EXPECT_EQ(language(), 0);
  EXPECT_TRUE(shown(menupath::EnglishIndicator));
  EXPECT_EQ(shownText(title, engine), english);
}

// ------------------------------------------------------------ sound and vibration

TEST_F(Settings, SoundOffHidesTheMusicSilentlyAndOnClicks) {
  openSettings();
  EXPECT_TRUE(shown(menupath::BackgroundMusic));
  auto* player = engine.scene()->find(menupath::BackgroundMusic)->get<AudioSource>();
  EXPECT_TRUE(player->isPlaying());
  // A baseline, since opening the panel may already have made a click; only the difference counts
  // below.
  const size_t before = clicks();
  click(menupath::SoundButton);
  engine.frame();
  EXPECT_EQ(sound(), "False");
  // Switching off is silent and switching on is heard, so a full round adds exactly one click.
  EXPECT_EQ(clicks(), before);
  EXPECT_FALSE(shown(menupath::BackgroundMusic));
  EXPECT_FALSE(player->isPlaying());
  EXPECT_TRUE(shown(menupath::SoundOff));
  EXPECT_FALSE(shown(menupath::SoundOn));
  click(menupath::SoundButton);
  engine.frame();
  EXPECT_EQ(sound(), "True");
  EXPECT_EQ(clicks(), before + 1);
  EXPECT_TRUE(shown(menupath::BackgroundMusic));
  EXPECT_TRUE(player->isPlaying());  // the looping tune carries on
  EXPECT_TRUE(shown(menupath::SoundOn));
}

TEST_F(Settings, EachLoadDrawsOneOfTheTwoTunes) {
  // This local array hides the fixture's sound listener of the same name within the test.
  bool heard[2] = {false, false};
  // Twelve loads make it unlikely that one tune is never drawn: with fair, independent draws the
  // chance is 2 in 4096.
  for (int i = 0; i < 12; ++i) {
    openMenu();
    auto* music = engine.scene()->find(menupath::BackgroundMusic)->get<BackgroundMusic>();
    // Has to stop the test on any other value, because Counter is used as an index on the next
    // line.
    ASSERT_TRUE(music->Counter == 0 || music->Counter == 1);
    heard[music->Counter] = true;
    EXPECT_EQ(music->A1->clip, music->Counter == 0 ? music->otherClip1 : music->otherClip2);
  }
  EXPECT_TRUE(heard[0] && heard[1]);
}

TEST_F(Settings, VibrationOffMeansTheNextCrashDoesNotRumble) {
  openSettings();
  EXPECT_EQ(vibration(), "True");
  click(menupath::VibrationButton);
  EXPECT_EQ(vibration(), "False");
  EXPECT_TRUE(shown(menupath::VibrationOff));
  EXPECT_FALSE(shown(menupath::VibrationOn));
  // The crash effect consults the stored setting at the moment of the crash, so no reload is
  // needed between the click and the call.
  crash::vibrate(engine);
  EXPECT_EQ(engine.device().vibrations(), 0);
  click(menupath::VibrationButton);
  crash::vibrate(engine);
  // Exactly 1 also shows that neither click on the button made the device vibrate by itself.
  EXPECT_EQ(engine.device().vibrations(), 1);
}

// ------------------------------------------------------------ stray values

TEST_F(Settings, StrayValuesAreIgnoredUntilTheNextMenuStart) {
  openSettings();
  // Written after the menu has started, because its start would replace both values at once.
  engine.prefs().writeString(prefkeys::Vibration.name, "maybe");
  engine.prefs().writeInt(prefkeys::LanguageSet.name, 7);
  click(menupath::VibrationButton);
  click(menupath::LanguageButton);
  // The buttons switch only between the values they know, so a stray one is neither toggled nor
  // corrected by a click.
  EXPECT_EQ(vibration(), "maybe");
  EXPECT_EQ(language(), 7);
  // Readers still have to make something of a stray value: 7 is read as Chinese, and "maybe" does
  // not count as vibration being on.
  EXPECT_EQ(storedLanguage(engine.prefs()), Language::Chinese);
  crash::vibrate(engine);
  EXPECT_EQ(engine.device().vibrations(), 0);
  // A new start makes both values definite: vibration on and the language English.
  openMenu();
  EXPECT_EQ(vibration(), "True");
  EXPECT_EQ(language(), 0);
  EXPECT_TRUE(on(menupath::VibrationOn));
  EXPECT_TRUE(on(menupath::EnglishIndicator));
}

TEST_F(Settings, AStraySoundValueIsNeverRepaired) {
  // Stored before the menu opens, unlike the strays in the test above, to show that the menu's
  // start passes over this one. The button then leaves it alone too, and makes no click.
  engine.prefs().writeString(prefkeys::SoundStatus.name, "loud");
  openSettings();
  const size_t before = clicks();
  click(menupath::SoundButton);
  engine.frame();
  EXPECT_EQ(sound(), "loud");
  EXPECT_EQ(clicks(), before);
}

// ------------------------------------------------------------ achievement message

TEST_F(Settings, TheAchievementMessageHidesTwoAndAHalfSecondsAfterEachShowing) {
  openMenu();
  Object& message = *engine.scene()->findAny(menupath::AchievementMessage);
  // The second round shows that the timer starts afresh with each showing. The checks at 2.4 s and
  // 2.6 s enclose the 2.5 s mark.
  for (int showing = 0; showing < 2; ++showing) {
    message.show();
    const double shownAt = engine.clock().gameTime;
    engine.runFor(2.4);
    EXPECT_TRUE(message.shownSelf());
    engine.runFor(0.2);
    EXPECT_FALSE(message.shownSelf()) << "showing " << showing << " from " << shownAt;
  }
}

}  // namespace
}  // namespace cl
