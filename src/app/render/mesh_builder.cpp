/*
 * Builds the window's own shapes as plain triangle lists. BuildShape picks a recipe by name and
 * has a MeshBuilder append boxes, cylinders, spheres and single faces to one vertex list, which it
 * then hands over. Corner order matters throughout: each face's normal comes from it, and faces
 * run counter-clockwise seen from outside.
 */
#include "app/render/mesh_builder.h"

#include "platform/core/trig.h"

namespace trig = platform::trig;

namespace farmapp::window {
namespace {

using Vertex = ModelVertex;
// The colour each vertex gets, since these shapes have no paint of their own.
constexpr glm::vec4 kPaintedAllOver{1.0f, 1.0f, 1.0f, 1.0f};

// Gathers triangles in call order, three vertices each with no index buffer. Parts may overlap, as
// nothing is merged or cut away.
class MeshBuilder {
 public:
  // The normal is the cross product of two edges, so swapping two corners turns the face round.
  void Triangle(glm::vec3 a, glm::vec3 b, glm::vec3 c) {
    // Flat shading keeps the low-poly look and needs no shared normals.
    glm::vec3 n = glm::cross(b - a, c - a);
    const float len = glm::length(n);
    // Corners in a line or at one point give a zero cross product; the upward normal avoids
    // dividing by zero.
    n = len > 0.0f ? n / len : glm::vec3(0, 1, 0);
    for (const glm::vec3& p : {a, b, c}) vertices.push_back({p, n, kPaintedAllOver});
  }
  // Splits along the a-c diagonal, so the corners must go round the outline in order and lie in
  // one plane to share a normal.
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
  // Each side adds four triangles: two for the wall and one for each cap. The default 16 sides
  // make 64 triangles, or 192 vertices.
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
  // Rings run from the top pole (t = 0) to the bottom one (t = pi), and sides go round the y axis.
  void Sphere(glm::vec3 centre, float radius, int rings = 8, int sides = 12) {
    auto at = [&](int ring, int side) {
      const float t = 3.1415927f * static_cast<float>(ring) / static_cast<float>(rings);
      const float a = 6.2831853f * static_cast<float>(side) / static_cast<float>(sides);
      return centre + radius * glm::vec3(trig::Sin(t) * trig::Cos(a), trig::Cos(t), trig::Sin(t) * trig::Sin(a));
    };
    for (int r = 0; r < rings; ++r) {
      for (int s = 0; s < sides; ++s) {
        const glm::vec3 a = at(r, s), b = at(r, s + 1), c = at(r + 1, s + 1), d = at(r + 1, s);
        // At the top pole a and b coincide, and at the bottom c and d do, so one triangle is
        // enough there. With 8 rings and 12 sides that makes 2 * 12 + 6 * 12 * 2 = 168 triangles.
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

// MeshStore uploads just the names listed here, so a new branch in BuildShape also needs its name
// added, or ForShape gives the box instead. "Box" has no branch of its own and takes the final
// else.
const char* const kShapes[] = {"Box",          "Plane",       "Sphere",      "Cylinder",  "Capsule", "Arrow",
                               "Tree",         "Tractor",     "Harvester",   "Truck",     "Bus",     kSlab,
                               "#person_body", "#person_leg", "#person_arm", "#cow_body", "#cow_leg"};

}  // namespace

std::span<const char* const> ShapeNames() { return kShapes; }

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
    // The sphere spans y 0.2 to 0.5, so its lower part sinks into the cylinder, which ends at
    // 0.25, and no gap shows between them.
    m.Cylinder(0.35f, -0.3f, 0.25f);
    m.Sphere({0, 0.35f, 0}, 0.15f);
  } else if (shape == "#person_body") {
    m.Cylinder(0.35f, -0.12f, 0.25f);
    m.Sphere({0, 0.35f, 0}, 0.15f);
  } else if (shape == "#person_leg") {  // hangs from the hip
    // The top is at y = 0, so turning the limb about its origin swings it from the joint.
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
    // The head starts at z = 0.1, where the shaft ends, and has the shaft's height, so the two
    // join flush.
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
      // Each wheel straddles the body's side: at x = 0.5 it spans 0.44 to 0.56, overlapping the
      // body's edge at 0.45.
      for (float z : {-0.32f, 0.32f}) m.Box({x - 0.06f, -0.5f, z - 0.16f}, {x + 0.06f, -0.2f, z + 0.16f});
    }
  } else {
    m.Box({-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f});
  }
  // A member is not moved implicitly on return; without std::move the whole list would be copied.
  return std::move(m.vertices);
}

}  // namespace farmapp::window
