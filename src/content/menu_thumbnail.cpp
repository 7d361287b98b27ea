/*
 * Draws a level's track network as a small picture seen from above. renderThumbnail measures the
 * network, decides whether to turn it a quarter, picks one scale, then paints in layers from the
 * ground up to the frame. Canvas holds the mapping from the ground plane to pixels and the
 * brushes, and writes straight into the Thumbnail's buffer. Later layers overwrite earlier ones,
 * so the order of the drawing steps decides what stays visible.
 */
#include "content/menu_thumbnail.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "content/level_file.h"

namespace cl::content {

namespace {

struct Rgb {
  uint8_t r, g, b;
};

constexpr Rgb kGrass{86, 140, 64}, kRaceGrass{112, 138, 70}, kBallast{120, 106, 92},
    kRail{48, 48, 54}, kOutline{24, 24, 28}, kStart{240, 240, 240}, kMiddle{250, 200, 60},
    kFinal{220, 60, 50}, kTrain{50, 110, 220};

// A point after the optional quarter turn, so `u` and `v` are picture directions and not always x
// and z.
struct Plane {
  double u, v;
};

// Keeps a reference to the picture, whose size and buffer must be set before drawing starts and
// must outlive the canvas.
class Canvas {
 public:
  Canvas(Thumbnail& image, double minX, double minZ, double scale)
      : image_(image), minX_(minX), minZ_(minZ), scale_(scale) {}

  // Ground-plane coordinates (u to the right, v to the top) to pixels.
  double px(double u) const { return (u - minX_) * scale_; }
  // Rows are stored from the top, so v is flipped: the lowest v lands on row height - 1, which is
  // 134 in a picture 135 high.
  double py(double v) const { return image_.height - 1 - (v - minZ_) * scale_; }

  // The loops are cut to the picture's edges, so a disc may lie partly or wholly outside it.
  void disc(double cx, double cy, double radius, Rgb c) {
    const int x0 = static_cast<int>(std::floor(cx - radius)),
              x1 = static_cast<int>(std::ceil(cx + radius));
    const int y0 = static_cast<int>(std::floor(cy - radius)),
              y1 = static_cast<int>(std::ceil(cy + radius));
    for (int y = std::max(0, y0); y <= std::min(image_.height - 1, y1); ++y)
      for (int x = std::max(0, x0); x <= std::min(image_.width - 1, x1); ++x)
        if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius) put(x, y, c);
  }

  // A thick line is a row of overlapping discs about a third of a pixel apart: a length of 10
  // pixels takes 30 steps and 31 discs.
  void line(Plane a, Plane b, double radius, Rgb c) {
    const double ax = px(a.u), ay = py(a.v), bx = px(b.u), by = py(b.v);
    const double length = std::hypot(bx - ax, by - ay);
    // At least one step, so that two equal points do not divide by zero below.
    const int steps = std::max(1, static_cast<int>(length * 3));
    for (int i = 0; i <= steps; ++i) {
      const double t = static_cast<double>(i) / steps;
      disc(ax + (bx - ax) * t, ay + (by - ay) * t, radius, c);
    }
  }

  // Does no bounds check; callers must keep x and y inside the picture. The pixel is replaced, not
  // blended, and becomes opaque.
  void put(int x, int y, Rgb c) {
    uint8_t* p = &image_.rgba[(static_cast<size_t>(y) * static_cast<size_t>(image_.width) +
                               static_cast<size_t>(x)) *
                              4];
    p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = 255;
  }

 private:
  Thumbnail& image_;
  double minX_, minZ_, scale_;
};

const TrackDef* findTrack(const LevelData& level, const std::string& name) {
  for (const TrackDef& t : level.tracks)
    if (t.name == name) return &t;
  return nullptr;
}

// The point `at` units along a track's polyline (clamped to its ends).
Vec3 pointAlong(const TrackDef& track, double at) {
  if (track.points.empty()) return {};
  for (size_t i = 1; i < track.points.size(); ++i) {
    const Vec3 a = track.points[i - 1], b = track.points[i];
    const double length = (b - a).magnitude();
    // `at` is what remains after the segments already passed. With segments of 10 and 20 units, 25
    // leaves 15 on the second, a fraction of 0.75. Repeated points have length 0 and are skipped,
    // which avoids dividing by zero.
    if (at <= length && length > 0) return a + (b - a) * static_cast<float>(at / length);
    at -= length;
  }
  return track.points.back();
}

}  // namespace

