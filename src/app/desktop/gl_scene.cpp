/*
 * Draws the 3D view as instanced batches, one mesh per shape kind, with a single shader program
 * for sun, ambient light and fog. init must succeed first, with an OpenGL context current: it
 * builds the program, generates the unit meshes and records their attribute layouts. draw then
 * clears the target, sets the frame's uniforms and sends the opaque batches before the transparent
 * ones through drawBatch, which streams the instance data and counts what was drawn.
 */
#include "app/desktop/gl_scene.h"

// Must come before the GL headers, or glext.h declares no prototypes for the calls used below.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <cmath>
#include <vector>

namespace cl::desktop {

namespace {

// The model matrix arrives per instance as four columns. Dividing the normal by the squared column
// lengths and then multiplying by the matrix leaves a net division by the scale: with x scaled by
// 2, the x part is divided by 4 and multiplied by 2, so it is halved. The 1e-8 floor avoids
// dividing by zero when an axis is flattened to 0.
const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
layout(location = 5) in vec4 aModel3;
layout(location = 6) in vec4 aColor;
uniform mat4 uViewProjection;
out vec3 vNormal;
out vec3 vWorld;
out vec4 vColor;
void main() {
  mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
  vec4 world = model * vec4(aPosition, 1.0);
  mat3 m = mat3(model);
  // Inverse transpose of rotation * scale: the normal divided by the scale.
  vec3 s2 = vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2]));
  vNormal = m * (aNormal / max(s2, vec3(1e-8)));
  vWorld = world.xyz;
  vColor = aColor;
  gl_Position = uViewProjection * world;
}
)";

// Ambient light runs from a warm tone for normals facing down to a bluish one for normals facing
// up. Interpolation shortens normals, hence the normalize.
const char* kFragmentShader = R"(#version 330 core
in vec3 vNormal;
in vec3 vWorld;
in vec4 vColor;
uniform vec3 uEye;
uniform vec3 uLight;
uniform float uFog;
uniform vec3 uFogColor;
out vec4 fragColor;
void main() {
  vec3 n = normalize(vNormal);
  float diffuse = max(dot(n, -uLight), 0.0);
  vec3 ambient = mix(vec3(0.32, 0.30, 0.28), vec3(0.45, 0.50, 0.58), n.y * 0.5 + 0.5);
  vec3 color = vColor.rgb * (ambient + diffuse * vec3(0.75, 0.72, 0.66));
  if (uFog > 0.0) {
    float d = length(vWorld - uEye);
    float f = 1.0 - exp(-pow(d * uFog, 2.0));
    color = mix(color, uFogColor, clamp(f, 0.0, 1.0));
  }
  fragColor = vec4(color, vColor.a);
}
)";

// Used for both the clear colour and the fog, so distant shapes fade into the background.
constexpr float kSky[3] = {0.56f, 0.72f, 0.88f};

struct Vertex {
  float p[3], n[3];
};

