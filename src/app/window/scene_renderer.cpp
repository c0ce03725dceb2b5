#include "app/window/scene_renderer.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "app/window/gl.h"
#include "app/window/procedural_textures.h"
#include "app/window/walk_animation.h"
#include "platform/engine.h"
#include "platform/render/render.h"

namespace farmapp::window {

// People and cows are drawn as a body and limbs, so the limbs can swing.
// Pivots and limb shapes are in the shape's unit box; a limb's swing is in
// degrees at full stride, its sign which half of the cycle it leads.
struct Limb {
  const char* shape;
  glm::vec3 pivot;
  float swing;
};
struct Figure {
  const char* shape;
  const char* body;
  float stride;
  float bob;  // metres the body rises at each step
  Limb limbs[4];
};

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

// The window's own shape for thin boxes (road surfaces, field pieces): only
// their top is drawn.
constexpr const char* kSlab = "#slab";

// Shapes fill the unit box around their origin (-0.5 .. 0.5) and are scaled
// by the renderer's size.
std::vector<Vertex> BuildShape(const std::string& shape) {
  MeshBuilder m;
  if (shape == "Plane") {
    m.Quad({-0.5f, 0, -0.5f}, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f});
  } else if (shape == kSlab) {
    // A box's top alone, for boxes too thin for their sides to show.
    m.Quad({-0.5f, 0.5f, -0.5f}, {-0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, -0.5f});
  } else if (shape == "Sphere") {
    m.Sphere({0, 0, 0}, 0.5f);
  } else if (shape == "Cylinder" || shape == "Tree") {
    m.Cylinder(0.5f, -0.5f, 0.5f);
  } else if (shape == "Capsule") {
    m.Cylinder(0.35f, -0.3f, 0.25f);
    m.Sphere({0, 0.35f, 0}, 0.15f);
  } else if (shape == "#person_body") {
    m.Cylinder(0.35f, -0.12f, 0.25f);
    m.Sphere({0, 0.35f, 0}, 0.15f);
  } else if (shape == "#person_leg") {  // hangs from the hip
    m.Box({-0.115f, -0.4f, -0.25f}, {0.115f, 0.0f, 0.25f});
  } else if (shape == "#person_arm") {  // hangs from the shoulder
    m.Box({-0.07f, -0.37f, -0.2f}, {0.07f, 0.02f, 0.2f});
  } else if (shape == "#cow_body") {
    m.Box({-0.3f, -0.1f, -0.4f}, {0.3f, 0.35f, 0.3f});
    m.Box({-0.18f, 0.1f, 0.3f}, {0.18f, 0.45f, 0.5f});
  } else if (shape == "#cow_leg") {
    m.Box({-0.06f, -0.4f, -0.06f}, {0.06f, 0.0f, 0.06f});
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

// Faces are flat, so everything that depends on the face (its light, which
// plane the texture is laid in) is the same at its three corners and is
// worked out here once per corner instead of once per pixel. Textures are
// mapped by world position, so a large ground and a small field piece show
// their pattern at the same scale and neighbours line up.
const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in mat4 aModel;
layout(location = 6) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uLight;
out vec2 vUV;
flat out vec4 vShade;
void main() {
  vec4 world = aModel * vec4(aPosition, 1.0);
  vec3 n = normalize(mat3(aModel) * aNormal);
  vec3 a = abs(n);
  vec2 uv = a.y > 0.6 ? world.xz : (a.x > a.z ? world.zy : world.xy);
  vUV = uv * 0.25;
  float light = 0.45 + 0.55 * max(dot(n, uLight), 0.0);
  vShade = vec4(aColor.rgb * light, aColor.a);
  gl_Position = uViewProj * world;
}
)";

const char* kTexturedFragmentShader = R"(#version 330 core
in vec2 vUV;
flat in vec4 vShade;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
  fragColor = vShade * texture(uTexture, vUV);
}
)";

