// The start-up chain: the consent question, the waits, the menu.
#include "common/preference_keys.h"
#include "menu_fixture.h"

namespace cl {
namespace {

using StartupChain = MenuFixture;

// Covers a first launch with no stored answer. Sixty seconds pass without a click, and the start
// scene has to stay open with its terms panel shown. The click then stores both preferences and
// starts the wait that ends in the menu.
TEST_F(StartupChain, FirstLaunchWaitsForTheAnswerThenShowsTheMenu6sLater) {
  open(kStartupScene);
  engine.runFor(60);
  EXPECT_EQ(current(), kStartupScene);
  EXPECT_TRUE(shown(menupath::TermsPanel));
  // The two counts are added so that one check covers both variants: the ads may not start in
  // either mode before the answer is known.
  EXPECT_EQ(ads().count("start consent") + ads().count("start no-consent"), 0);

  click(menupath::ConsentYes);
  EXPECT_EQ(engine.prefs().readInt(prefkeys::TermsShown.name), 1);
  EXPECT_EQ(engine.prefs().readInt(prefkeys::userConsent.name), 1);
  EXPECT_TRUE(engine.log().contains("User consent: True"));
  EXPECT_FALSE(shown(menupath::TermsPanel));
  // The 5.9 s and 0.2 s runs bracket the change between 5.9 and 6.1 s after the click, so a menu
  // that comes too early fails as well as one that comes too late.
  engine.runFor(5.9);
  EXPECT_EQ(current(), kStartupScene);
  EXPECT_EQ(ads().count("start consent"), 1);
  engine.runFor(0.2);
  EXPECT_EQ(current(), kMenuScene);
}

TEST_F(StartupChain, SecondLaunchAfterNoLogsFalseAndShowsTheMenuAt7s) {
  // The answer has to be stored before open(), because the panel and the log are checked right
  // after it, with no frame run in between.
  engine.prefs().writeInt(prefkeys::TermsShown.name, 1);
  engine.prefs().writeInt(prefkeys::userConsent.name, 0);
  open(kStartupScene);
  EXPECT_FALSE(shown(menupath::TermsPanel));
  EXPECT_TRUE(engine.log().contains("User consent: False"));
  engine.runFor(6.9);
  EXPECT_EQ(current(), kStartupScene);
  EXPECT_EQ(ads().count("start no-consent"), 1);
  engine.runFor(0.2);
  EXPECT_EQ(current(), kMenuScene);
  // In the menu the consent manager only offers its privacy button.
  EXPECT_TRUE(shown(menupath::PrivacyButton));
}

// A level's Menu button loads scene 0 from the pause panel (clock at
// 0.0001) or the failure panel (clock at 0): the start-up still passes on.
class StartupAfterALevel : public MenuFixture, public ::testing::WithParamInterface<float> {};

TEST_P(StartupAfterALevel, ShowsTheMenuAt7sWhateverClockTheLevelLeft) {
  engine.prefs().writeInt(prefkeys::TermsShown.name, 1);
  // The rate is set before the scene opens, as a level would leave it. The menu can only come
  // within 7.1 s if the start-up's waits do not hang on that rate.
  engine.clock().rate = GetParam();
  open(kStartupScene);
  engine.runFor(7.1);
  EXPECT_EQ(current(), kMenuScene);
}

std::string clockName(const ::testing::TestParamInfo<float>& info) {
  // The exact float comparison works because the parameter is one of the two literals listed
  // below, not a computed value.
  return info.param == 0.0f ? "Stopped" : "Paused";
}

INSTANTIATE_TEST_SUITE_P(LeftClock, StartupAfterALevel, ::testing::Values(0.0f, 0.0001f),
                         clockName);

TEST_F(StartupChain, AnsweringFromTheMenuOnlyStoresTheAnswer) {
  openMenu();
  click(menupath::PrivacyButton);
  ASSERT_TRUE(shown(menupath::TermsPanel));
  click(menupath::ConsentNo);
  EXPECT_EQ(engine.prefs().readInt(prefkeys::TermsShown.name), 1);
  EXPECT_EQ(engine.prefs().readInt(prefkeys::userConsent.name), 0);
  // Ten seconds outlast the 6 s wait that follows an answer in the start scene, so a delayed scene
  // change set off by this click would have happened by now.
  engine.runFor(10);
  EXPECT_EQ(current(), kMenuScene);
}

TEST_F(StartupChain, ThePrivacyLinkOfTheConsentTextOpensThePrivacyPage) {
  open(kStartupScene);
  UiDriver ui(*engine.scene());
  ASSERT_TRUE(ui.clickLink(menupath::TermsText, "privacy")) << ui.error();
  // The size is asserted, not just expected, because the next line reads element 0.
  ASSERT_EQ(engine.device().openedLinks().size(), 1u);
  EXPECT_EQ(engine.device().openedLinks()[0], links.privacyPage);
}

}  // namespace
}  // namespace cl