Thumbnail renderThumbnail(const LevelData& level, int width, int height) {
  Thumbnail image;
  image.width = std::max(1, width);
  image.height = std::max(1, height);
  image.rgba.assign(static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4, 0);
  // The limits start inside out, so the first point replaces them all.
  double minX = 1e30, maxX = -1e30, minZ = 1e30, maxZ = -1e30;
  for (const TrackDef& t : level.tracks)
    for (const Vec3& p : t.points) {
      minX = std::min(minX, static_cast<double>(p.x));
      maxX = std::max(maxX, static_cast<double>(p.x));
      minZ = std::min(minZ, static_cast<double>(p.z));
      maxZ = std::max(maxZ, static_cast<double>(p.z));
    }
  // The long side of the network runs along the long side of the picture:
  // a line running along z is turned a quarter so that it starts at the left.
  const bool turned = (maxZ - minZ > maxX - minX) == (image.width >= image.height);
  // Turning maps (x, z) to (z, -x), a rotation and not a mirror image, so left and right bends
  // stay as they are. In a wide picture, a network 40 long in x and 500 in z is turned.
  const auto plane = [turned](Vec3 p) {
    return turned ? Plane{p.z, -static_cast<double>(p.x)} : Plane{p.x, p.z};
  };
  // Measured again because the turn swaps and negates the axes; from here the X limits hold u and
  // the Z limits hold v.
  minX = minZ = 1e30, maxX = maxZ = -1e30;
  for (const TrackDef& t : level.tracks)
    for (const Vec3& q : t.points) {
      const Plane p = plane(q);
      minX = std::min(minX, p.u), maxX = std::max(maxX, p.u);
      minZ = std::min(minZ, p.v), maxZ = std::max(maxZ, p.v);
    }
  // Still inside out means the level has no track points; the picture is then centred on the
  // origin.
  if (minX > maxX) minX = maxX = minZ = maxZ = 0;
  // The whole network fits with a margin, at one scale both ways, centred.
  const double margin = 0.08;
  // A straight track has no extent across, so each span counts as at least one unit to keep the
  // divisions below finite.
  const double spanX = std::max(1.0, maxX - minX), spanZ = std::max(1.0, maxZ - minZ);
  // The tighter direction wins. For 240 by 135 pixels and spans of 400 by 50, the scales are 0.504
  // and 2.268, and 0.504 is used.
  const double scale =
      std::min(image.width * (1 - 2 * margin) / spanX, image.height * (1 - 2 * margin) / spanZ);
  const double originX = (minX + maxX) / 2 - image.width / 2.0 / scale;
  const double originZ = (minZ + maxZ) / 2 - image.height / 2.0 / scale;
  Canvas canvas(image, originX, originZ, scale);

  const Rgb ground = level.kind == LevelKind::Race ? kRaceGrass : kGrass;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      // A faint field pattern, the same for every run.
      const int shade = ((x / 12 + y / 12) % 2) * 6;
      canvas.put(x, y,
                 {static_cast<uint8_t>(ground.r + shade), static_cast<uint8_t>(ground.g + shade),
                  static_cast<uint8_t>(ground.b + shade)});
    }
  // The ballast of all tracks is laid before any rail, so that where tracks meet, one track's
  // ballast does not cover another's rails.
  for (const TrackDef& t : level.tracks)
    for (size_t i = 1; i < t.points.size(); ++i)
      canvas.line(plane(t.points[i - 1]), plane(t.points[i]), 2.2, kBallast);
  for (const TrackDef& t : level.tracks)
    for (size_t i = 1; i < t.points.size(); ++i)
      canvas.line(plane(t.points[i - 1]), plane(t.points[i]), 0.8, kRail);
  for (const StationDef& s : level.stations) {
    const TrackDef* track = findTrack(level, s.track);
    // A station whose track is not in the level is left out of the picture.
    if (!track) continue;
    const Plane p = plane(pointAlong(*track, s.at));
    const Rgb c = s.role == StationRole::Start   ? kStart
                  : s.role == StationRole::Final ? kFinal
                                                 : kMiddle;
    // The larger dark disc goes first and leaves a ring of 1.5 pixels round the coloured one.
    canvas.disc(canvas.px(p.u), canvas.py(p.v), 5.5, kOutline);
    canvas.disc(canvas.px(p.u), canvas.py(p.v), 4.0, c);
  }
  // Drawn after the stations and smaller than their discs, so a train starting in a station leaves
  // the station's colour visible round it.
  if (const TrackDef* track = findTrack(level, level.train.track)) {
    const Plane p = plane(pointAlong(*track, level.train.at));
    canvas.disc(canvas.px(p.u), canvas.py(p.v), 3.0, kOutline);
    canvas.disc(canvas.px(p.u), canvas.py(p.v), 2.0, kTrain);
  }
  // A dark frame.
  for (int x = 0; x < image.width; ++x)
    canvas.put(x, 0, kOutline), canvas.put(x, image.height - 1, kOutline);
  for (int y = 0; y < image.height; ++y)
    canvas.put(0, y, kOutline), canvas.put(image.width - 1, y, kOutline);
  return image;
}

std::string thumbnailFile(int level) {
  char name[32];
  // Padded to two digits: level 7 gives "level07", level 120 gives "level120". Even the longest
  // int fits the buffer.
  std::snprintf(name, sizeof name, "thumbs/level%02d.png", level);
  return name;
}

std::string thumbnailSprite(int level) {
  // Must pad the number as thumbnailFile does, so that the sprite name and the file name agree.
  char name[32];
  std::snprintf(name, sizeof name, "%slevel%02d", kThumbnailSpritePrefix, level);
  return name;
}

}  // namespace cl::content
