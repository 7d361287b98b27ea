// The placement components: which banner each drives, the registering
// family's lists, the hide-all switch, the interstitial placements and the
// carousel's times.
#include <gtest/gtest.h>

#include "ads/banner_placements.h"
#include "ads/in_game_ads.h"
#include "ads/interstitial_placements.h"
#include "ads/registering_banners.h"
#include "platform/advertising.h"
#include "platform/engine.h"

namespace cl {
namespace {

// Runs the placement components against the engine's own recording service, so the tests compare
// the calls made and no advertisement is loaded.
struct Placements : ::testing::Test {
  Engine engine;
  Scene* scene = nullptr;
  // The cast is unchecked and holds only while the engine keeps the service it was built with; no
  // test here replaces it.
  RecordingAdService& ads() { return static_cast<RecordingAdService&>(*engine.ads()); }

  Placements() {
    auto s = std::make_unique<Scene>(engine, "ads", 2);
    scene = s.get();
    engine.scenes().setCurrent(std::move(s), 2);
  }
  // A hidden object carrying a component, so the test decides when it is
  // first enabled.
  template <class T>
  T& place(Object*& holder) {
    // The object is hidden before the component is added. On a visible object the component would
    // be enabled at once, before the test has set its flags.
    holder = &scene->create("Holder");
    holder->hide();
    return holder->add<T>();
  }
  // Reading empties the record, so each expectation covers just the calls since the previous one.
  // A call without a slot, such as "hide all banners", appears as its bare name.
  std::vector<std::string> calls() {
    std::vector<std::string> out;
    for (const RecordingAdService::Call& c : ads().calls())
      out.push_back(c.slot.empty() ? c.what : c.what + " " + c.slot);
    ads().clear();
    return out;
  }
  using Calls = std::vector<std::string>;
};

TEST_F(Placements, BannerRequestsAndShowsWhenEnabledOnly) {
  Object* o;
  place<banner>(o);
  o->show();
  EXPECT_EQ(calls(), (Calls{"request banner banner", "show banner banner"}));
  o->hide();
  EXPECT_EQ(calls(), Calls{});
}

TEST_F(Placements, BannerEnableAndDisableDoesTheOppositeWhenDisabled) {
  // Each pass uses a new object. With true, enabling requests and shows and disabling hides; with
  // false the two sides change places.
  for (bool flag : {true, false}) {
    Object* o;
    place<BannerEnableAndDisableScript>(o).ShowBanner = flag;
    o->show();
    Calls shown{"request banner banner", "show banner banner"}, hidden{"hide banner banner"};
    EXPECT_EQ(calls(), flag ? shown : hidden);
    o->hide();
    EXPECT_EQ(calls(), flag ? hidden : shown);
    EXPECT_EQ(ads().registeredBanners(), 0u);  // never in the lists
  }
}

TEST_F(Placements, RegisteringComponentWithItsFlagFalseHidesThenShowsOnDisable) {
  Object* o;
  // The flag picks the calls but not the registration: the component is in the lists from enable
  // to disable either way.
  place<BigBannerEnableAndDisableScript>(o).ShowBigBanner = false;
  o->show();
  EXPECT_EQ(calls(), Calls{"hide banner big-banner"});
  EXPECT_EQ(ads().registeredBanners(), 1u);
  o->hide();
  EXPECT_EQ(calls(), (Calls{"request banner big-banner", "show banner big-banner"}));
  EXPECT_EQ(ads().registeredBanners(), 0u);
}

TEST_F(Placements, GamePlayBannerFollowsItsTwoChecks) {
  Object* o;
  auto& b = place<BannerGamePlayEnable>(o);
  b.ID = "play-1";
  // The checks are independent, one for each side. With both true, the banner is requested and
  // shown on enable and again on disable, and never hidden.
  b.EnableCheck = true;
  b.DisableCheck = true;
  o->show();
  EXPECT_EQ(calls(), (Calls{"request banner gameplay:play-1", "show banner gameplay:play-1"}));
  o->hide();
  EXPECT_EQ(calls(), (Calls{"request banner gameplay:play-1", "show banner gameplay:play-1"}));
}

TEST_F(Placements, TheByIdentifierComponentsSitOnTheSwappedSides) {
  Object* a;
  Object* b;
  auto& left = place<extraBigBannerWithIDLeftEnableDisable>(a);
  auto& right = place<extraBigBannerWithIDRightEnableDisable>(b);
  // The corners are crossed on purpose in these two expectations, whereas the components with a
  // fixed unit below keep the side in their name.
  EXPECT_EQ(left.slot().corner, AdCorner::TopRight);
  EXPECT_EQ(right.slot().corner, AdCorner::TopLeft);
  EXPECT_EQ(ExtraBigBannerLeftEnableAndDisableScript().slot().unit, BannerUnit::LeftExtraLarge);
  EXPECT_EQ(ExtraBigBannerRightEnableAndDisableScript().slot().unit, BannerUnit::RightExtraLarge);
}

TEST_F(Placements, HideAllSwitchReachesOnlyTheEnabledRegisteredComponents) {
  Object *a, *b, *c, *sw;
  place<ExtraBigBannerLeftEnableAndDisableScript>(a).ShowExtraBigBanner = true;
  place<ExtraBigBannerRightEnableAndDisableScript>(b).ShowExtraBigBanner = true;
  place<BannerEnableAndDisableScript>(c).ShowBanner = true;
  place<AdsActivatorDeActovatorScript>(sw);
  a->show();
  b->show();
  c->show();
  // Leaves a as the single registered component: b drops out on disable, and c is enabled but
  // never registers.
  b->hide();
  // Throws away the calls of the setup so that the next check sees the switch alone.
  calls();
  sw->show();
  // The service-wide call comes first, then the registered components one by one.
  EXPECT_EQ(calls(), (Calls{"hide all banners", "hide banner left-extra-large"}));
  sw->hide();
  EXPECT_EQ(calls(), (Calls{"show all banners", "show banner left-extra-large"}));
  a->hide();
  EXPECT_EQ(calls(), Calls{"hide banner left-extra-large"});  // its disable flag is false
  sw->show();
  EXPECT_EQ(calls(), Calls{"hide all banners"});  // none registered: nothing
}

TEST_F(Placements, InterstitialComponentsUseTheirUnitsAndStores) {
  Object *a, *b;
  // The two components differ in unit and in store: the first uses the plain calls, the second the
  // pre-loaded ones.
  place<InterstitailEnableAndDisableScript>(a);
  place<PreLoadInterstitailEnableAndDisableScript>(b);
  a->show();
  b->show();
  EXPECT_EQ(
      calls(),
      (Calls{"request interstitial mode-selection", "show interstitial mode-selection",
             "request pre-loaded interstitial game-end", "show pre-loaded interstitial game-end"}));
}

// Builds the content of a tile, so a copy spawned from either template carries its own link.
void buildTile(Object& o) {
  o.add<AdsClickInGameScript>().ClickAds = "https://example.invalid/level";
}
const ObjectTemplate kTile0{"Tile0", "Untagged", buildTile};
const ObjectTemplate kTile1{"Tile1", "Untagged", buildTile};

TEST_F(Placements, CarouselTilesComeEveryTenSecondsAndGoAfterNine) {
  Object* o;
  Object& parent = scene->create("AdsParent");
  auto& carousel = place<InGameAdsScript>(o);
  carousel.ParentOfAds = &parent;
  carousel.Ads = {&kTile0, &kTile1};
  carousel.NewPosition = {5, 6, 0};
  o->show();
  // What hangs under the parent, sampled at whole seconds of game time.
  auto tiles = [&] {
    // Children are listed in order with a space after each name, so an empty string means no tile
    // and two tiles at once would show up as two names.
    std::string names;
    for (Object* c : parent.children()) names += c->name() + " ";
    return names;
  };
  std::vector<std::string> seen;
  // The sample is taken before time advances, so seen[n] is the state after n seconds and seen[0]
  // the state right after the show.
  for (int second = 0; second <= 40; ++second) {
    seen.push_back(tiles());
    engine.runFor(1.0);
  }
  EXPECT_EQ(seen[0], "Tile0 ");
  EXPECT_EQ(seen[8], "Tile0 ");
  EXPECT_EQ(seen[9], "");  // gone at 9 s
  // Tile n arrives at 10n s and leaves at 10n + 9 s. The two templates alternate, so 20 s and 40 s
  // bring Tile0 again and 30 s brings Tile1.
  EXPECT_EQ(seen[10], "Tile1 ");
  EXPECT_EQ(seen[19], "");  // the sequence's copies go too
  EXPECT_EQ(seen[20], "Tile0 ");
  EXPECT_EQ(seen[30], "Tile1 ");
  EXPECT_EQ(seen[39], "");
  EXPECT_EQ(seen[40], "Tile0 ");
  // Stops the test before the index below could read from an empty list.
  ASSERT_FALSE(parent.children().empty());
  EXPECT_EQ(parent.children()[0]->localPosition(), (Vec3{5, 6, 0}));
}

TEST_F(Placements, CarouselStopsAddingWhenDisabled) {
  Object* o;
  Object& parent = scene->create("AdsParent");
  auto& carousel = place<InGameAdsScript>(o);
  carousel.ParentOfAds = &parent;
  carousel.Ads = {&kTile0, &kTile1};
  o->show();
  carousel.setEnabled(false);
  EXPECT_FALSE(carousel.CallCheck);
  // A first tile would be gone by 9 s, and a carousel still running would have one hanging at 25
  // s, from its addition at 20 s. An empty parent therefore shows that the additions ended.
  engine.runFor(25);
  EXPECT_TRUE(parent.children().empty());
}

TEST_F(Placements, TileClickOpensItsLink) {
  Object& tile = scene->spawn(kTile0, {}, {});
  tile.get<AdsClickInGameScript>()->OpenGameOnClick();
  // Exactly one link: the click must open it once, and the index below needs it.
  ASSERT_EQ(engine.device().openedLinks().size(), 1u);
  EXPECT_EQ(engine.device().openedLinks()[0], "https://example.invalid/level");
}

}  // namespace
}  // namespace cl
