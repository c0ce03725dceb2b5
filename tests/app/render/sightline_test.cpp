// What stands across the line from a driving camera to its vehicle, and so is
// drawn see-through: a house between them, and nothing the eye looks over or
// past.

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "app/render/sightline.h"

namespace {

using farmapp::window::Sightline;
using farmapp::window::StandsAcross;

// A box of `size` standing on the ground at `at` (its base at y = at.y),
// turned `degrees` about the vertical, as a mesh renderer places it.
glm::mat4 Box(glm::vec3 at, glm::vec3 size, float degrees = 0.0f) {
  glm::mat4 m = glm::translate(glm::mat4(1.0f), at);
  m = glm::rotate(m, glm::radians(degrees), glm::vec3(0, 1, 0));
  return glm::scale(glm::translate(m, glm::vec3(0, size.y / 2, 0)), size);
}

TEST(Sightline, FadesWhatStandsBetweenTheEyeAndTheVehicleOnly) {
  // The driving camera 11 m behind and 5 m above a tractor heading north.
  const Sightline line{{0.0f, 6.4f, -11.0f}, {0.0f, 1.4f, 0.0f}, nullptr};
  const glm::vec3 house{8, 5, 8};
  struct Case {
    const char* what;
    glm::mat4 box;
    bool across;
  };
  const Case cases[] = {
      {"a house between them", Box({0, 0, -6}, house), true},
      {"a house between them, turned", Box({2, 0, -6}, house, 40.0f), true},
      {"a house beside the line", Box({9, 0, -6}, house), false},
      {"a house in front of the vehicle", Box({0, 0, 8}, house), false},
      {"a house behind the camera", Box({0, 0, -20}, house), false},
      {"a house the camera is inside", Box({0, 0, -11}, house), true},
      {"a tree trunk on the line", Box({0, 0, -4}, {3, 7, 3}), true},
      {"a hedge just behind the vehicle", Box({0, 0, -2}, {30, 2.4f, 1.2f}), true},
      {"a hedge the eye looks over", Box({0, 0, -7}, {30, 2.4f, 1.2f}), false},
      {"a low fence the eye looks over", Box({0, 0, -7}, {30, 1.0f, 0.2f}), false},
      {"the road under the line", Box({0, -0.05f, 0}, {12, 0.05f, 400}), false},
      {"the land under everything", Box({0, -2, 0}, {2000, 2, 2000}), false},
  };
  for (const Case& c : cases) EXPECT_EQ(StandsAcross(c.box, line), c.across) << c.what;
}

}  // namespace
