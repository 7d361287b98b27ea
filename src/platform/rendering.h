// Cameras and rendering state: what the renderer of the desktop front end
// draws from. Headless it is plain data the game sets and tests read.
#pragma once

#include <string>
#include <vector>

#include "platform/scene.h"

namespace cl {

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  friend bool operator==(const Color&, const Color&) = default;
  static constexpr Color red() { return {1, 0, 0, 1}; }
  static constexpr Color green() { return {0, 1, 0, 1}; }
  static constexpr Color white() { return {1, 1, 1, 1}; }
};

// Renderer layers, as bits of a camera's culling mask: the level itself,
// and what only the route map's camera draws.
inline constexpr uint32_t kDefaultLayer = 1u;
inline constexpr uint32_t kMapLayer = 2u;

class Camera : public Component {
 public:
  uint8_t tickHooks() const override { return kNoTicks; }
  float fieldOfView = 60.0f;  // vertical, degrees
  bool orthographic = false;
  float orthographicSize = 5.0f;
  float nearClip = 0.3f;
  float farClip = 3000.0f;
  int depth = 0;                         // the shown camera with the highest depth draws the view
  uint32_t cullingMask = kDefaultLayer;  // the renderer layers it draws
};

struct Material {
  std::string name;
  Color color;
  std::string texture;
  Vec2 textureOffset;
};

// Simple shapes the renderer knows how to draw.
enum class Shape { None, Box, Cylinder, Plane, Sphere };

class Renderer : public Component {
 public:
  uint8_t tickHooks() const override { return kNoTicks; }
  Shape shape = Shape::Box;
  Vec3 size = Vec3::one();  // local size of the shape
  Material material;
  uint32_t layer = kDefaultLayer;  // one bit: the cameras whose mask has it draw it
  // Extra materials a component may swap in (index 0 is `material`).
  std::vector<Material> materials;
};

}  // namespace cl
