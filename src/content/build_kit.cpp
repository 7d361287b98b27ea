/*
 * Turns a track name and a distance into a world pose for an object, and stops the build with a
 * BuildError when a distance does not fit its track. Range testing and placing are separate steps:
 * place does no test of its own, so a caller with level-file data runs checked first. The free
 * function part makes the coloured shapes that actors are assembled from.
 */
#include "content/build_kit.h"

#include <cstdio>

namespace cl::content {

void BuildKit::fail(const std::string& field, const std::string& expected) const {
  throw BuildError{level.file + ": " + field + ": expected " + expected};
}

// Both ends count as on the track: on a length of 250, 0 and 250 pass and 250.1 fails.
double BuildKit::checked(const std::string& trackName, double at, const std::string& field) const {
  double len = net.length(track(trackName));
  if (at < 0 || at > len) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "a distance from 0 to %.1f on track \"%s\"", len,
                  trackName.c_str());
    fail(field, buf);
  }
  return at;
}

void BuildKit::place(Object& o, const std::string& trackName, double at, double sideways,
                     double up) const {
  TrackPose p = net.pose(track(trackName), at);
  Quat r = Quat::lookRotation(p.tangent);
  o.setPosition(p.position +
                r.rotate(Vec3{static_cast<float>(sideways), static_cast<float>(up), 0}));
  o.setRotation(r);
}

Object& part(Scene& scene, Object* parent, std::string name, Shape s, const Vec3& localPos,
             const Vec3& size, const Color& color, const char* material) {
  Object& o = scene.create(std::move(name), parent);
  o.setLocalPosition(localPos);
  auto& r = o.add<Renderer>();
  r.shape = s;
  r.size = size;
  r.material.name = material;
  r.material.color = color;
  return o;
}

}  // namespace cl::content
