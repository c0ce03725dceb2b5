#include "app/render/scene_renderer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string_view>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "app/render/gl.h"
#include "app/render/gl_program.h"
#include "app/render/procedural_textures.h"
#include "app/render/walk_animation.h"
#include "platform/core/trig.h"
#include "platform/engine.h"
#include "platform/kits/kits.h"
#include "platform/render/render.h"

namespace trig = platform::trig;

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

// The window's own shapes share the models' vertex layout: painted all over
// in the scene material's colour.
using Vertex = ModelVertex;
constexpr glm::vec4 kPaintedAllOver{1.0f, 1.0f, 1.0f, 1.0f};

class MeshBuilder {
 public:
  void Triangle(glm::vec3 a, glm::vec3 b, glm::vec3 c) {
    // Flat shading keeps the low-poly look and needs no shared normals.
    glm::vec3 n = glm::cross(b - a, c - a);
    const float len = glm::length(n);
    n = len > 0.0f ? n / len : glm::vec3(0, 1, 0);
    for (const glm::vec3& p : {a, b, c}) vertices.push_back({p, n, kPaintedAllOver});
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
      const glm::vec3 r0(trig::Cos(a0) * radius, 0, trig::Sin(a0) * radius);
      const glm::vec3 r1(trig::Cos(a1) * radius, 0, trig::Sin(a1) * radius);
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
      return centre + radius * glm::vec3(trig::Sin(t) * trig::Cos(a), trig::Cos(t), trig::Sin(t) * trig::Sin(a));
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
// their pattern at the same scale and neighbours line up. A vertex's paint
// says whether the scene's material colours it (a tractor's body) or it
// keeps its own colour (its tyres).
//
// The light is the sun's (shadowed at the high quality) over the sky's,
// which is brighter on faces turned up; the fog fades what is far into the
// sky's colour at the horizon. Most of a frame lies nearer than the fog
// starts, and there a variant without it (FOG undefined) is drawn: with no
// shadow or texture either, its colour is the face's own, which a software
// rasteriser fills without working anything out per pixel.
const char* kVertexShader = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aPaint;
layout(location = 3) in mat4 aModel;
layout(location = 7) in vec4 aColor;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform vec3 uLight;
uniform vec3 uEye;
out vec2 vUV;
#ifdef FOG
out vec3 vFromEye;
#endif
#ifdef SHADOWS
out vec3 vShadowAt;
#endif
flat out vec4 vSkyLit;
flat out vec3 vSunLit;
void main() {
  vec4 world = aModel * vec4(aPosition, 1.0);
  vec3 n = normalize(mat3(aModel) * aNormal);
  vec3 a = abs(n);
  vec2 uv = a.y > 0.6 ? world.xz : (a.x > a.z ? world.zy : world.xy);
  vUV = uv * 0.25;
  vec3 base = mix(aPaint.rgb, aPaint.rgb * aColor.rgb, aPaint.a);
  vSkyLit = vec4(base * (0.36 + 0.12 * n.y), aColor.a);
  vSunLit = base * 0.62 * max(dot(n, uLight), 0.0);
#ifdef FOG
  vFromEye = world.xyz - uEye;
#endif
#ifdef SHADOWS
  vShadowAt = (uLightViewProj * world).xyz * 0.5 + 0.5;
#endif
  gl_Position = uViewProj * world;
}
)";

const char* kFragmentShader = R"(
in vec2 vUV;
#ifdef FOG
in vec3 vFromEye;
#endif
#ifdef SHADOWS
in vec3 vShadowAt;
uniform sampler2DShadow uShadow;
#endif
flat in vec4 vSkyLit;
flat in vec3 vSunLit;
uniform sampler2D uTexture;
uniform vec3 uFogColour;
uniform vec2 uFog;  // where it starts, and 1 / its depth
out vec4 fragColor;
void main() {
  float sun = 1.0;
#ifdef SHADOWS
  // Only where the sun reaches the face and the map covers it: the lookup
  // is a good part of a software rasteriser's time per pixel.
  if (vSunLit != vec3(0.0) && all(lessThan(abs(vShadowAt.xy - 0.5), vec2(0.5)))) {
    // One level, no blend: the map has no mipmaps, and a software sampler
    // skips working out which level a pixel needs.
    sun = textureLod(uShadow, vec3(vShadowAt.xy, min(vShadowAt.z, 1.0)), 0.0);
  }
#endif
  vec4 c = vec4(vSkyLit.rgb + vSunLit * sun, vSkyLit.a);
#ifdef TEXTURED
  c *= texture(uTexture, vUV);
#endif
#ifdef FOG
  float fog = clamp((length(vFromEye) - uFog.x) * uFog.y, 0.0, 1.0);
  fragColor = vec4(mix(c.rgb, uFogColour, fog), c.a);
#else
  fragColor = c;
#endif
}
)";

// The shadow map holds only depth as the sun sees it.
const char* kCasterVertexShader = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 3) in mat4 aModel;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * aModel * vec4(aPosition, 1.0); }
)";
const char* kCasterFragmentShader = R"(
void main() {}
)";

// The part of the screen above the horizon, at the far plane, so the depth
// test lets it colour only what nothing else covered; each pixel's colour is
// graded by how high its direction points. Below the horizon the sky is the
// horizon's colour, which the frame is cleared to, so that part is not drawn.
const char* kSkyVertexShader = R"(
uniform mat4 uInverseViewProj;
uniform vec3 uEye;
uniform vec2 uCorners[5];
out vec3 vDirection;
void main() {
  vec2 p = uCorners[gl_VertexID];
  vec4 far = uInverseViewProj * vec4(p, 1.0, 1.0);
  vDirection = far.xyz / far.w - uEye;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";
const char* kSkyFragmentShader = R"(
in vec3 vDirection;
uniform vec3 uHorizon;
uniform vec3 uZenith;
out vec4 fragColor;
void main() {
  float up = max(normalize(vDirection).y, 0.0);
  fragColor = vec4(mix(uHorizon, uZenith, sqrt(up)), 1.0);
}
)";

