// The level pictures of the catalogues' carousel: a level file drawn from
// above, orthographic, into a small RGBA picture: the ground, the tracks,
// the stations (start, intermediate, final) and where the train starts. The
// network's long side lies along the picture's long side.
// The level-thumbs tool writes one a level into assets/menu/thumbs/.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace cl::content {

struct LevelData;

inline constexpr int kThumbnailWidth = 240;
inline constexpr int kThumbnailHeight = 135;

struct Thumbnail {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4, rows from the top
  const uint8_t* at(int x, int y) const {
    return &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) *
                 4];
  }
};

Thumbnail renderThumbnail(const LevelData& level, int width = kThumbnailWidth,
                          int height = kThumbnailHeight);

// Where a thumbnail is, relative to the assets folder, and the sprite name
// an image shows it by: "thumbs/level01.png", "thumb:level01".
std::string thumbnailFile(int level);
std::string thumbnailSprite(int level);
inline constexpr const char* kThumbnailSpritePrefix = "thumb:";

}  // namespace cl::content