// For plain colours and the far land: a texture lookup is most of a
// software rasteriser's time per pixel, and a plain white image (or a faint
// grass noise seen from afar) is not worth it.
const char* kPlainFragmentShader = R"(#version 330 core
flat in vec4 vShade;
out vec4 fragColor;
void main() {
  fragColor = vShade;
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

unsigned LinkProgram(const char* fragment_source) {
  const GLuint vs = CompileShader(GL_VERTEX_SHADER, kVertexShader);
  const GLuint fs = CompileShader(GL_FRAGMENT_SHADER, fragment_source);
  const GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) throw std::runtime_error("shader program does not link");
  return program;
}

glm::vec4 MeanColour(const Pixels& pixels) {
  glm::dvec4 sum(0.0);
  for (size_t i = 0; i + 3 < pixels.rgba.size(); i += 4) {
    sum += glm::dvec4(pixels.rgba[i], pixels.rgba[i + 1], pixels.rgba[i + 2], pixels.rgba[i + 3]);
  }
  const double count = static_cast<double>(std::max<size_t>(pixels.rgba.size() / 4, 1));
  return glm::vec4(sum / (count * 255.0));
}

unsigned UploadTexture(const Pixels& pixels) {
  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, pixels.width, pixels.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               pixels.rgba.data());
  glGenerateMipmap(GL_TEXTURE_2D);
  // One mip level per lookup, not a blend of two: half the work of a
  // software sampler, for a seam between distances that nobody sees on a
  // soil or grass pattern.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  return id;
}

// A flat thing wider than a house (a road, a yard, a pond) is ground that
// others stand on, and the land itself, as wide as the world, lies under all
// of that. Flat is thin for its width: a road is a few centimetres, the land
// a metre-thick slab a kilometre across.
constexpr float kGroundArea = 100.0f;
constexpr float kLandArea = 100000.0f;
constexpr float kGroundThickness = 0.3f;
constexpr float kFlatRatio = 0.01f;
constexpr int kLandLayer = 2;

// 0 for what stands on the ground, 1 for ground, 2 for the land under it.
int GroundLayer(const glm::mat4& model, bool flat_shape) {
  const float width = glm::length(glm::vec3(model[0]));
  const float depth = glm::length(glm::vec3(model[2]));
  const float thickness = glm::length(glm::vec3(model[1]));
  const bool flat = flat_shape || thickness <= std::max(kGroundThickness, kFlatRatio * std::min(width, depth));
  if (!flat || width * depth <= kGroundArea) return 0;
  return width * depth > kLandArea ? kLandLayer : 1;
}

const Figure kFigures[] = {
    {"Person", "#person_body", WalkAnimation::kPersonStride, 0.04f,
     {{"#person_leg", {-0.165f, -0.1f, 0.0f}, 28.0f},
      {"#person_leg", {0.165f, -0.1f, 0.0f}, -28.0f},
      {"#person_arm", {-0.43f, 0.2f, 0.0f}, -24.0f},
      {"#person_arm", {0.43f, 0.2f, 0.0f}, 24.0f}}},
    // Diagonal legs move together, as a cow walks.
    {"Cow", "#cow_body", WalkAnimation::kCowStride, 0.03f,
     {{"#cow_leg", {-0.22f, -0.1f, 0.2f}, 20.0f},
      {"#cow_leg", {0.22f, -0.1f, 0.2f}, -20.0f},
      {"#cow_leg", {-0.22f, -0.1f, -0.3f}, -20.0f},
      {"#cow_leg", {0.22f, -0.1f, -0.3f}, 20.0f}}},
};

const char* const kShapes[] = {"Box",         "Plane",       "Sphere",      "Cylinder",  "Capsule",
                               "Arrow",       "Tree",        "Tractor",     "Harvester", "Truck",
                               "Bus",         kSlab,         "#person_body", "#person_leg", "#person_arm",
                               "#cow_body",   "#cow_leg"};

// Boxes thinner than this, lying flat, show no sides worth their triangles.
constexpr float kSlabThickness = 0.1f;