// The sun, towards it: high in the sky to the left of the road north from
// the farm and a little ahead, so a vehicle's shadow falls beside it, on
// its right, where the driving camera sees it.
const glm::vec3 kTowardsSun = glm::normalize(glm::vec3(-0.55f, 1.0f, 0.3f));
constexpr glm::vec3 kHorizon{0.78f, 0.86f, 0.93f};
constexpr glm::vec3 kZenith{0.32f, 0.55f, 0.88f};
// Fog: clear to this far, then thickening to the horizon's colour.
constexpr float kFogStart = 140.0f;
constexpr float kFogDepth = 380.0f;
// The shadow map covers a square this many metres across round the spot the
// camera looks at, in this many texels a side.
constexpr float kShadowReach = 70.0f;
constexpr int kShadowTexels = 1024;
// How far ahead of the eye, over the ground, the shadowed square is centred.
constexpr float kShadowAhead = 22.0f;
// Low things (a field's crops, people, cows) cast only this near the eye:
// further off their short shadows are a few pixels, and a field holds
// hundreds of them, each costing the shadow map its vertices and the
// picture the lookup on its every pixel.
constexpr float kLowCasterHeight = 1.5f;
constexpr float kLowCasterReach = 16.0f;

// Lane markings: dashes down the middle of every road, laid along the road.
constexpr float kDashLength = 3.0f;
constexpr float kDashGap = 6.0f;
constexpr float kDashWidth = 0.22f;
constexpr float kDashLift = 0.03f;
const glm::vec4 kDashColour{0.92f, 0.92f, 0.86f, 1.0f};

