/*
 * Draws the menu's pictures from ImGui shapes and cached GL textures. drawMenuSprite picks the
 * drawing by the sprite's name and reports whether it knew it, so the caller can handle other
 * names itself. The lock and the badge are built from fractions of their rectangle and scale with
 * it, while a thumbnail is loaded on its first draw, which needs a current GL context. The busy
 * indicator keeps no state: its look follows from the time passed in.
 */
#include "app/desktop/menu_draw.h"

#include <GL/gl.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>

#include "app/desktop/png.h"
#include "common/assets_directory.h"
#include "content/menu_thumbnail.h"

namespace cl::desktop {

namespace {

void lock(ImDrawList& list, ImVec2 a, ImVec2 b, ImU32 color) {
  const float w = b.x - a.x, h = b.y - a.y;
  // In a box of 100 x 100 the shackle's arc is centred at height 42 with radius 27. Its legs reach
  // down to 55 while the body starts at 50, so the overlap leaves no gap.
  const ImVec2 c{(a.x + b.x) * 0.5f, a.y + h * 0.42f};
  const float r = w * 0.27f;
  // The shackle, then the body with its keyhole.
  list.PathArcTo(c, r, 3.14159f, 2 * 3.14159f, 16);
  list.PathStroke(color, 0, std::max(1.5f, w * 0.12f));
  list.AddLine({c.x - r, c.y}, {c.x - r, a.y + h * 0.55f}, color, std::max(1.5f, w * 0.12f));
  list.AddLine({c.x + r, c.y}, {c.x + r, a.y + h * 0.55f}, color, std::max(1.5f, w * 0.12f));
  list.AddRectFilled({a.x + w * 0.12f, a.y + h * 0.5f}, {b.x - w * 0.12f, b.y}, color, w * 0.1f);
  list.AddCircleFilled({c.x, a.y + h * 0.7f}, w * 0.08f, IM_COL32(40, 30, 10, 255));
}

void badge(ImDrawList& list, ImVec2 a, ImVec2 b, ImU32 color) {
  const ImVec2 c{(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f};
  const float r = std::min(b.x - a.x, b.y - a.y) * 0.5f;
  list.AddCircleFilled(c, r, color, 32);
  list.AddCircle(c, r * 0.82f, IM_COL32(255, 255, 255, 120), 32, std::max(1.0f, r * 0.06f));
  // A five-pointed star.
  ImVec2 points[10];
  for (int i = 0; i < 10; ++i) {
    // Starts straight up, as y points down, and turns 36 degrees a step; even points are the tips,
    // odd ones the notches between them.
    const float angle = -3.14159f / 2 + static_cast<float>(i) * 3.14159f / 5;
    const float rr = (i % 2 == 0 ? 0.6f : 0.25f) * r;
    points[i] = {c.x + std::cos(angle) * rr, c.y + std::sin(angle) * rr};
  }
  // The star is concave, so it is filled as ten triangles around the centre, two for each tip. Tip
  // 0 uses points 1 and 9, which is why the indices wrap.
  for (int i = 0; i < 10; i += 2)
    list.AddTriangleFilled(c, points[i], points[(i + 1) % 10], IM_COL32(255, 255, 255, 200)),
        list.AddTriangleFilled(c, points[(i + 9) % 10], points[i], IM_COL32(255, 255, 255, 200));
}

// A level's picture from assets/menu/thumbs, loaded once; a missing one is
// remembered as such and drawn as a plain dark frame.
GLuint thumbnailTexture(const char* name) {
  static std::map<std::string, GLuint> textures;
  auto it = textures.find(name);
  if (it != textures.end()) return it->second;
  GLuint id = 0;
  RgbaImage image;
  std::string error;
  const std::string file = assetsDirectory() + "/menu/thumbs/" + std::string(name) + ".png";
  if (readPng(file, image, error)) {
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 image.pixels.data());
  }
  // A failed load is stored as 0, so the file is not tried again on later frames.
  textures.emplace(name, id);
  return id;
}

void thumbnail(ImDrawList& list, const char* name, ImVec2 a, ImVec2 b) {
  if (GLuint id = thumbnailTexture(name))
    list.AddImage(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(id)), a, b);
  else
    list.AddRectFilled(a, b, IM_COL32(20, 24, 30, 220));
  list.AddRect(a, b, IM_COL32(255, 255, 255, 200), 0, 0, 2);
}

}  // namespace

bool drawMenuSprite(ImDrawList& list, const char* sprite, float x0, float y0, float x1, float y1,
                    unsigned color) {
  if (std::strcmp(sprite, "lock") == 0) {
    lock(list, {x0, y0}, {x1, y1}, color);
    return true;
  }
  // What follows the prefix is the picture's file name without its extension. A thumbnail takes no
  // tint: color is left unused for it.
  const size_t prefix = std::strlen(content::kThumbnailSpritePrefix);
  if (std::strncmp(sprite, content::kThumbnailSpritePrefix, prefix) == 0) {
    thumbnail(list, sprite + prefix, {x0, y0}, {x1, y1});
    return true;
  }
  if (std::strcmp(sprite, "badge") == 0) {
    badge(list, {x0, y0}, {x1, y1}, color);
    return true;
  }
  return false;
}

void drawBusyIndicator(ImDrawList& list, const CanvasScale& canvas, BusyStyle style, double time) {
  const bool large = style == BusyStyle::Large || style == BusyStyle::InversedLarge;
  const bool inversed = style == BusyStyle::InversedLarge || style == BusyStyle::InversedSmall;
  const float radius = (large ? 46.0f : 20.0f) * canvas.scale;
  // The small one sits 50 canvas units in from the right and bottom edges; its disc has a radius
  // of 27, which leaves 23 clear.
  const Vec2 at =
      large ? Vec2{canvas.windowWidth * 0.5f, canvas.windowHeight * 0.5f}
            : Vec2{canvas.windowWidth - 50 * canvas.scale, canvas.windowHeight - 50 * canvas.scale};
  const ImU32 back = inversed ? IM_COL32(0, 0, 0, 150) : IM_COL32(255, 255, 255, 150);
  const int spokes = 12;
  list.AddCircleFilled({at.x, at.y}, radius * 1.35f, back, 32);
  // The leading spoke moves on twelve times a second, one full turn: at time 0.5 it is spoke 6.
  // time must not be negative, or age could go below zero and alpha above 255.
  const int lead = static_cast<int>(std::fmod(time * 12.0, spokes));
  for (int i = 0; i < spokes; ++i) {
    const float angle = static_cast<float>(i) * 2 * 3.14159f / spokes;
    // Adding spokes keeps the remainder from going negative: with lead 2, spoke 11 has age 3 and
    // alpha 201. The oldest, age 11, still shows at 57.
    const int age = (lead - i + spokes) % spokes;
    const int alpha = 255 - age * 18;
    const ImU32 color = inversed ? IM_COL32(255, 255, 255, alpha) : IM_COL32(40, 40, 40, alpha);
    const ImVec2 from{at.x + std::cos(angle) * radius * 0.45f,
                      at.y + std::sin(angle) * radius * 0.45f};
    const ImVec2 to{at.x + std::cos(angle) * radius, at.y + std::sin(angle) * radius};
    list.AddLine(from, to, color, std::max(2.0f, radius * 0.16f));
  }
}

}  // namespace cl::desktop
