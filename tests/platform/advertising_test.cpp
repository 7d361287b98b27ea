// The recording advertising service stays bounded and counts exactly.
#include "platform/advertising.h"

#include <gtest/gtest.h>

#include "platform/engine.h"

namespace cl {
namespace {

// Drives the recording ad service directly and reads back its log, in which a call appears as a
// text name with its slot. One test overflows the log to show that storage is bounded while
// count() still reports exact totals, one pins the text recorded for calls made in a fixed order,
// and one checks which service a plain Engine hands out.
TEST(RecordingAdService, KeepsTheNewestCallsAndCountsThemAll) {
  RecordingAdService ads;
  ads.start(true);
  const int shows = 100000;
  for (int i = 0; i < shows; ++i) {
    ads.showBanner(i % 2 ? BannerSlot::gamePlay("top") : BannerSlot::of(BannerUnit::Banner));
    ads.showPreloadedInterstitial(InterstitialUnit::Selection);
  }
  ads.hideBanner(BannerSlot::gamePlay("top"));
  ASSERT_EQ(ads.calls().size(), RecordingAdService::kCallCapacity);
  EXPECT_EQ(ads.calls().back().what, "hide banner");
  EXPECT_EQ(ads.calls().back().slot, "gameplay:top");
  // The log runs start, then banner and interstitial in turn, then the hide: 200002 calls,
  // numbered 0 to 200001. With 256 kept, the front is call 200001 - 255 = 199746, and even numbers
  // above 0 are interstitials. An odd capacity would put a banner here.
  EXPECT_EQ(ads.calls().front().what, "show pre-loaded interstitial");  // 255 back from the last
  EXPECT_EQ(ads.calls().front().slot, "selection");
  EXPECT_EQ(ads.count("start consent"), 1);
  EXPECT_EQ(ads.count("start no-consent"), 0);
  EXPECT_EQ(ads.count("show banner"), shows);
  EXPECT_EQ(ads.count("show pre-loaded interstitial"), shows);
  EXPECT_EQ(ads.count("no such call"), 0);
  ads.clear();
  EXPECT_TRUE(ads.calls().empty());
  EXPECT_EQ(ads.count("show banner"), 0);
}

TEST(RecordingAdService, EveryCallHasItsName) {
  RecordingAdService ads;
  ads.start(false);
  const BannerSlot s = BannerSlot::of(BannerUnit::Banner);
  ads.requestBanner(s);
  ads.showBanner(s);
  ads.hideBanner(s);
  ads.hideAllBanners();
  ads.showAllBanners();
  ads.requestInterstitial(InterstitialUnit::ModeSelection);
  ads.showInterstitial(InterstitialUnit::ModeSelection);
  ads.requestPreloadedInterstitial(InterstitialUnit::GameEnd);
  ads.showPreloadedInterstitial(InterstitialUnit::GameEnd);
  const char* names[] = {"start no-consent",
                         "request banner",
                         "show banner",
                         "hide banner",
                         "hide all banners",
                         "show all banners",
                         "request interstitial",
                         "show interstitial",
                         "request pre-loaded interstitial",
                         "show pre-loaded interstitial"};
  // Must stop the test on a mismatch, because the loop below indexes names by log position and a
  // longer log would run past the array.
  ASSERT_EQ(ads.calls().size(), std::size(names));
  size_t i = 0;
  for (const RecordingAdService::Call& c : ads.calls()) {
    EXPECT_EQ(c.what, names[i]);
    EXPECT_EQ(ads.count(names[i]), 1) << names[i];
    ++i;
  }
}

TEST(RecordingAdService, IsTheEnginesDefault) {
  Engine engine;
  EXPECT_NE(dynamic_cast<RecordingAdService*>(engine.ads()), nullptr);
}

}  // namespace
}  // namespace cl
