#include "app/window/scene_renderer.h"

#include <cmath>
#include <stdexcept>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "app/window/gl.h"
#include "app/window/procedural_textures.h"
#include "platform/engine.h"
#include "platform/render/render.h"

namespace farmapp::window {

namespace {

struct Vertex {
  glm::vec3 position;
  glm::vec3 normal;
};

class MeshBuilder {
 public:
  void Triangle(glm::vec3 a, glm::vec3 b, glm::vec3 c) {
    // Flat shading keeps the low-poly look and needs no shared normals.
    glm::vec3 n = glm::cross(b - a, c - a);
    const float len = glm::length(n);
    n = len > 0.0f ? n / len : glm::vec3(0, 1, 0);
    for (const glm::vec3& p : {a, b, c}) vertices.push_back({p, n});
  }
  void Quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d) {
    Triangle(a, b, c);
    Triangle(a, c, d);
  }
  void Box(glm::vec3 lo, glm::vec3 hi) {
    const glm::vec3 p[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z},
                            {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
    Quad(p[0], p[3], p[2], p[1]);  // -z
    Quad(p[4], p[5], p[6], p[7]);  // +z
    Quad(p[0], p[4], p[7], p[3]);  // -x
    Quad(p[1], p[2], p[6], p[5]);  // +x
    Quad(p[3], p[7], p[6], p[2]);  // +y
    Quad(p[0], p[1], p[5], p[4]);  // -y
  }
  void Cylinder(float radius, float y0, float y1, int sides = 16) {
    for (int i = 0; i < sides; ++i) {
      const float a0 = 6.2831853f * static_cast<float>(i) / static_cast<float>(sides);
      const float a1 = 6.2831853f * static_cast<float>(i + 1) / static_cast<float>(sides);
      const glm::vec3 r0(std::cos(a0) * radius, 0, std::sin(a0) * radius);
      const glm::vec3 r1(std::cos(a1) * radius, 0, std::sin(a1) * radius);
      const glm::vec3 up(0, y1, 0), down(0, y0, 0);
      Quad(r0 + down, r0 + up, r1 + up, r1 + down);
      Triangle(up, r1 + up, r0 + up);
      Triangle(down, r0 + down, r1 + down);
    }
  }
  void Sphere(glm::vec3 centre, float radius, int rings = 8, int sides = 12) {
    auto at = [&](int ring, int side) {
      const float t = 3.1415927f * static_cast<float>(ring) / static_cast<float>(rings);
      const float a = 6.2831853f * static_cast<float>(side) / static_cast<float>(sides);
      return centre + radius * glm::vec3(std::sin(t) * std::cos(a), std::cos(t), std::sin(t) * std::sin(a));
    };
    for (int r = 0; r < rings; ++r) {
      for (int s = 0; s < sides; ++s) {
        const glm::vec3 a = at(r, s), b = at(r, s + 1), c = at(r + 1, s + 1), d = at(r + 1, s);
        if (r == 0) {
          Triangle(a, c, d);
        } else if (r == rings - 1) {
          Triangle(a, b, d);
        } else {
          Quad(a, b, c, d);
        }
      }
    }
  }
  std::vector<Vertex> vertices;
};

// Shapes fill the unit box around their origin (-0.5 .. 0.5) and are scaled
// by the renderer's size.
std::vector<Vertex> BuildShape(const std::string& shape) {
  MeshBuilder m;
  if (shape == "Plane") {
    m.Quad({-0.5f, 0, -0.5f}, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f});
  } else if (shape == "Sphere") {
    m.Sphere({0, 0, 0}, 0.5f);
  } else if (shape == "Cylinder" || shape == "Tree") {
    m.Cylinder(0.5f, -0.5f, 0.5f);
  } else if (shape == "Capsule" || shape == "Person") {
    m.Cylinder(0.35f, -0.3f, 0.25f);
    m.Sphere({0, 0.35f, 0}, 0.15f);
  } else if (shape == "Arrow") {
    // A flat arrow pointing along +z.
    m.Box({-0.15f, -0.1f, -0.5f}, {0.15f, 0.1f, 0.1f});
    const glm::vec3 l(-0.5f, 0.1f, 0.1f), r(0.5f, 0.1f, 0.1f), tip(0, 0.1f, 0.5f);
    const glm::vec3 lb(-0.5f, -0.1f, 0.1f), rb(0.5f, -0.1f, 0.1f), tipb(0, -0.1f, 0.5f);
    m.Triangle(l, tip, r);
    m.Triangle(lb, rb, tipb);
    m.Quad(lb, l, r, rb);
    m.Quad(l, lb, tipb, tip);
    m.Quad(r, tip, tipb, rb);
  } else if (shape == "Cow") {
    m.Box({-0.3f, -0.1f, -0.4f}, {0.3f, 0.35f, 0.3f});
    m.Box({-0.18f, 0.1f, 0.3f}, {0.18f, 0.45f, 0.5f});
    for (float x : {-0.22f, 0.22f}) {
      for (float z : {-0.3f, 0.2f}) m.Box({x - 0.06f, -0.5f, z - 0.06f}, {x + 0.06f, -0.1f, z + 0.06f});
    }
  } else if (shape == "Tractor" || shape == "Harvester" || shape == "Truck" || shape == "Bus") {
    m.Box({-0.45f, -0.25f, -0.5f}, {0.45f, 0.15f, 0.5f});
    m.Box({-0.35f, 0.15f, -0.45f}, {0.35f, 0.5f, 0.05f});
    for (float x : {-0.5f, 0.5f}) {
      for (float z : {-0.32f, 0.32f}) m.Box({x - 0.06f, -0.5f, z - 0.16f}, {x + 0.06f, -0.2f, z + 0.16f});
    }
  } else {
    m.Box({-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f});
  }
  return std::move(m.vertices);
}

const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in mat4 aModel;
layout(location = 6) in vec4 aColor;
uniform mat4 uViewProj;
out vec3 vNormal;
out vec3 vWorld;
out vec4 vColor;
void main() {
  vec4 world = aModel * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vNormal = normalize(mat3(aModel) * aNormal);
  vColor = aColor;
  gl_Position = uViewProj * world;
}
)";

