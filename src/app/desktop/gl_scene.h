// The 3D view in OpenGL 3.3 core: one mesh per shape, drawn instanced from
// the frame's draw list (thousands of sleepers cost one draw call), lit by
// one directional light with sky and ground ambient, and optional fog.
#pragma once

#include <cstdint>
#include <string>

#include "app/desktop/view.h"

namespace cl::desktop {

class GlScene {
 public:
  GlScene() = default;
  GlScene(const GlScene&) = delete;
  GlScene& operator=(const GlScene&) = delete;
  ~GlScene();

  // Needs a current OpenGL 3.3 context. False with a reason when the
  // shaders or buffers could not be made.
  bool init(std::string& error);
  // Clears the viewport to the sky and draws the list.
  void draw(const DrawList& list, const ViewSetup& view, bool fog, int width, int height);
  // Objects drawn in the last frame.
  size_t drawn() const { return drawn_; }

 private:
  struct Mesh {
    uint32_t vao = 0, vbo = 0, ebo = 0, instances = 0;
    int indexCount = 0;
    size_t capacity = 0;  // instances the instance buffer holds
  };
  void drawBatch(Mesh& mesh, const std::vector<Instance>& instances);

  uint32_t program_ = 0;
  int uViewProjection_ = -1, uEye_ = -1, uLight_ = -1, uFog_ = -1, uFogColor_ = -1;
  Mesh meshes_[kShapeKinds];
  size_t drawn_ = 0;
  bool ready_ = false;
};

}  // namespace cl::desktop
