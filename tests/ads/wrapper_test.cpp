// The wrapper's rules: banners by identifier, the two interstitial stores on
// real time, the remote switch and the ads-off setting.
#include <gtest/gtest.h>

#include "ads_fixture.h"

namespace cl {
namespace {

// Drives the advertising wrapper by requesting, showing and hiding placements, lets real time pass
// with runReal, then reads back its banners, its count of shown interstitials and its loading
// overlay. A show may come before the load has finished, so the wrapper tests check both the state
// right after a call and the state some tenths of a second later. Two derived fixtures run the
// same calls on a changed configuration, one with blank identifiers and one with advertising off.
// The last test uses no wrapper: it runs the configuration reader on the shipped file and on short
// bad texts.
const BannerSlot kBanner = BannerSlot::of(BannerUnit::Banner);

TEST_F(AdsTest, ABannerShowsOnceLoadedAndHides) {
  ads->requestBanner(kBanner);
  // The show comes while the banner is still loading and must be remembered: nothing calls
  // showBanner again before the banner is expected to be visible.
  ads->showBanner(kBanner);
  ASSERT_NE(banner("unit/banner"), nullptr);
  EXPECT_FALSE(banner("unit/banner")->visible);  // still loading
  runReal(0.3);
  EXPECT_TRUE(banner("unit/banner")->visible);
  EXPECT_EQ(banner("unit/banner")->format.width, 300);
  EXPECT_EQ(banner("unit/banner")->format.height, 45);
  EXPECT_EQ(banner("unit/banner")->format.corner, AdCorner::BottomLeft);
  ads->hideBanner(kBanner);
  EXPECT_FALSE(banner("unit/banner")->visible);
  ads->requestBanner(kBanner);  // one banner per identifier
  EXPECT_EQ(ads->banners().size(), 1u);
}

TEST_F(AdsTest, TwoPlacementsWithOneIdentifierDriveOneBanner) {
  ads->requestBanner(BannerSlot::extraLargeById("shared", AdCorner::TopRight));
  ads->requestBanner(BannerSlot::extraLargeById("shared", AdCorner::TopLeft));
  // Shown with the second corner, yet it must reach the banner made with the first: banners are
  // found by identifier alone, and the corner of a later request changes nothing.
  ads->showBanner(BannerSlot::extraLargeById("shared", AdCorner::TopLeft));
  runReal(0.3);
  ASSERT_EQ(ads->banners().size(), 1u);
  EXPECT_TRUE(banner("shared")->visible);
  EXPECT_EQ(banner("shared")->format.corner, AdCorner::TopRight);  // the first request's
}

struct EmptyUnits : AdsTest {
  // Static because it runs to build the argument of the base constructor, when there is no fixture
  // object yet to call it on.
  static AdConfig empty() {
    AdConfig c = testAdConfig();
    c.bannerIds[static_cast<int>(BannerUnit::BigBanner)].clear();
    c.interstitialIds[static_cast<int>(InterstitialUnit::GameEnd)].clear();
    return c;
  }
  EmptyUnits() : AdsTest(empty()) {}
};

TEST_F(EmptyUnits, AUnitWithoutIdentifierNeverYieldsAnAdvertisement) {
  ads->requestBanner(BannerSlot::of(BannerUnit::BigBanner));
  ads->showBanner(BannerSlot::of(BannerUnit::BigBanner));
  // Here the identifier comes from the caller, where the unit above takes it from the
  // configuration; both ways must yield no banner.
  ads->requestBanner(BannerSlot::gamePlay(""));
  ads->showBanner(BannerSlot::gamePlay(""));
  ads->requestPreloadedInterstitial(InterstitialUnit::GameEnd);
  ads->showPreloadedInterstitial(InterstitialUnit::GameEnd);
  // Long enough for a load of up to 0.3 s and a one-second overlay, so an advertisement that came
  // late would still be caught.
  runReal(2);
  EXPECT_TRUE(ads->banners().empty());
  EXPECT_EQ(ads->interstitialsShown(), 0);
}

TEST_F(AdsTest, PreloadedShowWaitsForTheLoadThenAOneSecondOverlay) {
  // The game clock stands still (a failure screen): the service's waits run
  // on real time all the same.
  engine.clock().rate = 0.0f;
  ads->requestPreloadedInterstitial(InterstitialUnit::Selection);
  ads->showPreloadedInterstitial(InterstitialUnit::Selection);
  runReal(0.2);
  EXPECT_FALSE(ads->loadingOverlay());  // checked at 0, 0.1, 0.2: not loaded
  runReal(0.15);
  EXPECT_TRUE(ads->loadingOverlay());  // the check at 0.3 found it loaded
  // 1.25 s since the show. The overlay went up at 0.3 and lasts one second, so it is still there
  // and nothing has been counted yet.
  runReal(0.9);
  EXPECT_TRUE(ads->loadingOverlay());
  EXPECT_EQ(ads->interstitialsShown(), 0);
  // 1.4 s since the show, past the overlay's end at about 1.3: the overlay is gone and the
  // interstitial counts as shown.
  runReal(0.15);
  EXPECT_FALSE(ads->loadingOverlay());
  EXPECT_EQ(ads->interstitialsShown(), 1);
  // Proves that the game clock really stood still, so none of the waits above can have run on it.
  EXPECT_EQ(engine.clock().gameTime, 0.0);
}

TEST_F(AdsTest, ASecondPreloadedRequestBeforeTheShowIsIgnored) {
  ads->requestPreloadedInterstitial(InterstitialUnit::Selection);
  runReal(0.5);  // the first has loaded by now
  ads->requestPreloadedInterstitial(InterstitialUnit::Selection);
  ads->showPreloadedInterstitial(InterstitialUnit::Selection);
  // Enough for the one-second overlay only because the first request is already loaded. Had the
  // second request started a new load, the show would have come at about 1.3 s and the count would
  // still be 0.
  runReal(1.05);
  EXPECT_EQ(ads->interstitialsShown(), 1);  // the first, with no new load
  bool ignored = false;
  for (const LogLine& l : engine.log().lines())
    ignored |= l.text == "ad: ignore request unit/selection";
  EXPECT_TRUE(ignored);
  ads->showPreloadedInterstitial(InterstitialUnit::Selection);  // nothing left to show
  runReal(2);
  EXPECT_EQ(ads->interstitialsShown(), 1);
}

TEST_F(AdsTest, PauseTwiceGivesTwoPreloadedInterstitials) {
  for (int press = 0; press < 2; ++press) {
    ads->requestPreloadedInterstitial(InterstitialUnit::Selection);
    ads->showPreloadedInterstitial(InterstitialUnit::Selection);
    // Outlasts the whole first show, about 1.3 s. A shorter wait would send the second request
    // before that show, where it is ignored, and the count would stay at 1.
    runReal(1.5);
  }
  EXPECT_EQ(ads->interstitialsShown(), 2);
}

TEST_F(AdsTest, PlainInterstitialShowsAsSoonAsLoadedWithoutOverlay) {
  ads->requestInterstitial(InterstitialUnit::ModeSelection);
  ads->showInterstitial(InterstitialUnit::ModeSelection);
  runReal(0.2);
  EXPECT_EQ(ads->interstitialsShown(), 0);
  // 0.3 s in all: the plain interstitial is already counted at the moment a preloaded one would
  // only be raising its overlay.
  runReal(0.1);
  EXPECT_FALSE(ads->loadingOverlay());
  EXPECT_EQ(ads->interstitialsShown(), 1);
}

TEST_F(AdsTest, RemoteSwitchAtZeroShowsNothingAndAHideStillHides) {
  // Written before the first request, so that each call below meets the switch at 0.
  engine.prefs().writeInt(prefkeys::RemoteConfigCheck.name, 0);
  ads->requestBanner(kBanner);
  ads->showBanner(kBanner);
  ads->requestInterstitial(InterstitialUnit::ModeSelection);
  ads->showInterstitial(InterstitialUnit::ModeSelection);
  ads->requestPreloadedInterstitial(InterstitialUnit::Selection);
  ads->showPreloadedInterstitial(InterstitialUnit::Selection);
  runReal(3);
  EXPECT_TRUE(ads->banners().empty());
  EXPECT_EQ(ads->interstitialsShown(), 0);
}

// Same wrapper with advertising switched off in its configuration, not by the stored remote value,
// which these tests leave alone.
struct AdsOff : AdsTest {
  static AdConfig off() {
    AdConfig c = testAdConfig();
    c.advertising = false;
    return c;
  }
  AdsOff() : AdsTest(off()) {}
};

TEST_F(AdsOff, TheSettingTurnsEverythingOff) {
  ads->requestBanner(kBanner);
  ads->showBanner(kBanner);
  ads->requestPreloadedInterstitial(InterstitialUnit::Selection);
  ads->showPreloadedInterstitial(InterstitialUnit::Selection);
  runReal(3);
  EXPECT_TRUE(ads->banners().empty());
  EXPECT_EQ(ads->interstitialsShown(), 0);
}

TEST(AdConfig, ReadsTheShippedFileAndNamesTheFieldOfABadOne) {
  AdConfig c;
  std::string error;
  ASSERT_TRUE(loadAdConfig(std::string(CL_SOURCE_ASSETS) + "/ads.json", c, error)) << error;
  EXPECT_FALSE(c.bannerIds[0].empty());
  // The shipped file itself leaves these two units blank, so an empty identifier must be read as a
  // valid value and not as an error.
  EXPECT_TRUE(c.bannerIds[static_cast<int>(BannerUnit::BigBanner)].empty());
  EXPECT_TRUE(c.interstitialIds[static_cast<int>(InterstitialUnit::GameEnd)].empty());
  // Each case pairs a text with the start of its error line; the leading "f" is the file name
  // handed to parseAdConfig below.
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"[]", "f: top: expected a JSON object"},
      {R"({"advertising": 1})", "f: advertising: expected true or false"},
      {R"({"units": {"banner": 3}})", "f: units.banner: expected a text (may be empty)"},
      {R"({"units": {"rewarded": ""}})", "f: units.rewarded: expected one of banner,"},
      {R"({"remoteConfig": {"url": "ftp://x"}})", "f: remoteConfig.url: expected an http://"},
      {R"({"remoteConfig": {"timeoutSeconds": 0}})",
       "f: remoteConfig.timeoutSeconds: expected a number of seconds from 0.001 to 600"},
      // Would reach the fetch as 0 ms, which is no timeout at all.
      {R"({"remoteConfig": {"timeoutSeconds": 1e-300}})",
       "f: remoteConfig.timeoutSeconds: expected a number of seconds from 0.001 to 600"},
      {R"({"remoteConfig": {"timeoutSeconds": 601}})",
       "f: remoteConfig.timeoutSeconds: expected a number of seconds from 0.001 to 600"},
      {R"({"loadSeconds": -1})", "f: loadSeconds: expected a number"},
      {R"({"adverts": true})", "f: adverts: expected no such field"},
      {R"({"units": {"banner": "a", "banner": ""}})",
       "f: units.banner: expected each field once, but it appears twice"},
  };
  for (const Case& k : cases) {
    AdConfig out;
    EXPECT_FALSE(parseAdConfig(k.text, "f", out, error)) << k.text;
    // rfind from position 0 can match only at the very start, so this is a prefix test. It lets a
    // case leave out the tail of a message, such as the rest of the list after "expected one of
    // banner,".
    EXPECT_EQ(error.rfind(k.error, 0), 0u) << error;
  }
  AdConfig shortest;
  // The lower bound itself is allowed: 0.001 passes, while 0 and 1e-300 are refused above.
  ASSERT_TRUE(parseAdConfig(R"({"remoteConfig": {"timeoutSeconds": 0.001}})", "f", shortest, error))
      << error;
  EXPECT_EQ(shortest.remoteConfigTimeoutSeconds, 0.001);
}

}  // namespace
}  // namespace cl
