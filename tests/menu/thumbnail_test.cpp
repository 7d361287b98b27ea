/*
 * Checks the pictures drawn from level data and the menu carousel that shows them. The drawing
 * tests render a small hand-made level and sample single pixels, so they need neither an engine
 * nor files. The carousel tests open the real menu and follow the sprite names on its image as
 * game time passes. Both halves meet in the sprite name, whose two-digit level number the last
 * test reads back.
 */
#include <gtest/gtest.h>

#include "content/level_file.h"
#include "content/menu_thumbnail.h"
#include "menu/thumbnail_carousel.h"
#include "menu_fixture.h"

namespace cl {
namespace {

// A track 1000 long, straight along z, with stations at its start, middle and end and the train a
// quarter of the way along. Since z is the long side, the picture has to turn it to run left to
// right.
content::LevelData straightLine() {
  content::LevelData d;
  d.tracks.push_back({"main", {{0, 0, 0}, {0, 0, 500}, {0, 0, 1000}}, std::nullopt});
  d.stations.push_back({"A", content::StationRole::Start, "main", 0});
  d.stations.push_back({"B", content::StationRole::Intermediate, "main", 500});
  d.stations.push_back({"C", content::StationRole::Final, "main", 1000});
  d.train = {"main", 250};
  return d;
}

struct Px {
  int r, g, b;
};
// Each pixel is four bytes in the order red, green, blue, alpha; alpha is dropped.
Px pixel(const content::Thumbnail& t, int x, int y) {
  const uint8_t* p = t.at(x, y);
  return {p[0], p[1], p[2]};
}

TEST(Thumbnail, DrawsTheLineFromAboveAlongTheLongSideFromTheLeft) {
  const content::Thumbnail t = content::renderThumbnail(straightLine(), 160, 90);
  ASSERT_EQ(t.rgba.size(), 160u * 90u * 4u);
  // The line runs across the middle over 84% of the width; the start station
  // is white, the intermediate yellow, the final red.
  const Px start = pixel(t, 14, 45), middle = pixel(t, 80, 45), end = pixel(t, 146, 45);
  // 84% of 160 is 134.4, which leaves 12.8 at either side, so x = 14 and x = 146 lie just inside
  // the line's ends. The limits separate the colours: white needs red and blue high, yellow has
  // green without blue, red has little green.
  EXPECT_GT(start.r, 200);
  EXPECT_GT(start.b, 200);
  EXPECT_GT(middle.g, 150);
  EXPECT_LT(middle.b, 100);
  EXPECT_GT(end.r, 180);
  EXPECT_LT(end.g, 100);
  // Away from the line, the ground is green.
  const Px ground = pixel(t, 80, 15);
  EXPECT_GT(ground.g, ground.r);
  EXPECT_GT(ground.g, ground.b);
  // The same level gives the same picture.
  EXPECT_EQ(content::renderThumbnail(straightLine(), 160, 90).rgba, t.rgba);
}

// Without points there is no extent to scale by; the buffer must still have its full size, here 16
// * 9 * 4 = 576 bytes.
TEST(Thumbnail, ALevelWithNoTrackStillGivesAPicture) {
  const content::Thumbnail t = content::renderThumbnail(content::LevelData{}, 16, 9);
  EXPECT_EQ(t.rgba.size(), 16u * 9u * 4u);
}

// One-digit levels are padded to two digits, which the station catalogue test relies on when it
// cuts off the last two characters.
TEST(Thumbnail, NamesTheFileAndTheSpriteByTheLevel) {
  EXPECT_EQ(content::thumbnailFile(7), "thumbs/level07.png");
  EXPECT_EQ(content::thumbnailSprite(16), "thumb:level16");
}

using Carousel = MenuFixture;

TEST_F(Carousel, StepsThroughTheRacePicturesOnGameTimeOnlyWhileTheCatalogueIsOpen) {
  openMenu();
  click(menupath::Play);
  click(menupath::ModeRace);
  ASSERT_TRUE(shown(menupath::RaceCatalogue));
  Image* picture = engine.scene()->findAny(menupath::RacePictures)->get<Image>();
  ASSERT_NE(picture, nullptr);
  // The 0.1 s offset keeps the checks clear of the moments of change. At one step per 2.5 s, 2.6 s
  // gives one step and 12.6 s gives five, a full round.
  engine.runFor(0.1);
  EXPECT_EQ(picture->sprite, "thumb:level16");
  engine.runFor(2.5);
  EXPECT_EQ(picture->sprite, "thumb:level17");
  // Five race levels: four more steps come back to the first.
  engine.runFor(10);
  EXPECT_EQ(picture->sprite, "thumb:level16");
  // Closed, the carousel waits.
  click(menupath::catalogueBack(16));
  // Time enough for two steps if the carousel were still running.
  engine.runFor(6);
  EXPECT_EQ(picture->sprite, "thumb:level16");
}

TEST_F(Carousel, TheStationCatalogueShowsTheStationLevelsThatHaveFiles) {
  openMenu();
  // The catalogue is never opened here, so the object is looked up with findAny and the list must
  // already be filled at the menu's start.
  const auto* carousel =
      engine.scene()->findAny(menupath::StationPictures)->get<ThumbnailCarousel>();
  ASSERT_NE(carousel, nullptr);
  ASSERT_FALSE(carousel->Pictures.empty());
  EXPECT_EQ(carousel->Pictures.front(), "thumb:level01");
  for (const std::string& p : carousel->Pictures) {
    // "thumb:level01" ends in "01", which gives level 1.
    const int level = std::stoi(p.substr(p.size() - 2));
    EXPECT_EQ(catalogueEntry(level)->kind, LevelKind::Station) << p;
  }
}

}  // namespace
}  // namespace cl