// Programs are built from one source per stage with the variant's switches
// (FOG, TEXTURED, SHADOWS) defined in front of it.
unsigned LinkProgram(const char* vertex_source, const char* fragment_source, const std::string& defines) {
  return BuildProgram(defines + vertex_source, defines + fragment_source, "the scene's");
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
constexpr float kFlatRatio = 0.02f;  // a metre-thick yard 50 m across is flat
// Drawn in this order, so each layer's pixels hidden under an earlier one
// are thrown away by the depth test before they are shaded.
constexpr int kStandingLayer = 0;
constexpr int kLyingLayer = 1;  // small flat things: field pieces, lane dashes
constexpr int kGroundLayer = 2;
constexpr int kLandLayer = 3;

struct WorldBox {
  glm::vec3 lo, hi;
};

// The world's upright box round a mesh placed by a model matrix.
template <typename MeshBounds>
WorldBox BoxOf(const MeshBounds& mesh, const glm::mat4& model) {
  const glm::vec3 middle = 0.5f * (mesh.lo + mesh.hi), half = 0.5f * (mesh.hi - mesh.lo);
  const glm::mat3 turn(model);
  const glm::mat3 reach(glm::abs(turn[0]), glm::abs(turn[1]), glm::abs(turn[2]));
  const glm::vec3 centre(model * glm::vec4(middle, 1.0f));
  const glm::vec3 extent = reach * half;
  return {centre - extent, centre + extent};
}

// One of a box's eight corners, by the bits of `corner` (x, y, z).
glm::vec3 BoxCorner(const glm::vec3& lo, const glm::vec3& hi, int corner) {
  return {(corner & 1) ? hi.x : lo.x, (corner & 2) ? hi.y : lo.y, (corner & 4) ? hi.z : lo.z};
}

// Opaque flat things lying on the ground and the ground itself: what a
// shadow falls on and that casts none.
bool IsGroundLayer(int layer, bool see_through) { return !see_through && layer != kStandingLayer; }

// Where a shape of the given flatness goes in the drawing order.
int GroundLayer(const glm::mat4& model, bool flat_shape) {
  const float width = glm::length(glm::vec3(model[0]));
  const float depth = glm::length(glm::vec3(model[2]));
  const float thickness = glm::length(glm::vec3(model[1]));
  const bool flat = flat_shape || thickness <= std::max(kGroundThickness, kFlatRatio * std::min(width, depth));
  if (!flat) return kStandingLayer;
  if (width * depth <= kGroundArea) return flat_shape ? kLyingLayer : kStandingLayer;
  return width * depth > kLandArea ? kLandLayer : kGroundLayer;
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
  return trig::Rotate(glm::mat4(1.0f), glm::radians(85.0f * done * done), glm::vec3(1.0f, 0.0f, 0.0f));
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

void ScreenTiles::Reset(int width, int height) {
  width_ = std::max(width, 1);
  height_ = std::max(height, 1);
  columns_ = std::max(1, (width_ + kTilePixels / 2) / kTilePixels);
  rows_ = std::max(1, (height_ + kTilePixels / 2) / kTilePixels);
  tile_width_ = (width_ + columns_ - 1) / columns_;
  tile_height_ = (height_ + rows_ - 1) / rows_;
  marked_.assign(static_cast<size_t>(columns_ * rows_), 0);
}

void ScreenTiles::MarkAll() {
  for (unsigned char& mark : marked_) mark |= kShadow;
}

// The fog grows with the distance from the eye, and over the ground a screen
// tile shows, which is a four-sided piece of a plane, the distance is
// greatest at one of its corners: a tile is marked when one of its corners'
// sight lines meets the plane that far off, or never meets it. Ground above
// that plane along the same sight line is nearer still.
void ScreenTiles::MarkFar(const glm::mat4& view_proj, const glm::vec3& eye, float ground, float distance) {
  const glm::mat4 inverse = glm::inverse(view_proj);
  const float height = eye.y - ground;
  auto far_at = [&](int x, int y) {
    const glm::vec2 ndc(2.0f * static_cast<float>(std::min(x, width_)) / static_cast<float>(width_) - 1.0f,
                        2.0f * static_cast<float>(std::min(y, height_)) / static_cast<float>(height_) - 1.0f);
    const glm::vec4 point = inverse * glm::vec4(ndc, 1.0f, 1.0f);
    const glm::vec3 sight = glm::normalize(glm::vec3(point) / point.w - eye);
    return height <= 0.0f || sight.y >= 0.0f || height / -sight.y >= distance;
  };
  std::vector<unsigned char> corners(static_cast<size_t>((columns_ + 1) * (rows_ + 1)));
  for (int row = 0; row <= rows_; ++row) {
    for (int column = 0; column <= columns_; ++column) {
      corners[static_cast<size_t>(row * (columns_ + 1) + column)] = far_at(column * tile_width_, row * tile_height_);
    }
  }
  auto corner = [&](int column, int row) { return corners[static_cast<size_t>(row * (columns_ + 1) + column)] != 0; };
  for (int row = 0; row < rows_; ++row) {
    for (int column = 0; column < columns_; ++column) {
      if (corner(column, row) || corner(column + 1, row) || corner(column, row + 1) || corner(column + 1, row + 1)) {
        marked_[static_cast<size_t>(row * columns_ + column)] |= kFar;
      }
    }
  }
}

ScreenTiles::Cover ScreenTiles::Covered(const glm::vec3& lo, const glm::vec3& hi, const glm::mat4& view_proj,
                                         Span& span) const {
  glm::vec2 low(std::numeric_limits<float>::max()), high(std::numeric_limits<float>::lowest());
  for (int corner = 0; corner < 8; ++corner) {
    const glm::vec4 clip = view_proj * glm::vec4(BoxCorner(lo, hi, corner), 1.0f);
    if (clip.w <= 1e-4f) return Cover::All;  // reaching behind the eye: anywhere on screen
    const glm::vec2 screen = glm::vec2(clip) / clip.w;
    low = glm::min(low, screen);
    high = glm::max(high, screen);
  }
  // To pixels, a pixel wider each way, and on to tiles (the screen's edge included).
  const float x0 = (low.x * 0.5f + 0.5f) * static_cast<float>(width_) - 1.0f;
  const float x1 = (high.x * 0.5f + 0.5f) * static_cast<float>(width_) + 1.0f;
  const float y0 = (low.y * 0.5f + 0.5f) * static_cast<float>(height_) - 1.0f;
  const float y1 = (high.y * 0.5f + 0.5f) * static_cast<float>(height_) + 1.0f;
  if (x1 < 0.0f || y1 < 0.0f || x0 > static_cast<float>(width_) || y0 > static_cast<float>(height_)) {
    return Cover::None;
  }
  auto tile = [](float pixel, int size, int count) {
    return std::clamp(static_cast<int>(std::floor(pixel / static_cast<float>(size))), 0, count - 1);
  };
  span = {tile(x0, tile_width_, columns_), tile(x1, tile_width_, columns_), tile(y0, tile_height_, rows_),
          tile(y1, tile_height_, rows_)};
  return Cover::Span;
}

void ScreenTiles::Mark(const glm::vec3& lo, const glm::vec3& hi, const glm::mat4& view_proj) {
  Span span{};
  switch (Covered(lo, hi, view_proj, span)) {
    case Cover::None: return;
    case Cover::All: MarkAll(); return;
    case Cover::Span: break;
  }
  for (int row = span.row0; row <= span.row1; ++row) {
    for (int column = span.column0; column <= span.column1; ++column) {
      marked_[static_cast<size_t>(row * columns_ + column)] |= kShadow;
    }
  }
}

bool ScreenTiles::AnyMarked(const glm::vec3& lo, const glm::vec3& hi, const glm::mat4& view_proj) const {
  auto shadowed = [](unsigned char mark) { return (mark & kShadow) != 0; };
  Span span{};
  switch (Covered(lo, hi, view_proj, span)) {
    case Cover::None: return false;
    case Cover::All: return std::any_of(marked_.begin(), marked_.end(), shadowed);
    case Cover::Span: break;
  }
  for (int row = span.row0; row <= span.row1; ++row) {
    const auto begin = marked_.begin() + row * columns_;
    if (std::any_of(begin + span.column0, begin + span.column1 + 1, shadowed)) return true;
  }
  return false;
}

// Row by row from the bottom, tiles alike side by side make one run, and a
// run just like one ending under it makes that one taller: every draw per
// run costs the renderer its vertices again, so the fewer the better.
std::vector<ScreenTiles::Run> ScreenTiles::Runs() const {
  std::vector<Run> runs;
  for (int row = 0; row < rows_; ++row) {
    const int y = row * tile_height_;
    const int height = std::min(tile_height_, height_ - y);
    if (height <= 0) break;
    for (int column = 0; column < columns_;) {
      const unsigned char mark = marked_[static_cast<size_t>(row * columns_ + column)];
      int end = column + 1;
      while (end < columns_ && marked_[static_cast<size_t>(row * columns_ + end)] == mark) ++end;
      const Run run{column * tile_width_, y, std::min(end * tile_width_, width_) - column * tile_width_, height,
                    (mark & kShadow) != 0, (mark & kFar) != 0};
      auto below = std::find_if(runs.begin(), runs.end(), [&](const Run& r) {
        return r.y + r.height == y && r.x == run.x && r.width == run.width && r.shadowed == run.shadowed &&
               r.fogged == run.fogged;
      });
      if (below != runs.end()) {
        below->height += height;
      } else {
        runs.push_back(run);
      }
      column = end;
    }
  }
  return runs;
}

SceneRenderer::SceneRenderer(std::string assets_root) : models_(std::move(assets_root)) {
  for (int variant = 0; variant < kProgramVariants; ++variant) {
    const bool fogged = (variant & 4) != 0, textured = (variant & 2) != 0, shadowed = (variant & 1) != 0;
    std::string defines;
    if (fogged) defines += "#define FOG\n";
    if (textured) defines += "#define TEXTURED\n";
    if (shadowed) defines += "#define SHADOWS\n";
    Program& program = ProgramFor(fogged, textured, shadowed);
    program.id = LinkProgram(kVertexShader, kFragmentShader, defines);
    program.view_proj = glGetUniformLocation(program.id, "uViewProj");
    program.light_view_proj = glGetUniformLocation(program.id, "uLightViewProj");
    program.light = glGetUniformLocation(program.id, "uLight");
    program.eye = glGetUniformLocation(program.id, "uEye");
    program.fog_colour = glGetUniformLocation(program.id, "uFogColour");
    program.fog = glGetUniformLocation(program.id, "uFog");
    program.texture = glGetUniformLocation(program.id, "uTexture");
    program.shadow = glGetUniformLocation(program.id, "uShadow");
  }
  caster_.id = LinkProgram(kCasterVertexShader, kCasterFragmentShader, "");
  caster_.light_view_proj = glGetUniformLocation(caster_.id, "uLightViewProj");
  sky_program_ = LinkProgram(kSkyVertexShader, kSkyFragmentShader, "");
  sky_inverse_ = glGetUniformLocation(sky_program_, "uInverseViewProj");
  sky_eye_ = glGetUniformLocation(sky_program_, "uEye");
  sky_corners_ = glGetUniformLocation(sky_program_, "uCorners");
  glUseProgram(sky_program_);
  glUniform3fv(glGetUniformLocation(sky_program_, "uHorizon"), 1, glm::value_ptr(kHorizon));
  glUniform3fv(glGetUniformLocation(sky_program_, "uZenith"), 1, glm::value_ptr(kZenith));
  glUseProgram(0);
  glGenVertexArrays(1, &sky_vao_);

  // The sun's depth, compared as it is read: a lookup outside the map is lit.
  glGenTextures(1, &shadow_map_);
  glBindTexture(GL_TEXTURE_2D, shadow_map_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowTexels, kShadowTexels, 0, GL_DEPTH_COMPONENT,
               GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  KeepShadowMapLitOutside();
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &shadow_fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, shadow_fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadow_map_, 0);
  DrawNoColour();
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glBindTexture(GL_TEXTURE_2D, 0);

  glGenBuffers(1, &instance_vbo_);
  for (const char* shape : kShapes) {
    const std::vector<Vertex> vertices = BuildShape(shape);
    const int mesh = UploadMesh(vertices.data(), vertices.size());
    mesh_by_shape_[shape] = mesh;
    const std::string name = shape;
    if (name == "Plane") plane_mesh_ = mesh;
    if (name == "Box") box_mesh_ = mesh;
    if (name == kSlab) slab_mesh_ = mesh;
  }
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
  for (Program& program : programs_) glDeleteProgram(program.id);
  glDeleteProgram(caster_.id);
  glDeleteProgram(sky_program_);
  glDeleteVertexArrays(1, &sky_vao_);
  glDeleteFramebuffers(1, &shadow_fbo_);
  glDeleteTextures(1, &shadow_map_);
}

int SceneRenderer::UploadMesh(const void* vertices, size_t count) {
  Mesh mesh;
  mesh.vertex_count = static_cast<int>(count);
  const auto* corners = static_cast<const Vertex*>(vertices);
  if (count > 0) mesh.lo = mesh.hi = corners[0].position;
  for (size_t i = 1; i < count; ++i) {
    mesh.lo = glm::min(mesh.lo, corners[i].position);
    mesh.hi = glm::max(mesh.hi, corners[i].position);
  }
  glGenVertexArrays(1, &mesh.vao);
  glBindVertexArray(mesh.vao);
  glGenBuffers(1, &mesh.vbo);
  glBindBuffer(GL_ARRAY_BUFFER, mesh.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * sizeof(Vertex)), vertices, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, colour)));
  for (int i = 3; i <= 7; ++i) {
    glEnableVertexAttribArray(static_cast<GLuint>(i));
    glVertexAttribDivisor(static_cast<GLuint>(i), 1);
  }
  glBindVertexArray(0);
  meshes_.push_back(mesh);
  return static_cast<int>(meshes_.size()) - 1;
}