// Textures are mapped by world position, so a large ground and a small field
// piece show their pattern at the same scale and neighbours line up.
const char* kFragmentShader = R"(#version 330 core
in vec3 vNormal;
in vec3 vWorld;
in vec4 vColor;
uniform sampler2D uTexture;
uniform vec3 uLight;
out vec4 fragColor;
void main() {
  vec3 n = normalize(vNormal);
  vec3 a = abs(n);
  vec2 uv = a.y > 0.6 ? vWorld.xz : (a.x > a.z ? vWorld.zy : vWorld.xy);
  vec4 tex = texture(uTexture, uv * 0.25);
  float light = 0.45 + 0.55 * max(dot(n, uLight), 0.0);
  fragColor = vec4(vColor.rgb * tex.rgb * light, vColor.a * tex.a);
}
)";

unsigned CompileShader(GLenum kind, const char* source) {
  const GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    throw std::runtime_error(std::string("shader does not compile: ") + log);
  }
  return shader;
}

unsigned UploadTexture(const Pixels& pixels) {
  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, pixels.width, pixels.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               pixels.rgba.data());
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  return id;
}

const char* const kShapes[] = {"Box",   "Plane", "Sphere",    "Cylinder", "Capsule", "Arrow", "Person",
                               "Cow",   "Tree",  "Tractor",   "Harvester", "Truck",  "Bus"};

}  // namespace

SceneRenderer::SceneRenderer() {
  const GLuint vs = CompileShader(GL_VERTEX_SHADER, kVertexShader);
  const GLuint fs = CompileShader(GL_FRAGMENT_SHADER, kFragmentShader);
  program_ = glCreateProgram();
  glAttachShader(program_, vs);
  glAttachShader(program_, fs);
  glLinkProgram(program_);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program_, GL_LINK_STATUS, &ok);
  if (!ok) throw std::runtime_error("shader program does not link");
  view_proj_location_ = glGetUniformLocation(program_, "uViewProj");
  light_location_ = glGetUniformLocation(program_, "uLight");

  glGenBuffers(1, &instance_vbo_);
  for (const char* shape : kShapes) {
    const std::vector<Vertex> vertices = BuildShape(shape);
    Mesh mesh;
    mesh.vertex_count = static_cast<int>(vertices.size());
    glGenVertexArrays(1, &mesh.vao);
    glBindVertexArray(mesh.vao);
    glGenBuffers(1, &mesh.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(sizeof(glm::vec3)));
    for (int i = 2; i <= 6; ++i) {
      glEnableVertexAttribArray(static_cast<GLuint>(i));
      glVertexAttribDivisor(static_cast<GLuint>(i), 1);
    }
    mesh_by_shape_[shape] = static_cast<int>(meshes_.size());
    meshes_.push_back(mesh);
  }
  glBindVertexArray(0);
  white_texture_ = UploadTexture(MakePatternTexture(""));
}

SceneRenderer::~SceneRenderer() {
  for (Mesh& mesh : meshes_) {
    glDeleteVertexArrays(1, &mesh.vao);
    glDeleteBuffers(1, &mesh.vbo);
  }
  glDeleteBuffers(1, &instance_vbo_);
  glDeleteTextures(1, &white_texture_);
  for (auto& [name, id] : pattern_textures_) glDeleteTextures(1, &id);
  glDeleteProgram(program_);
}

