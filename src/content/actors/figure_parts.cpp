/*
 * Builds a figure as a small tree of pivots and simple shapes: one hip pivot carries the torso,
 * the head and four limb pivots, so moving the hips moves the whole body.
 */
#include "content/actors/figure_parts.h"

#include "content/build_kit.h"

namespace cl::content::actors {

namespace {

const Color kSkin{0.86f, 0.68f, 0.55f, 1};
// Serves as both the height of the hips and the length of the legs, so the feet stay at y 0 when
// it changes.
constexpr float kHipHeight = 0.92f;

Object& limb(Scene& scene, Object& parent, const char* name, const Vec3& pivot, float length,
             float width, const Color& color, const char* material) {
  Object& p = scene.create(name, &parent);
  p.setLocalPosition(pivot);
  // The box is centred half its length below the pivot: a 0.92 leg sits at -0.46 and spans 0 to
  // -0.92.
  part(scene, &p, "Part", Shape::Box, {0, -length / 2, 0}, {width, length, width}, color, material);
  return p;
}

}  // namespace

void addFigureParts(Scene& scene, Object& figure, const Color& clothes, const Color& trousers) {
  Object& hips = scene.create("Hips", &figure);
  hips.setLocalPosition({0, kHipHeight, 0});
  part(scene, &hips, "Torso", Shape::Box, {0, 0.3f, 0}, {0.42f, 0.62f, 0.24f}, clothes, "cloth");
  part(scene, &hips, "Head", Shape::Sphere, {0, 0.78f, 0}, {0.24f, 0.26f, 0.24f}, kSkin, "skin");
  limb(scene, hips, "ArmL", {-0.27f, 0.58f, 0}, 0.62f, 0.11f, clothes, "cloth");
  limb(scene, hips, "ArmR", {0.27f, 0.58f, 0}, 0.62f, 0.11f, clothes, "cloth");
  limb(scene, hips, "LegL", {-0.11f, 0, 0}, kHipHeight, 0.15f, trousers, "cloth");
  limb(scene, hips, "LegR", {0.11f, 0, 0}, kHipHeight, 0.15f, trousers, "cloth");
}

}  // namespace cl::content::actors