int SceneRenderer::MeshFor(const std::string& shape) const {
  auto it = mesh_by_shape_.find(shape);
  return it != mesh_by_shape_.end() ? it->second : box_mesh_;  // a box for shapes the window does not know
}

const std::vector<int>& SceneRenderer::MeshesOf(const ModelData& model) {
  auto it = model_meshes_.find(&model);
  if (it != model_meshes_.end()) return it->second;
  std::vector<int> ids;
  for (const std::vector<ModelVertex>& vertices : model.meshes) ids.push_back(UploadMesh(vertices.data(), vertices.size()));
  return model_meshes_[&model] = std::move(ids);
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
    // Where the object stands, tipped over as a cut crop falls: its model
    // and its plain shape are both drawn from here.
    const glm::mat4 pose = object.transform().localToWorld() * FallPose(object);
    glm::mat4 model = glm::translate(pose, renderer->offset);
    model = glm::scale(model, renderer->size);
    // Shapes fit the unit box, so half its scaled diagonal bounds them (a
    // model's parts may reach a little out of it: a drawbar, a mirror).
    const glm::vec3 width(model[0]), height(model[1]), depth(model[2]);
    const float radius = 0.6f * std::sqrt(glm::dot(width, width) + glm::dot(height, height) + glm::dot(depth, depth));
    if (!frustum.Sees(glm::vec3(model[3]), radius)) continue;
    const LoadedTexture& look = TextureFor(texture);
    // A mirroring scale turns every face inside out.
    const bool mirrored = glm::determinant(glm::mat3(model)) < 0.0f;
    ++stats.objects;
    if (const ModelData* data = renderer->model ? models_.Find(*renderer->model) : nullptr) {
      // Models carry their own colours; the scene's texture shows as its mean.
      const glm::vec4 paint = color * look.mean;
      AddModel(object, pose, *renderer, *data, BatchKey{paint.a < 0.999f, kStandingLayer, 0, 0, mirrored}, paint);
      continue;
    }
    int mesh = MeshFor(renderer->shape);
    if (mesh == box_mesh_ && glm::length(height) < kSlabThickness && height.y > 0.9f * glm::length(height)) {
      mesh = slab_mesh_;
    }
    // A field piece lies under the crop on it: drawn after the crop, the
    // soil the crop hides is never shaded.
    const int layer = GroundLayer(model, mesh == plane_mesh_ || mesh == slab_mesh_);
    if (layer == kLandLayer && mesh == box_mesh_ && height.y > 0.9f * glm::length(height)) {
      // The land's sides are at the world's edge, turned away from every
      // eye inside it: its top alone, a sixth of its vertices.
      mesh = slab_mesh_;
    }
    unsigned texture_id = look.id;
    if (layer == kLandLayer && texture_id != 0) {
      color *= look.mean;  // the land is seen mostly from afar, where its pattern blurs to this
      texture_id = 0;
    }
    const BatchKey key{color.a < 0.999f, layer, mesh, texture_id, mirrored};
    if (auto figure = figure_meshes_.find(renderer->shape); figure != figure_meshes_.end()) {
      AddFigure(object, pose, *renderer, figure->second, key, color);
    } else {
      batches_[key].push_back({model, color});
    }
    if (texture && texture->pattern == "road" && layer != kLandLayer) AddLaneMarkings(model, frustum);
  }
  for (const auto& child : object.children()) Collect(*child, frustum, stats);
}

// Dashes down the middle of the road, along its longer side, so they follow
// the road whichever way it runs.
void SceneRenderer::AddLaneMarkings(const glm::mat4& road, const Frustum& frustum) {
  const glm::vec3 across_x(road[0]), up(road[1]), along_z(road[2]);
  const bool runs_along_z = glm::length(along_z) >= glm::length(across_x);
  const glm::vec3 along = runs_along_z ? along_z : across_x;
  const glm::vec3 side = runs_along_z ? across_x : along_z;
  const float length = glm::length(along);
  if (length < kDashLength + kDashGap) return;
  const glm::vec3 direction = along / length;
  const glm::vec3 across = glm::normalize(side);
  const glm::vec3 top = glm::vec3(road[3]) + 0.5f * up + glm::vec3(0.0f, kDashLift, 0.0f);
  glm::mat4 dash(1.0f);
  dash[0] = glm::vec4(across * kDashWidth, 0.0f);
  dash[1] = glm::vec4(0.0f, 0.02f, 0.0f, 0.0f);
  dash[2] = glm::vec4(direction * kDashLength, 0.0f);
  const BatchKey key{false, kLyingLayer, slab_mesh_, 0, glm::determinant(glm::mat3(dash)) < 0.0f};
  std::vector<Instance>& list = batches_[key];
  const float period = kDashLength + kDashGap;
  const int count = static_cast<int>((length - kDashLength) / period);
  for (int i = 0; i <= count; ++i) {
    const float at = -0.5f * length + 0.5f * kDashLength + static_cast<float>(i) * period;
    // The slab's top is its box's: lowered half a unit so it lies on the road.
    const glm::vec3 centre = top + direction * at - glm::vec3(0.0f, 0.01f, 0.0f);
    if (!frustum.Sees(centre, kDashLength)) continue;
    dash[3] = glm::vec4(centre, 1.0f);
    list.push_back({dash, kDashColour});
  }
}