int SceneRenderer::MeshFor(const std::string& shape) const {
  auto it = mesh_by_shape_.find(shape);
  return it != mesh_by_shape_.end() ? it->second : 0;  // a box for shapes the window does not know
}

unsigned SceneRenderer::TextureFor(const platform::Texture* texture) {
  if (!texture || texture->pattern.empty()) return white_texture_;
  auto it = pattern_textures_.find(texture->pattern);
  if (it != pattern_textures_.end()) return it->second;
  const unsigned id = UploadTexture(MakePatternTexture(texture->pattern));
  pattern_textures_[texture->pattern] = id;
  return id;
}

platform::Camera* SceneRenderer::ActiveCamera(platform::Engine& engine) {
  platform::Camera* main = platform::Camera::Main();
  platform::Camera* best = main;
  engine.ForEachObject(
      [&](platform::SceneObject& object) {
        for (platform::Camera* camera : object.GetComponents<platform::Camera>()) {
          if (!camera->enabled()) continue;
          if (!best || camera->depth > best->depth) best = camera;
        }
      },
      false);
  return best;
}

DrawStats SceneRenderer::Draw(platform::Engine& engine, int width, int height) {
  DrawStats stats;
  glViewport(0, 0, width, height);
  glClearColor(0.55f, 0.75f, 0.95f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  platform::Camera* camera = ActiveCamera(engine);
  if (!camera || width <= 0 || height <= 0) return stats;

  for (auto& [key, list] : batches_) list.clear();
  engine.ForEachObject(
      [&](platform::SceneObject& object) {
        for (platform::MeshRenderer* renderer : object.GetComponents<platform::MeshRenderer>()) {
          if (!renderer->isVisible()) continue;
          const platform::Material* material = renderer->material.get();
          const platform::Texture* texture = material ? material->mainTexture.get() : nullptr;
          glm::vec4 color = material ? material->color : glm::vec4(0.8f, 0.8f, 0.8f, 1.0f);
          if (texture) color *= texture->tint;
          glm::mat4 model = object.transform().localToWorld();
          model = glm::translate(model, renderer->offset);
          model = glm::scale(model, renderer->size);
          batches_[BatchKey{MeshFor(renderer->shape), TextureFor(texture)}].push_back({model, color});
          ++stats.objects;
        }
      },
      false);

  platform::Transform& eye = camera->sceneObject().transform();
  const glm::vec3 position = eye.position();
  const glm::mat4 view = glm::lookAtLH(position, position + eye.forward(), eye.up());
  const float aspect = static_cast<float>(width) / static_cast<float>(height);
  const glm::mat4 projection =
      glm::perspectiveLH_NO(glm::radians(camera->fieldOfView), aspect, camera->nearClip, camera->farClip);
  const glm::mat4 view_proj = projection * view;

  upload_.clear();
  for (auto& [key, list] : batches_) upload_.insert(upload_.end(), list.begin(), list.end());
  glBindBuffer(GL_ARRAY_BUFFER, instance_vbo_);
  if (upload_.size() > instance_capacity_) {
    instance_capacity_ = upload_.size() * 2;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instance_capacity_ * sizeof(Instance)), nullptr,
                 GL_STREAM_DRAW);
  }
  if (!upload_.empty()) {
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(upload_.size() * sizeof(Instance)),
                    upload_.data());
  }

  glEnable(GL_DEPTH_TEST);
  // Both sides are drawn: the shapes are built by hand and a plane seen
  // from below (a tilted camera at a field's edge) should not vanish.
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(program_);
  glUniformMatrix4fv(view_proj_location_, 1, GL_FALSE, glm::value_ptr(view_proj));
  const glm::vec3 light = glm::normalize(glm::vec3(0.4f, 1.0f, -0.3f));
  glUniform3fv(light_location_, 1, glm::value_ptr(light));
  glActiveTexture(GL_TEXTURE0);

  size_t first = 0;
  for (auto& [key, list] : batches_) {
    if (list.empty()) continue;
    const Mesh& mesh = meshes_[static_cast<size_t>(key.mesh)];
    glBindVertexArray(mesh.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instance_vbo_);
    const size_t base = first * sizeof(Instance);
    for (int column = 0; column < 4; ++column) {
      glVertexAttribPointer(static_cast<GLuint>(2 + column), 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                            reinterpret_cast<void*>(base + static_cast<size_t>(column) * sizeof(glm::vec4)));
    }
    glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          reinterpret_cast<void*>(base + offsetof(Instance, color)));
    glBindTexture(GL_TEXTURE_2D, key.texture);
    glDrawArraysInstanced(GL_TRIANGLES, 0, mesh.vertex_count, static_cast<GLsizei>(list.size()));
    ++stats.draw_calls;
    first += list.size();
  }
  glBindVertexArray(0);
  glUseProgram(0);
  glDisable(GL_DEPTH_TEST);
  return stats;
}

}  // namespace farmapp::window