struct MeshData {
  std::vector<Vertex> vertices;
  std::vector<uint32_t> indices;
  // Corners go in order around the edge; the quad is split along a-c into a, b, c and a, c, d. The
  // base index is read before the vertices are appended.
  void quad(const Vertex& a, const Vertex& b, const Vertex& c, const Vertex& d) {
    uint32_t base = static_cast<uint32_t>(vertices.size());
    vertices.insert(vertices.end(), {a, b, c, d});
    indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
};

// Unit shapes centred on the origin; the model matrix scales them to size.
MeshData box() {
  MeshData m;
  for (int axis = 0; axis < 3; ++axis)
    for (int sign = -1; sign <= 1; sign += 2) {
      float n[3] = {0, 0, 0};
      n[axis] = static_cast<float>(sign);
      // The two axes spanning the face, taken cyclically: axis 1 gives u = 2, v = 0. Faces share
      // no vertices, so each keeps its own flat normal, 24 vertices in all.
      int u = (axis + 1) % 3, v = (axis + 2) % 3;
      Vertex corner[4];
      const float su[4] = {-1, 1, 1, -1}, sv[4] = {-1, -1, 1, 1};
      for (int k = 0; k < 4; ++k) {
        float p[3];
        p[axis] = 0.5f * static_cast<float>(sign);
        p[u] = 0.5f * su[k];
        p[v] = 0.5f * sv[k];
        corner[k] = {{p[0], p[1], p[2]}, {n[0], n[1], n[2]}};
      }
      m.quad(corner[0], corner[1], corner[2], corner[3]);
    }
  return m;
}

MeshData cylinder(int segments = 20) {
  MeshData m;
  for (int i = 0; i < segments; ++i) {
    float a0 = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
    float a1 = 2 * kPi * static_cast<float>(i + 1) / static_cast<float>(segments);
    float x0 = std::cos(a0) * 0.5f, z0 = std::sin(a0) * 0.5f;
    float x1 = std::cos(a1) * 0.5f, z1 = std::sin(a1) * 0.5f;
    // The radius is 0.5, so doubling x and z gives a unit normal pointing outward.
    m.quad({{x0, -0.5f, z0}, {x0 * 2, 0, z0 * 2}}, {{x1, -0.5f, z1}, {x1 * 2, 0, z1 * 2}},
           {{x1, 0.5f, z1}, {x1 * 2, 0, z1 * 2}}, {{x0, 0.5f, z0}, {x0 * 2, 0, z0 * 2}});
    // Each segment adds one triangle to the bottom and top caps, with its own vertices because the
    // cap normals point along y, not outward.
    for (int cap = -1; cap <= 1; cap += 2) {
      float y = 0.5f * static_cast<float>(cap);
      uint32_t base = static_cast<uint32_t>(m.vertices.size());
      float ny = static_cast<float>(cap);
      m.vertices.insert(
          m.vertices.end(),
          {{{0, y, 0}, {0, ny, 0}}, {{x0, y, z0}, {0, ny, 0}}, {{x1, y, z1}, {0, ny, 0}}});
      m.indices.insert(m.indices.end(), {base, base + 1, base + 2});
    }
  }
  return m;
}

MeshData plane() {
  MeshData m;
  m.quad({{-0.5f, 0, -0.5f}, {0, 1, 0}}, {{-0.5f, 0, 0.5f}, {0, 1, 0}},
         {{0.5f, 0, 0.5f}, {0, 1, 0}}, {{0.5f, 0, -0.5f}, {0, 1, 0}});
  return m;
}

MeshData sphere(int rings = 12, int segments = 20) {
  MeshData m;
  for (int r = 0; r <= rings; ++r) {
    float phi = kPi * static_cast<float>(r) / static_cast<float>(rings);
    // Inclusive on purpose: the last column repeats the first so the indices need no wrap-around
    // at the seam. The defaults give 13 rows of 21 vertices.
    for (int s = 0; s <= segments; ++s) {
      float theta = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
      float x = std::sin(phi) * std::cos(theta), y = std::cos(phi),
            z = std::sin(phi) * std::sin(theta);
      m.vertices.push_back({{x * 0.5f, y * 0.5f, z * 0.5f}, {x, y, z}});
    }
  }
  uint32_t row = static_cast<uint32_t>(segments + 1);
  for (uint32_t r = 0; r < static_cast<uint32_t>(rings); ++r)
    for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
      // b lies directly below a on the next ring: with rows of 21, r = 1 and s = 2 give a = 23 and
      // b = 44. At the poles one triangle of each pair collapses to zero area, which draws
      // nothing.
      uint32_t a = r * row + s, b = a + row;
      m.indices.insert(m.indices.end(), {a, b, a + 1, a + 1, b, b + 1});
    }
  return m;
}

// Returns 0 on failure, with the driver's log in error and the shader object already deleted;
// otherwise the caller owns the shader.
GLuint compile(GLenum type, const char* source, std::string& error) {
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    error = std::string("shader: ") + log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

// Needs the GL context still current, so the scene must be destroyed before the context is.
GlScene::~GlScene() {
  if (!ready_) return;
  for (Mesh& m : meshes_) {
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ebo);
    glDeleteBuffers(1, &m.instances);
    glDeleteVertexArrays(1, &m.vao);
  }
  glDeleteProgram(program_);
}