void SceneRenderer::FollowWheels(platform::SceneObject& object) {
  if (!object.activeInHierarchy()) return;
  for (const auto& component : object.components()) {
    auto* renderer = dynamic_cast<platform::MeshRenderer*>(component.get());
    if (!renderer || !renderer->model || !component->alive() || !renderer->isVisible()) continue;
    const ModelData* model = models_.Find(*renderer->model);
    if (!model || !model->has_wheels) continue;
    const platform::Transform& transform = object.transform();
    const glm::vec3 position = transform.position();
    auto [it, first_seen] = rolling_.try_emplace(&object);
    Rolling& rolling = it->second;
    if (!first_seen && rolling.seen == frame_ - 1) {
      // Only the way the vehicle faces turns the wheels: a sideways shove slides them.
      rolling.turned += glm::dot(position - rolling.last, transform.forward());
    }
    rolling.last = position;
    rolling.seen = frame_;
  }
  for (const auto& child : object.children()) FollowWheels(*child);
}

void SceneRenderer::FollowWheels(platform::Engine& engine) {
  ++frame_;
  for (platform::Scene* scene : {&engine.ActiveScene(), &engine.PersistentScene()}) {
    for (const auto& root : scene->roots()) FollowWheels(*root);
  }
  for (auto it = rolling_.begin(); it != rolling_.end();) {
    it = it->second.seen == frame_ ? std::next(it) : rolling_.erase(it);  // gone or hidden
  }
}

float SceneRenderer::RolledDistance(const platform::SceneObject& object) const {
  auto it = rolling_.find(&object);
  return it != rolling_.end() ? it->second.turned : 0.0f;
}

void SceneRenderer::FollowUndrawnFrame(platform::Engine& engine) { FollowWheels(engine); }

void SceneRenderer::AddModel(const platform::SceneObject& object, const glm::mat4& pose,
                             const platform::MeshRenderer& renderer, const ModelData& model, BatchKey key,
                             const glm::vec4& color) {
  const std::vector<int>& meshes = MeshesOf(model);
  const platform::Transform& transform = object.transform();
  glm::mat4 base = pose;
  const glm::vec3 size = renderer.size;
  const bool has_limbs = model.has_limbs;
  const bool has_wheels = model.has_wheels;
  float swing = 0.0f;
  if (has_limbs) {
    const auto* animator = object.GetComponent<platform::Animator>();
    const bool cow = renderer.shape == "Cow";
    if (animator && animator->GetBool("Death")) {
      // Knocked over: on its side about its feet, resting on the ground.
      base = glm::translate(base, glm::vec3(0.0f, size.x * 0.5f, 0.0f));
      base = trig::Rotate(base, glm::radians(90.0f), glm::vec3(0.0f, 0.0f, 1.0f));
    } else {
      const Gait gait =
          walk_.Step(object, transform.position(), cow ? WalkAnimation::kCowStride : WalkAnimation::kPersonStride);
      const float bob = cow ? 0.03f : 0.04f;
      base = glm::translate(base, glm::vec3(0.0f, bob * gait.amount * std::abs(trig::Sin(gait.phase)), 0.0f));
      swing = gait.amount * trig::Sin(gait.phase);
    }
  }
  float rolled = 0.0f, steer = 0.0f;
  if (has_wheels) {
    rolled = RolledDistance(object);
    if (const auto* vehicle = object.GetComponent<platform::VehicleController>()) {
      steer = vehicle->steer() * vehicle->maxSteerAngle;
    }
  }
  base = glm::scale(glm::translate(base, renderer.offset), size);
  for (const ModelPart& part : model.parts) {
    glm::mat4 place = base * part.rest;
    switch (part.role) {
      case PartRole::Fixed: break;
      case PartRole::Limb:
        place = trig::Rotate(place, glm::radians(part.swing * swing), glm::vec3(1.0f, 0.0f, 0.0f));
        break;
      case PartRole::SteeredWheel: {
        // Wheels behind the middle steer the other way (a harvester's).
        const float sign = part.rest[3].z < 0.0f ? -1.0f : 1.0f;
        place = trig::Rotate(place, glm::radians(sign * steer), glm::vec3(0.0f, 1.0f, 0.0f));
        [[fallthrough]];
      }
      case PartRole::Wheel: {
        const float radius = std::max(part.radius * size.y, 0.05f);
        place = trig::Rotate(place, std::fmod(rolled / radius, 6.2831853f), glm::vec3(1.0f, 0.0f, 0.0f));
        break;
      }
    }
    key.mesh = meshes[static_cast<size_t>(part.mesh)];
    batches_[key].push_back({place, color});
  }
}

void SceneRenderer::AddFigure(const platform::SceneObject& object, const glm::mat4& pose,
                              const platform::MeshRenderer& renderer, const FigureMeshes& meshes, BatchKey key,
                              const glm::vec4& color) {
  const Figure& figure = *meshes.figure;
  const platform::Transform& transform = object.transform();
  glm::mat4 base = pose;
  const auto* animator = object.GetComponent<platform::Animator>();
  const glm::vec3 size = renderer.size;
  Gait gait;
  if (animator && animator->GetBool("Death")) {
    // Knocked over: on its side about its feet, resting on the ground.
    base = glm::translate(base, glm::vec3(0.0f, size.x * 0.5f, 0.0f));
    base = trig::Rotate(base, glm::radians(90.0f), glm::vec3(0.0f, 0.0f, 1.0f));
  } else {
    gait = walk_.Step(object, transform.position(), figure.stride);
    base = glm::translate(base, glm::vec3(0.0f, figure.bob * gait.amount * std::abs(trig::Sin(gait.phase)), 0.0f));
  }
  base = glm::translate(base, renderer.offset);
  key.mesh = meshes.body;
  batches_[key].push_back({glm::scale(base, size), color});
  const float swing = gait.amount * trig::Sin(gait.phase);
  for (size_t i = 0; i < std::size(figure.limbs); ++i) {
    const Limb& limb = figure.limbs[i];
    // Turned about its pivot after the figure's size is applied, so a limb
    // swings as a limb and is not sheared by a figure taller than wide.
    glm::mat4 part = glm::translate(base, limb.pivot * size);
    part = trig::Rotate(part, glm::radians(limb.swing * swing), glm::vec3(1.0f, 0.0f, 0.0f));
    key.mesh = meshes.limbs[i];
    batches_[key].push_back({glm::scale(part, size), color});
  }
}