// A crop the harvester cuts plays its "CropFall" clip and is removed a moment
// after; the game's clip is only a clock, so the window tips the crop over
// about its base while it plays and leaves it lying until it goes.
glm::mat4 FallPose(const platform::SceneObject& object) {
  const auto* fall = object.GetComponent<platform::Animation>();
  if (!fall || fall->clip != "CropFall" || (!fall->isPlaying() && fall->time() <= 0.0f)) return glm::mat4(1.0f);
  const float done = fall->length > 0.0f ? std::min(1.0f, fall->time() / fall->length) : 1.0f;
  // Eased in, as a stalk gathers speed as it falls.
  return glm::rotate(glm::mat4(1.0f), glm::radians(85.0f * done * done), glm::vec3(1.0f, 0.0f, 0.0f));
}

}  // namespace

// The six planes of the view volume, to leave out what the camera cannot see
// before the rasteriser spends time on it.
class Frustum {
 public:
  explicit Frustum(const glm::mat4& view_proj) {
    const glm::mat4 t = glm::transpose(view_proj);  // rows of view_proj as columns
    planes_[0] = t[3] + t[0];
    planes_[1] = t[3] - t[0];
    planes_[2] = t[3] + t[1];
    planes_[3] = t[3] - t[1];
    planes_[4] = t[3] + t[2];
    planes_[5] = t[3] - t[2];
    for (glm::vec4& plane : planes_) plane /= glm::length(glm::vec3(plane));
  }
  bool Sees(const glm::vec3& centre, float radius) const {
    for (const glm::vec4& plane : planes_) {
      if (glm::dot(glm::vec3(plane), centre) + plane.w < -radius) return false;
    }
    return true;
  }

 private:
  glm::vec4 planes_[6];
};

SceneRenderer::SceneRenderer() {
  textured_.id = LinkProgram(kTexturedFragmentShader);
  plain_.id = LinkProgram(kPlainFragmentShader);
  for (Program* program : {&textured_, &plain_}) {
    program->view_proj = glGetUniformLocation(program->id, "uViewProj");
    program->light = glGetUniformLocation(program->id, "uLight");
  }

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
    const std::string name = shape;
    if (name == "Plane") plane_mesh_ = static_cast<int>(meshes_.size());
    if (name == "Box") box_mesh_ = static_cast<int>(meshes_.size());
    if (name == kSlab) slab_mesh_ = static_cast<int>(meshes_.size());
    meshes_.push_back(mesh);
  }
  glBindVertexArray(0);
  for (const Figure& figure : kFigures) {
    FigureMeshes& meshes = figure_meshes_[figure.shape];
    meshes.figure = &figure;
    meshes.body = MeshFor(figure.body);
    for (size_t i = 0; i < std::size(figure.limbs); ++i) meshes.limbs[i] = MeshFor(figure.limbs[i].shape);
  }
}

SceneRenderer::~SceneRenderer() {
  for (Mesh& mesh : meshes_) {
    glDeleteVertexArrays(1, &mesh.vao);
    glDeleteBuffers(1, &mesh.vbo);
  }
  glDeleteBuffers(1, &instance_vbo_);
  for (auto& [name, texture] : pattern_textures_) glDeleteTextures(1, &texture.id);
  glDeleteProgram(textured_.id);
  glDeleteProgram(plain_.id);
}

int SceneRenderer::MeshFor(const std::string& shape) const {
  auto it = mesh_by_shape_.find(shape);
  return it != mesh_by_shape_.end() ? it->second : 0;  // a box for shapes the window does not know
}

const SceneRenderer::LoadedTexture& SceneRenderer::TextureFor(const platform::Texture* texture) {
  static const LoadedTexture kNone{0, glm::vec4(1.0f)};
  if (!texture || texture->pattern.empty()) return kNone;
  auto it = pattern_textures_.find(texture->pattern);
  if (it != pattern_textures_.end()) return it->second;
  const Pixels pixels = MakePatternTexture(texture->pattern);
  return pattern_textures_[texture->pattern] = LoadedTexture{UploadTexture(pixels), MeanColour(pixels)};
}