bool GlScene::init(std::string& error) {
  GLuint vs = compile(GL_VERTEX_SHADER, kVertexShader, error);
  if (!vs) return false;
  GLuint fs = compile(GL_FRAGMENT_SHADER, kFragmentShader, error);
  if (!fs) {
    glDeleteShader(vs);
    return false;
  }
  program_ = glCreateProgram();
  glAttachShader(program_, vs);
  glAttachShader(program_, fs);
  glLinkProgram(program_);
  // Attached shaders are only marked for deletion here; GL frees them along with the program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program_, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetProgramInfoLog(program_, sizeof log, nullptr, log);
    error = std::string("shader program: ") + log;
    glDeleteProgram(program_);
    program_ = 0;
    return false;
  }
  uViewProjection_ = glGetUniformLocation(program_, "uViewProjection");
  uEye_ = glGetUniformLocation(program_, "uEye");
  uLight_ = glGetUniformLocation(program_, "uLight");
  uFog_ = glGetUniformLocation(program_, "uFog");
  uFogColor_ = glGetUniformLocation(program_, "uFogColor");

  // The order matters: draw uses the same index to pair these meshes with the list's batches.
  MeshData data[kShapeKinds] = {box(), cylinder(), plane(), sphere()};
  for (int i = 0; i < kShapeKinds; ++i) {
    Mesh& m = meshes_[i];
    glGenVertexArrays(1, &m.vao);
    glBindVertexArray(m.vao);
    glGenBuffers(1, &m.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data[i].vertices.size() * sizeof(Vertex)),
                 data[i].vertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, n)));
    glGenBuffers(1, &m.ebo);
    // The vertex array remembers this binding, so it must be made while m.vao is bound; drawBatch
    // then binds only the array.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data[i].indices.size() * sizeof(uint32_t)),
                 data[i].indices.data(), GL_STATIC_DRAW);
    m.indexCount = static_cast<int>(data[i].indices.size());
    glGenBuffers(1, &m.instances);
    glBindBuffer(GL_ARRAY_BUFFER, m.instances);
    // Locations 2 to 5 take the matrix columns and 6 the colour, at byte offsets 0, 16, 32, 48 and
    // 64. Instance must therefore start with these 20 floats, tightly packed. The divisor of 1
    // advances them once per instance instead of once per vertex.
    for (int k = 0; k < 5; ++k) {
      GLuint loc = static_cast<GLuint>(2 + k);
      glEnableVertexAttribArray(loc);
      glVertexAttribPointer(loc, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                            reinterpret_cast<void*>(sizeof(float) * 4 * static_cast<size_t>(k)));
      glVertexAttribDivisor(loc, 1);
    }
  }
  glBindVertexArray(0);
  ready_ = true;
  return true;
}

void GlScene::drawBatch(Mesh& mesh, const std::vector<Instance>& instances) {
  if (instances.empty()) return;
  glBindVertexArray(mesh.vao);
  glBindBuffer(GL_ARRAY_BUFFER, mesh.instances);
  size_t bytes = instances.size() * sizeof(Instance);
  // Capacity counts instances, not bytes, and grows with half as much again to spare: 100
  // instances reserve room for 150, so small increases need no new allocation.
  if (instances.size() > mesh.capacity) {
    mesh.capacity = instances.size() + instances.size() / 2;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.capacity * sizeof(Instance)),
                 nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances.data());
  glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr,
                          static_cast<GLsizei>(instances.size()));
  drawn_ += instances.size();
}

void GlScene::draw(const DrawList& list, const ViewSetup& view, bool fog, int width, int height) {
  glViewport(0, 0, width, height);
  glClearColor(kSky[0], kSky[1], kSky[2], 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  drawn_ = 0;
  // The clear comes first, so a scene that isn't ready still shows plain sky.
  if (!ready_) return;
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  // Box faces and cylinder caps use the same corner order on both sides, so their winding differs;
  // culling would drop some of them.
  glDisable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
  glUseProgram(program_);
  glUniformMatrix4fv(uViewProjection_, 1, GL_FALSE, view.viewProjection.m);
  glUniform3f(uEye_, view.eye.x, view.eye.y, view.eye.z);
  // Afternoon sun from the front left, high up.
  Vec3 light = Vec3{0.35f, -0.85f, 0.4f}.normalized();
  glUniform3f(uLight_, light.x, light.y, light.z);
  // Fog thick enough to hide the far end of a level: half gone at about
  // a fifth of the camera's range, at most 400 units.
  float range = std::min(view.farClip, 2000.0f);
  // A far clip of 1000 gives 0.83 / 200, so at 200 units the fog is 1 - exp(-0.83²), about 0.5.
  // The floor of 50 limits the density for short ranges, and 0 turns fog off in the shader.
  glUniform1f(uFog_, fog ? 0.83f / std::max(50.0f, range * 0.2f) : 0.0f);
  glUniform3f(uFogColor_, kSky[0], kSky[1], kSky[2]);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  for (int i = 0; i < kShapeKinds; ++i) drawBatch(meshes_[i], list.opaque[i]);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // Transparent shapes are still tested against the opaque depth but don't write their own, so
  // they can't hide one another.
  glDepthMask(GL_FALSE);
  for (int i = 0; i < kShapeKinds; ++i) drawBatch(meshes_[i], list.transparent[i]);
  // glClear obeys the depth mask; left off, the next frame's depth clear would do nothing.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
  glUseProgram(0);
}

}  // namespace cl::desktop