// Opaque things nearest the eye first, within each layer: what they hide is
// then thrown away by the depth test instead of shaded and drawn over.
void SceneRenderer::OrderBatches(const glm::vec3& eye) {
  order_.clear();
  for (auto& [key, list] : batches_) {
    if (list.empty()) continue;
    float nearest = 0.0f;
    if (!key.see_through) {
      auto distance = [&eye](const Instance& instance) {
        const glm::vec3 d = glm::vec3(instance.model[3]) - eye;
        return glm::dot(d, d);
      };
      std::sort(list.begin(), list.end(),
                [&](const Instance& a, const Instance& b) { return distance(a) < distance(b); });
      nearest = distance(list.front());
    }
    order_.push_back({&key, &list, nearest});
  }
  // See-through batches keep their order among themselves, after the rest.
  std::stable_sort(order_.begin(), order_.end(), [](const Batch& a, const Batch& b) {
    if (a.key->see_through != b.key->see_through) return b.key->see_through;
    if (a.key->ground_layer != b.key->ground_layer) return a.key->ground_layer < b.key->ground_layer;
    return a.nearest < b.nearest;
  });
}

void SceneRenderer::Upload() {
  upload_.clear();
  for (Batch& batch : order_) {
    batch.first = upload_.size();
    upload_.insert(upload_.end(), batch.list->begin(), batch.list->end());
  }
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

void SceneRenderer::BindInstances(const Mesh& mesh, size_t first) const {
  glBindVertexArray(mesh.vao);
  glBindBuffer(GL_ARRAY_BUFFER, instance_vbo_);
  const size_t base = first * sizeof(Instance);
  for (int column = 0; column < 4; ++column) {
    glVertexAttribPointer(static_cast<GLuint>(3 + column), 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          reinterpret_cast<void*>(base + static_cast<size_t>(column) * sizeof(glm::vec4)));
  }
  glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                        reinterpret_cast<void*>(base + offsetof(Instance, color)));
}

// The sun's view: straight along its light, over a square round the spot a
// little ahead of the eye, moved only in whole texels so shadow edges stay
// still while the camera glides.
glm::mat4 SceneRenderer::LightViewProj(const ViewPoint& view) const {
  glm::vec3 ahead(view.forward.x, 0.0f, view.forward.z);
  ahead = glm::dot(ahead, ahead) > 1e-6f ? glm::normalize(ahead) : glm::vec3(0.0f);
  const float reach = view.forward.y < -0.9f ? 0.0f : kShadowAhead;  // looking down: round the spot below
  const glm::vec3 focus(view.eye.x + ahead.x * reach, 0.0f, view.eye.z + ahead.z * reach);
  const glm::mat4 turn = glm::lookAtLH(glm::vec3(0.0f), -kTowardsSun, glm::vec3(0.0f, 0.0f, 1.0f));
  glm::vec3 centre(turn * glm::vec4(focus, 1.0f));
  const float texel = kShadowReach / static_cast<float>(kShadowTexels);
  centre.x = std::round(centre.x / texel) * texel;
  centre.y = std::round(centre.y / texel) * texel;
  const float half = 0.5f * kShadowReach;
  const glm::mat4 projection = glm::orthoLH_NO(-half, half, -half, half, -120.0f, 120.0f);
  return projection * glm::translate(glm::mat4(1.0f), -centre) * turn;
}

