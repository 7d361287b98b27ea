// The menu controller: the "Next" request, the catalogue and its locks, the
// instruction panel, the back key and quit question, the links.
#include "common/level_catalogue.h"
#include "common/preference_keys.h"
#include "common/strings.h"
#include "menu_fixture.h"

namespace cl {
namespace {

// ------------------------------------------------------------ "Next"

struct NextCase {
  // Becomes the end of the test's name, so it must be unique among the rows and hold only letters,
  // digits or underscores.
  const char* name;
  // The stored request, which is the number of the level to go on to; 0 and below ask for nothing.
  int next;
  int unlocked;  // a level whose key is set first, or 0
  // The scene index the menu should hold: a level's number plus one, so 3 for level 2, or 1 when
  // no level is chosen.
  int levelCounter;
  bool instruction;
  // When false, those panels are simply not checked; it does not say that they are shown.
  bool plainMenu;  // the catalogues, mode, settings and achievements hidden
};

struct NextTable : MenuFixture, ::testing::WithParamInterface<NextCase> {};

TEST_P(NextTable, OpensTheRightPanel) {
  const NextCase& c = GetParam();
  // The request and the unlock key have to be stored before the scene opens, because the menu acts
  // on them as it starts.
  engine.prefs().writeInt(prefkeys::Next.name, c.next);
  if (c.unlocked) engine.prefs().writeInt(prefkeys::unlockedLevel(c.unlocked), 1);
  open(kMenuScene);
  EXPECT_EQ(menu().LevelCounter, c.levelCounter);
  EXPECT_EQ(shown(menupath::InstructionPanel), c.instruction);
  if (c.plainMenu) {
    EXPECT_FALSE(shown(menupath::StationCatalogue));
    EXPECT_FALSE(shown(menupath::RaceCatalogue));
    EXPECT_FALSE(shown(menupath::ModePanel));
    EXPECT_FALSE(shown(menupath::SettingsPanel));
  }
  if (c.instruction) {
    // Turns the scene index back into a level to find its text: counter 3 leads to level 2's
    // description.
    const LevelEntry* e = catalogueEntry(levelOfScene(c.levelCounter));
    EXPECT_EQ(instruction(), *strings().find(e->descriptionId, Language::English));
  }
  // The menu does not clear the request.
  EXPECT_EQ(engine.prefs().readInt(prefkeys::Next.name), c.next);
}

// Requests 16 and 21 follow the last level of each catalogue, 15 and 20, and so lead back to the
// plain menu. For 16 that holds even with level 16's key set. A request for a locked level, or one
// past the table such as 22, leaves the counter at 1 and opens no instruction panel.
INSTANTIATE_TEST_SUITE_P(
    Rows, NextTable,
    ::testing::Values(NextCase{"Zero", 0, 0, 1, false, true},
                      NextCase{"Negative", -4, 0, 1, false, true},
                      NextCase{"Level1DoneLevel2Open", 2, 2, 3, true, false},
                      NextCase{"Level1DoneLevel2Locked", 2, 0, 1, false, false},
                      NextCase{"Level3DoneLevel4Open", 4, 4, 5, true, false},
                      NextCase{"Level14DoneLevel15Open", 15, 15, 16, true, false},
                      NextCase{"LastStationLevelDone", 16, 16, 1, false, true},
                      NextCase{"Level16DoneLevel17Open", 17, 17, 18, true, false},
                      NextCase{"Level19DoneLevel20Open", 20, 20, 21, true, false},
                      NextCase{"LastRaceLevelDone", 21, 0, 1, false, true},
                      NextCase{"BeyondTheTable", 22, 0, 1, false, false}),
    [](const ::testing::TestParamInfo<NextCase>& info) { return std::string(info.param.name); });

// ------------------------------------------------------------ catalogue

using Catalogue = MenuFixture;

// The lock loop uses findAny and each icon's own flag, because the catalogues that hold the icons
// are still closed. Level 1 is left out of it, as it is open from the start.
TEST_F(Catalogue, OnAnEmptyStoreOnlyLevel1AndLevel16OpenTheirPanels) {
  openMenu();
  for (int level = 2; level <= 20; ++level)
    EXPECT_TRUE(engine.scene()->findAny(menupath::lockIcon(level))->shownSelf()) << level;
  click(menupath::Play);
  click(menupath::ModeChallenge);
  click(menupath::PassengerTrain);
  // A locked level's button must change nothing: the counter stays at 1, whereas level 1 then
  // moves it to 2, its scene.
  click(menupath::levelButton(2));
  EXPECT_FALSE(shown(menupath::InstructionPanel));
  EXPECT_EQ(menu().LevelCounter, 1);
  click(menupath::levelButton(1));
  EXPECT_TRUE(shown(menupath::InstructionPanel));
  EXPECT_EQ(menu().LevelCounter, 2);

  click(menupath::InstructionBack);
  EXPECT_TRUE(shown(menupath::StationCatalogue));
  click(menupath::catalogueBack(1));
  click(menupath::ModeRace);
  engine.frame();
  // Level 16 shows its lock icon on an empty store and still opens, so the icon alone does not
  // tell whether a level can be chosen.
  EXPECT_TRUE(shown(menupath::lockIcon(16)));
  click(menupath::levelButton(16));
  EXPECT_TRUE(shown(menupath::InstructionPanel));
  EXPECT_EQ(menu().LevelCounter, 17);
}

TEST_F(Catalogue, AnUnlockShowsAtOnceOnTheLockIcons) {
  openMenu();
  // The key is written while the menu is already running, and a single frame must be enough for
  // the icon to go. Level 8 is the control: its lock has to stay.
  engine.prefs().writeInt(prefkeys::unlockedLevel(7), 1);
  engine.frame();
  EXPECT_FALSE(engine.scene()->findAny(menupath::lockIcon(7))->shownSelf());
  EXPECT_TRUE(engine.scene()->findAny(menupath::lockIcon(8))->shownSelf());
}

TEST_F(Catalogue, Level13NamesWentworthInChineseAndWentworthFallsInEnglish) {
  // Level 13 is locked on an empty store, so its key comes first; otherwise choosing it would not
  // fill the panel.
  engine.prefs().writeInt(prefkeys::unlockedLevel(13), 1);
  openMenu();
  menu().chooseLevel(13);
  EXPECT_EQ(instruction(),
            "Drive Train from Wentworth Falls Railway Station to Leura and Katoomba Railway "
            "Station.");
  engine.prefs().writeInt(prefkeys::LanguageSet.name, 1);
  // Chosen again after the language switch, so that the description is filled in under the new
  // setting.
  menu().chooseLevel(13);
  EXPECT_EQ(instruction(), "驾驶 培养 从 Wentworth 铁路 站 至 Leura 和 Katoomba 铁路 站.");
}

TEST_F(Catalogue, BackFromThePanelReturnsToItsCatalogue) {
  // Only level 15 needs a key here; level 16 opens without one. The two sit on either side of the
  // border between the catalogues, which makes a wrong choice of catalogue show up.
  engine.prefs().writeInt(prefkeys::unlockedLevel(15), 1);
  openMenu();
  for (auto [level, catalogue, other] :
       {std::tuple{15, menupath::StationCatalogue, menupath::RaceCatalogue},
        std::tuple{16, menupath::RaceCatalogue, menupath::StationCatalogue}}) {
    menu().chooseLevel(level);
    // Any value other than 0 would do. It proves that the Back button resets the request, which
    // merely opening the menu leaves alone.
    engine.prefs().writeInt(prefkeys::Next.name, 9);
    click(menupath::InstructionBack);
    EXPECT_TRUE(shown(catalogue)) << level;
    EXPECT_FALSE(shown(other)) << level;
    EXPECT_FALSE(shown(menupath::InstructionPanel));
    EXPECT_EQ(menu().LevelCounter, 1);
    EXPECT_EQ(engine.prefs().readInt(prefkeys::Next.name), 0);
  }
}

TEST_F(Catalogue, PlayLoadsTheChosenLevel3sLaterBehindTheLoadingCover) {
  openMenu();
  menu().chooseLevel(1);
  click(menupath::InstructionPlay);
  EXPECT_TRUE(shown(menupath::LoadingPanel));
  EXPECT_TRUE(engine.device().busy());
  EXPECT_EQ(engine.device().busyStyle(), BusyStyle::Small);
  // The advertisement is shown on the click itself, before the three seconds of waiting are over.
  EXPECT_EQ(ads().count("show pre-loaded interstitial"), 1);
  // The old scene must still be current at 2.9 s and the level's scene at 3.1 s, which pins the
  // delay to 3 s.
  engine.runFor(2.9);
  EXPECT_EQ(current(), kMenuScene);
  engine.runFor(0.2);
  EXPECT_EQ(current(), sceneOfLevel(1));
}

// ------------------------------------------------------------ back key, quit

using BackKey = MenuFixture;

TEST_F(BackKey, RequestsOneAdvertisementPerOpeningOfTheQuitPanel) {
  openMenu();
  // Drops whatever opening the menu has already logged, so the counts below belong to the back key
  // alone.
  ads().clear();
  engine.input().queueKey(Key::Back, true);
  // The key is held for 0.1 s, long enough for several frames, and must still make one request. It
  // has to be released before the next press can count as a new one.
  engine.runFor(0.1);
  engine.input().queueKey(Key::Back, false);
  engine.frame();
  EXPECT_TRUE(shown(menupath::QuitPanel));
  EXPECT_TRUE(shown(menupath::MenuPanel));  // on top of the panel it was pressed on
  EXPECT_EQ(ads().count("request pre-loaded interstitial"), 1);
  click(menupath::QuitNo);
  EXPECT_FALSE(shown(menupath::QuitPanel));
  engine.input().queueKey(Key::Back, true);
  engine.frame();
  engine.input().queueKey(Key::Back, false);
  engine.frame();
  // The count runs on from the first opening, so 2 means one request for each time the panel was
  // opened.
  EXPECT_EQ(ads().count("request pre-loaded interstitial"), 2);
  click(menupath::QuitYes);
  EXPECT_TRUE(engine.scenes().quitRequested());
}

// ------------------------------------------------------------ links

using Links = MenuFixture;

TEST_F(Links, OnTheDesktopSharesDoNothingAndTheOthersOpenTheirPages) {
  openMenu();
  for (const char* share : {"Facebook", "GooglePlus", "Twitter"})
    click(std::string("Canvas/MenuPanel/Links/") + share);
  EXPECT_TRUE(engine.device().openedLinks().empty());
  click(menupath::Rate);
  click(menupath::More);
  click(menupath::PrivacyPolicy);
  // The whole list is compared, so the order of the clicks matters and a share link that slipped
  // in would fail the test.
  EXPECT_EQ(engine.device().openedLinks(),
            (std::vector<std::string>{links.storePage, links.developerPage, links.privacyPage}));
  // The menu is not opened again after the change, so the share button has to look at the platform
  // when it is clicked. Only the last link is compared, since the three from the desktop part are
  // still in the list.
  engine.device().setPlatform(PlatformId::Android);
  click("Canvas/MenuPanel/Links/Twitter");
  EXPECT_EQ(engine.device().openedLinks().back(), links.twitterShare +
                                                      percentEncoded(links.storePage) +
                                                      "&text=" + percentEncoded(links.shareTitle));
}

}  // namespace
}  // namespace cl