// Walks the active objects itself rather than through the engine's visitor,
// so a frame makes no lists: the draw runs every frame of play.
void SceneRenderer::Collect(platform::SceneObject& object, const Frustum& frustum, DrawStats& stats) {
  if (!object.activeInHierarchy()) return;
  const platform::SceneObject::EngineState& state = object.engine_state();
  if (state.destroy_pending && state.in_destroy) return;
  for (const auto& component : object.components()) {
    auto* renderer = dynamic_cast<platform::MeshRenderer*>(component.get());
    if (!renderer || !component->alive() || !renderer->isVisible()) continue;
    const platform::Material* material = renderer->material.get();
    const platform::Texture* texture = material ? material->mainTexture.get() : nullptr;
    glm::vec4 color = material ? material->color : glm::vec4(0.8f, 0.8f, 0.8f, 1.0f);
    if (texture) color *= texture->tint;
    glm::mat4 model = object.transform().localToWorld() * FallPose(object);
    model = glm::translate(model, renderer->offset);
    model = glm::scale(model, renderer->size);
    // Shapes fit the unit box, so half its scaled diagonal bounds them.
    const glm::vec3 width(model[0]), height(model[1]), depth(model[2]);
    const float radius = 0.5f * std::sqrt(glm::dot(width, width) + glm::dot(height, height) + glm::dot(depth, depth));
    if (!frustum.Sees(glm::vec3(model[3]), radius)) continue;
    int mesh = MeshFor(renderer->shape);
    const int layer = GroundLayer(model, mesh == plane_mesh_);
    if (mesh == box_mesh_ && glm::length(height) < kSlabThickness && height.y > 0.9f * glm::length(height)) {
      mesh = slab_mesh_;
    }
    const LoadedTexture& look = TextureFor(texture);
    unsigned texture_id = look.id;
    if (layer == kLandLayer && texture_id != 0) {
      color *= look.mean;  // the land is seen mostly from afar, where its pattern blurs to this
      texture_id = 0;
    }
    // A mirroring scale turns every face inside out.
    const bool mirrored = glm::determinant(glm::mat3(model)) < 0.0f;
    const BatchKey key{color.a < 0.999f, layer, mesh, texture_id, mirrored};
    if (auto figure = figure_meshes_.find(renderer->shape); figure != figure_meshes_.end()) {
      AddFigure(object, *renderer, figure->second, key, color);
    } else {
      batches_[key].push_back({model, color});
    }
    ++stats.objects;
  }
  for (const auto& child : object.children()) Collect(*child, frustum, stats);
}

void SceneRenderer::AddFigure(const platform::SceneObject& object, const platform::MeshRenderer& renderer,
                              const FigureMeshes& meshes, BatchKey key, const glm::vec4& color) {
  const Figure& figure = *meshes.figure;
  const platform::Transform& transform = object.transform();
  glm::mat4 base = transform.localToWorld();
  const auto* animator = object.GetComponent<platform::Animator>();
  const glm::vec3 size = renderer.size;
  Gait gait;
  if (animator && animator->GetBool("Death")) {
    // Knocked over: on its side about its feet, resting on the ground.
    base = glm::translate(base, glm::vec3(0.0f, size.x * 0.5f, 0.0f));
    base = glm::rotate(base, glm::radians(90.0f), glm::vec3(0.0f, 0.0f, 1.0f));
  } else {
    gait = walk_.Step(object, transform.position(), figure.stride);
    base = glm::translate(base, glm::vec3(0.0f, figure.bob * gait.amount * std::abs(std::sin(gait.phase)), 0.0f));
  }
  base = glm::translate(base, renderer.offset);
  key.mesh = meshes.body;
  batches_[key].push_back({glm::scale(base, size), color});
  const float swing = gait.amount * std::sin(gait.phase);
  for (size_t i = 0; i < std::size(figure.limbs); ++i) {
    const Limb& limb = figure.limbs[i];
    // Turned about its pivot after the figure's size is applied, so a limb
    // swings as a limb and is not sheared by a figure taller than wide.
    glm::mat4 part = glm::translate(base, limb.pivot * size);
    part = glm::rotate(part, glm::radians(limb.swing * swing), glm::vec3(1.0f, 0.0f, 0.0f));
    key.mesh = meshes.limbs[i];
    batches_[key].push_back({glm::scale(part, size), color});
  }
}