void SceneRenderer::DrawShadowMap(const glm::mat4& light_view_proj, DrawStats& stats) {
  glBindFramebuffer(GL_FRAMEBUFFER, shadow_fbo_);
  glViewport(0, 0, kShadowTexels, kShadowTexels);
  glClear(GL_DEPTH_BUFFER_BIT);
  glUseProgram(caster_.id);
  glUniformMatrix4fv(caster_.light_view_proj, 1, GL_FALSE, glm::value_ptr(light_view_proj));
  // Pushed a little away from the sun, so a face does not shadow itself.
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(2.0f, 2.0f);
  // Only the faces turned to the sun: the nearest surface the sun sees on a
  // closed shape is one of those, so the map is the same for half the pixels.
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  for (const Batch& batch : order_) {
    const BatchKey& key = *batch.key;
    if (!CastsShadow(key) || batch.casting == 0) continue;
    const Mesh& mesh = meshes_[static_cast<size_t>(key.mesh)];
    glFrontFace(key.mirrored ? GL_CCW : GL_CW);
    BindInstances(mesh, batch.first);
    glDrawArraysInstanced(GL_TRIANGLES, 0, mesh.vertex_count, static_cast<GLsizei>(batch.casting));
    ++stats.shadow_draw_calls;
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// What stands on the ground casts; the ground, the flat field pieces and the
// see-through glows do not.
bool SceneRenderer::CastsShadow(const BatchKey& key) const {
  return !key.see_through && key.ground_layer == kStandingLayer && key.mesh != slab_mesh_ && key.mesh != plane_mesh_;
}

// A caster's shadow lies inside the box round it and its copy slid along the
// sunlight down to the lowest ground: the tiles that box covers on screen are
// the ones the ground may be shadowed on. Only the casters over the shadow
// map (each batch's first few) cast at all.
void SceneRenderer::MarkShadowedTiles(const glm::mat4& view_proj, float lowest) {
  for (const Batch& batch : order_) {
    if (!CastsShadow(*batch.key)) continue;
    const Mesh& mesh = meshes_[static_cast<size_t>(batch.key->mesh)];
    for (size_t i = 0; i < batch.casting; ++i) {
      const Instance& instance = (*batch.list)[i];
      const WorldBox box = BoxOf(mesh, instance.model);
      const glm::vec3 slide = kTowardsSun * (std::max(box.hi.y - lowest, 0.0f) / kTowardsSun.y);
      const ShadowVolume volume{glm::min(box.lo, box.lo - slide), glm::max(box.hi, box.hi - slide)};
      screen_tiles_.Mark(volume.lo, volume.hi, view_proj);
      shadow_volumes_.push_back(volume);
    }
  }
}

// The bottom of the lowest thing lying on the ground; none: no ground.
std::optional<float> SceneRenderer::LowestGround() const {
  std::optional<float> lowest;
  for (const Batch& batch : order_) {
    if (!IsGroundLayer(batch.key->ground_layer, batch.key->see_through)) continue;
    const Mesh& mesh = meshes_[static_cast<size_t>(batch.key->mesh)];
    for (const Instance& instance : *batch.list) {
      const float bottom = BoxOf(mesh, instance.model).lo.y;
      lowest = lowest ? std::min(*lowest, bottom) : bottom;
    }
  }
  return lowest;
}

// Which uploaded instances the fog may reach: those with a corner of their
// box as far from the eye as the fog starts.
void SceneRenderer::MarkFoggedInstances(const glm::vec3& eye) {
  fogged_.assign(upload_.size(), 0);
  for (const Batch& batch : order_) {
    const Mesh& mesh = meshes_[static_cast<size_t>(batch.key->mesh)];
    for (size_t i = 0; i < batch.list->size(); ++i) {
      const WorldBox box = BoxOf(mesh, (*batch.list)[i].model);
      const glm::vec3 farthest = glm::max(glm::abs(box.lo - eye), glm::abs(box.hi - eye));
      fogged_[batch.first + i] = glm::dot(farthest, farthest) >= kFogStart * kFogStart;
    }
  }
}

// Only what stands over the map's square can darken it: each caster batch's
// instances there are put first, and the map is drawn from those alone (a
// field's far crops are left to the main pass), without the low things far
// from the eye.
void SceneRenderer::SplitCasterBatches(const glm::mat4& light_view_proj, const glm::vec3& eye) {
  for (Batch& batch : order_) {
    std::vector<Instance>& list = *batch.list;
    batch.casting = 0;
    if (!CastsShadow(*batch.key)) continue;
    const Mesh& mesh = meshes_[static_cast<size_t>(batch.key->mesh)];
    const auto elsewhere = std::stable_partition(list.begin(), list.end(), [&](const Instance& instance) {
      const WorldBox box = BoxOf(mesh, instance.model);
      if (box.hi.y - box.lo.y < kLowCasterHeight) {
        const glm::vec3 nearest = glm::clamp(eye, box.lo, box.hi);
        if (glm::distance(nearest, eye) > kLowCasterReach) return false;
      }
      glm::vec2 low(std::numeric_limits<float>::max()), high(std::numeric_limits<float>::lowest());
      for (int corner = 0; corner < 8; ++corner) {
        // The sun's view is orthographic: no division by w.
        const glm::vec2 on_map(light_view_proj * glm::vec4(BoxCorner(box.lo, box.hi, corner), 1.0f));
        low = glm::min(low, on_map);
        high = glm::max(high, on_map);
      }
      return high.x >= -1.0f && high.y >= -1.0f && low.x <= 1.0f && low.y <= 1.0f;
    });
    batch.casting = static_cast<size_t>(elsewhere - list.begin());
  }
}

// The field pieces, lane dashes and standing things no shadow reaches are
// drawn without the lookup: each batch's instances that may be shadowed are
// put first (after a caster batch's casters, which shadow the tiles they
// stand on, so those stay first). One may be shadowed when it shows on a
// tile a shadow may fall on and its box meets a caster's shadow volume: on
// screen a far house's shadow covers the crops in front of it, in the world
// it does not reach them.
void SceneRenderer::SplitShadowedBatches(const glm::mat4& view_proj) {
  for (Batch& batch : order_) {
    std::vector<Instance>& list = *batch.list;
    batch.shadowed = list.size();
    if (batch.key->see_through || (batch.key->ground_layer != kLyingLayer && batch.key->ground_layer != kStandingLayer)) {
      continue;
    }
    const Mesh& mesh = meshes_[static_cast<size_t>(batch.key->mesh)];
    const auto from = list.begin() + static_cast<std::ptrdiff_t>(batch.casting);
    const auto unshadowed = std::stable_partition(from, list.end(), [&](const Instance& instance) {
      const WorldBox box = BoxOf(mesh, instance.model);
      return screen_tiles_.AnyMarked(box.lo, box.hi, view_proj) &&
             std::any_of(shadow_volumes_.begin(), shadow_volumes_.end(), [&](const ShadowVolume& volume) {
               return glm::all(glm::lessThanEqual(volume.lo, box.hi)) && glm::all(glm::lessThanEqual(box.lo, volume.hi));
             });
    });
    batch.shadowed = static_cast<size_t>(unshadowed - list.begin());
  }
}

namespace {

// The screen's corners and horizon points bounding the sky seen from a view.
std::vector<glm::vec2> SkyCorners(const glm::mat4& view_proj, const glm::vec3& eye) {
  const glm::mat4 inverse = glm::inverse(view_proj);
  // How far above the eye the far plane is at a screen point, times the
  // point's w: linear over the screen, so the horizon is where it crosses 0.
  auto above = [&](glm::vec2 p) {
    const glm::vec4 far = inverse * glm::vec4(p, 1.0f, 1.0f);
    return (far.y - eye.y * far.w) * (far.w < 0.0f ? -1.0f : 1.0f);
  };
  const glm::vec2 screen[4] = {{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}};
  std::vector<glm::vec2> corners;
  for (int i = 0; i < 4; ++i) {
    const glm::vec2 a = screen[i], b = screen[(i + 1) % 4];
    const float fa = above(a), fb = above(b);
    if (fa >= 0.0f) corners.push_back(a);
    if ((fa >= 0.0f) != (fb >= 0.0f)) corners.push_back(glm::mix(a, b, fa / (fa - fb)));
  }
  return corners;  // at most five: a square cut by one line
}

}  // namespace

void SceneRenderer::DrawSky(const glm::mat4& view_proj, const glm::vec3& eye) {
  const std::vector<glm::vec2> corners = SkyCorners(view_proj, eye);
  if (corners.size() < 3) return;  // looking down: no sky on screen
  glUseProgram(sky_program_);
  const glm::mat4 inverse = glm::inverse(view_proj);
  glUniformMatrix4fv(sky_inverse_, 1, GL_FALSE, glm::value_ptr(inverse));
  glUniform3fv(sky_eye_, 1, glm::value_ptr(eye));
  glUniform2fv(sky_corners_, static_cast<GLsizei>(corners.size()), glm::value_ptr(corners.front()));
  glBindVertexArray(sky_vao_);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  glDepthFunc(GL_LEQUAL);
  glDrawArrays(GL_TRIANGLE_FAN, 0, static_cast<GLsizei>(corners.size()));
  glDepthFunc(GL_LESS);
}

DrawStats SceneRenderer::Draw(platform::Engine& engine, int width, int height) {
  if (const std::optional<ViewPoint> view = CameraView(engine)) return Draw(engine, width, height, *view);
  glViewport(0, 0, width, height);
  glClearColor(kHorizon.r, kHorizon.g, kHorizon.b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  return {};
}

DrawStats SceneRenderer::Draw(platform::Engine& engine, int width, int height, const ViewPoint& view) {
  DrawStats stats;
  FollowWheels(engine);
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
  OrderBatches(view.eye);
  const bool shadowed = quality_ == GraphicsQuality::High;
  const glm::mat4 light_view_proj = LightViewProj(view);
  screen_tiles_.Reset(width, height);
  shadow_volumes_.clear();
  const std::optional<float> lowest = LowestGround();
  if (lowest) screen_tiles_.MarkFar(view_proj, view.eye, *lowest, kFogStart);
  if (shadowed) {
    SplitCasterBatches(light_view_proj, view.eye);
    if (lowest) MarkShadowedTiles(view_proj, *lowest);
    SplitShadowedBatches(view_proj);
  }
  Upload();
  MarkFoggedInstances(view.eye);

  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  if (shadowed) DrawShadowMap(light_view_proj, stats);

  glViewport(0, 0, width, height);
  glClearColor(kHorizon.r, kHorizon.g, kHorizon.b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // The shapes are closed and wound alike (a face's corners turn clockwise
  // on screen seen from outside, as the view is left-handed), so the faces
  // turned away are dropped before they are shaded. A plane has one face and
  // is drawn from both sides: one seen from below should not vanish.
  glCullFace(GL_BACK);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  const glm::vec2 fog(kFogStart, 1.0f / kFogDepth);
  // Every variant at the high quality too: the ground where no shadow falls
  // is drawn without the lookup, and what is near without the fog.
  for (const Program& program : programs_) {
    glUseProgram(program.id);
    glUniformMatrix4fv(program.view_proj, 1, GL_FALSE, glm::value_ptr(view_proj));
    glUniformMatrix4fv(program.light_view_proj, 1, GL_FALSE, glm::value_ptr(light_view_proj));
    glUniform3fv(program.light, 1, glm::value_ptr(kTowardsSun));
    glUniform3fv(program.eye, 1, glm::value_ptr(view.eye));
    glUniform3fv(program.fog_colour, 1, glm::value_ptr(kHorizon));
    glUniform2fv(program.fog, 1, glm::value_ptr(fog));
    glUniform1i(program.texture, 0);
    glUniform1i(program.shadow, 1);
  }
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadowed ? shadow_map_ : 0);
  glActiveTexture(GL_TEXTURE0);
  unsigned in_use = 0;
  auto draw_as = [&](const Batch& batch, size_t skip, size_t count, bool look_up_shadow, bool fogged) {
    if (count == 0) return;
    const BatchKey& key = *batch.key;
    const Mesh& mesh = meshes_[static_cast<size_t>(key.mesh)];
    if (key.mesh == plane_mesh_) {
      glDisable(GL_CULL_FACE);
    } else {
      glEnable(GL_CULL_FACE);
      glFrontFace(key.mirrored ? GL_CCW : GL_CW);
    }
    BindInstances(mesh, batch.first + skip);
    const unsigned program = ProgramFor(fogged, key.texture != 0, look_up_shadow).id;
    if (program != in_use) glUseProgram(in_use = program);
    if (key.texture != 0) glBindTexture(GL_TEXTURE_2D, key.texture);
    glDrawArraysInstanced(GL_TRIANGLES, 0, mesh.vertex_count, static_cast<GLsizei>(count));
    ++stats.draw_calls;
  };
  // Instances in their order: those before the first the fog may reach without it.
  auto draw = [&](const Batch& batch, size_t skip, size_t count, bool look_up_shadow) {
    const auto from = fogged_.begin() + static_cast<std::ptrdiff_t>(batch.first + skip);
    const auto clear = static_cast<size_t>(std::find(from, from + static_cast<std::ptrdiff_t>(count), 1) - from);
    draw_as(batch, skip, clear, look_up_shadow, false);
    draw_as(batch, skip + clear, count - clear, look_up_shadow, true);
  };
  // A split batch: its instances a shadow may reach with the lookup, the rest without.
  auto draw_split = [&](const Batch& batch) {
    draw(batch, 0, batch.shadowed, true);
    draw(batch, batch.shadowed, batch.list->size() - batch.shadowed, false);
  };

  bool blending = false;
  for (size_t i = 0; i < order_.size();) {
    const BatchKey& key = *order_[i].key;
    if (IsGroundLayer(key.ground_layer, key.see_through)) {
      // What lies on the ground: the instances a shadow may reach apart
      // from the rest; then the wide ground and the land, which no such
      // split fits, screen run by screen run (shadowed or not, fogged or
      // not), still in their order (the depth test keeps throwing away what
      // lies under an earlier layer).
      for (; i < order_.size() && order_[i].key->ground_layer == kLyingLayer && !order_[i].key->see_through; ++i) {
        draw_split(order_[i]);
      }
      size_t end = i;
      while (end < order_.size() && IsGroundLayer(order_[end].key->ground_layer, order_[end].key->see_through)) ++end;
      glEnable(GL_SCISSOR_TEST);
      for (const ScreenTiles::Run& run : screen_tiles_.Runs()) {
        glScissor(run.x, run.y, run.width, run.height);
        for (size_t b = i; b < end; ++b) draw_as(order_[b], 0, order_[b].list->size(), run.shadowed, run.fogged);
      }
      glDisable(GL_SCISSOR_TEST);
      i = end;
      continue;
    }
    if (key.see_through && !blending) {
      // See-through things after every opaque one, blended over it, and
      // without hiding what is drawn behind them later.
      blending = true;
      glEnable(GL_BLEND);
      glDepthMask(GL_FALSE);
    }
    const Batch& batch = order_[i];
    if (shadowed && !key.see_through) {
      draw_split(batch);
    } else {
      draw(batch, 0, batch.list->size(), shadowed);
    }
    // Sent on batch by batch while the standing things are drawn (the most
    // vertices): a software renderer's threads then draw one batch while
    // the next is being set up, instead of waiting for the whole scene.
    if (key.ground_layer == kStandingLayer && !key.see_through) SendDrawingOn();
    ++i;
  }
  glDisable(GL_BLEND);
  DrawSky(view_proj, view.eye);
  ++stats.draw_calls;
  stats.draw_calls += stats.shadow_draw_calls;

  glBindVertexArray(0);
  glUseProgram(0);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, 0);
  glActiveTexture(GL_TEXTURE0);
  glDepthMask(GL_TRUE);
  glDisable(GL_CULL_FACE);
  glFrontFace(GL_CCW);
  glDisable(GL_DEPTH_TEST);
  // Sent on now, so a software renderer draws the scene while the frame's
  // UI is built.
  glFlush();
  return stats;
}

}  // namespace farmapp::window
