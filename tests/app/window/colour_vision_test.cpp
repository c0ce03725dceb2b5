// Colour-blind players tell the replay timeline's outcomes apart: the marks'
// colours, passed through a protanopia and a deuteranopia simulation, stay
// far apart (the marks also carry a tick or a cross).
#include "app/window/colour_vision.h"

#include <gtest/gtest.h>

#include <string>

#include "app/window/replay_view.h"

namespace {

using farmapp::window::ColourVision;
using farmapp::window::SimulateColourVision;

TEST(ColourVision, TheSimulationKeepsGreysAndBlueAndLosesTheRedGreenAxis) {
  for (ColourVision vision : {ColourVision::Protanopia, ColourVision::Deuteranopia}) {
    const glm::vec3 grey = SimulateColourVision({128, 128, 128}, vision);
    EXPECT_NEAR(glm::distance(grey, glm::vec3(128)), 0.0f, 1.5f) << "a grey is seen as it is";
    EXPECT_GT(SimulateColourVision({0, 0, 255}, vision).b, 250.0f) << "blue stays blue";
    for (glm::vec3 colour : {glm::vec3(220, 70, 60), glm::vec3(70, 200, 90), glm::vec3(255, 0, 0)}) {
      const glm::vec3 seen = SimulateColourVision(colour, vision);
      EXPECT_NEAR(seen.r, seen.g, 1.0f) << "red and green are seen as one";
    }
  }
}

TEST(ColourVision, TheTimelinesOutcomesStayApartForRedGreenColourBlindness) {
  using farmapp::LevelOutcome;
  const LevelOutcome outcomes[] = {LevelOutcome::Complete, LevelOutcome::Failed, LevelOutcome::None};
  for (ColourVision vision : {ColourVision::Protanopia, ColourVision::Deuteranopia}) {
    for (LevelOutcome a : outcomes) {
      for (LevelOutcome b : outcomes) {
        if (a >= b) continue;
        SCOPED_TRACE(std::to_string(static_cast<int>(a)) + " against " + std::to_string(static_cast<int>(b)) +
                     (vision == ColourVision::Protanopia ? " (protanopia)" : " (deuteranopia)"));
        const float apart = glm::distance(SimulateColourVision(farmapp::window::OutcomeColour(a), vision),
                                          SimulateColourVision(farmapp::window::OutcomeColour(b), vision));
        EXPECT_GT(apart, 100.0f);
      }
    }
  }
}

}  // namespace