void SceneRenderer::Upload() {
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
}

DrawStats SceneRenderer::Draw(platform::Engine& engine, int width, int height) {
  if (const std::optional<ViewPoint> view = CameraView(engine)) return Draw(engine, width, height, *view);
  glViewport(0, 0, width, height);
  glClearColor(0.55f, 0.75f, 0.95f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  return {};
}

DrawStats SceneRenderer::Draw(platform::Engine& engine, int width, int height, const ViewPoint& view) {
  DrawStats stats;
  glViewport(0, 0, width, height);
  glClearColor(0.55f, 0.75f, 0.95f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (width <= 0 || height <= 0) return stats;

  const glm::mat4 look = glm::lookAtLH(view.eye, view.eye + view.forward, view.up);
  const float aspect = static_cast<float>(width) / static_cast<float>(height);
  const glm::mat4 projection =
      glm::perspectiveLH_NO(glm::radians(view.field_of_view), aspect, view.near_clip, view.far_clip);
  const glm::mat4 view_proj = projection * look;

  for (auto& [key, list] : batches_) list.clear();
  const Frustum frustum(view_proj);
  walk_.BeginFrame(engine.time().time);
  for (platform::Scene* scene : {&engine.ActiveScene(), &engine.PersistentScene()}) {
    for (const auto& root : scene->roots()) Collect(*root, frustum, stats);
  }
  walk_.EndFrame();
  Upload();

  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  // The shapes are closed and wound alike (a face's corners turn clockwise
  // on screen seen from outside, as the view is left-handed), so the faces
  // turned away are dropped before they are shaded. A plane has one face and
  // is drawn from both sides: one seen from below should not vanish.
  glCullFace(GL_BACK);
  glDisable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  const glm::vec3 light = glm::normalize(glm::vec3(0.4f, 1.0f, -0.3f));
  for (const Program* program : {&textured_, &plain_}) {
    glUseProgram(program->id);
    glUniformMatrix4fv(program->view_proj, 1, GL_FALSE, glm::value_ptr(view_proj));
    glUniform3fv(program->light, 1, glm::value_ptr(light));
  }
  glActiveTexture(GL_TEXTURE0);
  unsigned in_use = 0;

  size_t first = 0;
  bool blending = false;
  for (auto& [key, list] : batches_) {
    if (list.empty()) continue;
    if (key.see_through && !blending) {
      // See-through things after every opaque one, blended over it, and
      // without hiding what is drawn behind them later.
      blending = true;
      glEnable(GL_BLEND);
      glDepthMask(GL_FALSE);
    }
    const Mesh& mesh = meshes_[static_cast<size_t>(key.mesh)];
    if (key.mesh == plane_mesh_) {
      glDisable(GL_CULL_FACE);
    } else {
      glEnable(GL_CULL_FACE);
      glFrontFace(key.mirrored ? GL_CCW : GL_CW);
    }
    glBindVertexArray(mesh.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instance_vbo_);
    const size_t base = first * sizeof(Instance);
    for (int column = 0; column < 4; ++column) {
      glVertexAttribPointer(static_cast<GLuint>(2 + column), 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                            reinterpret_cast<void*>(base + static_cast<size_t>(column) * sizeof(glm::vec4)));
    }
    glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          reinterpret_cast<void*>(base + offsetof(Instance, color)));
    const unsigned program = key.texture != 0 ? textured_.id : plain_.id;
    if (program != in_use) glUseProgram(in_use = program);
    if (key.texture != 0) glBindTexture(GL_TEXTURE_2D, key.texture);
    glDrawArraysInstanced(GL_TRIANGLES, 0, mesh.vertex_count, static_cast<GLsizei>(list.size()));
    ++stats.draw_calls;
    first += list.size();
  }
  glBindVertexArray(0);
  glUseProgram(0);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glFrontFace(GL_CCW);
  glDisable(GL_DEPTH_TEST);
  return stats;
}

}  // namespace farmapp::window
