// Colour-blind players tell the window's marks apart: the replay timeline's
// outcomes, the guide arrow, the goal's marker, the warning sign beside
// "Careful!" and a locked level's button. Their colours, passed through a
// protanopia and a deuteranopia simulation, stay far apart where they must
// (the marks also carry a shape: a tick or a cross, a triangle, a padlock).
#include "app/window/colour_vision.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/render/sky_light.h"
#include "app/window/hud_marks.h"
#include "app/window/replay_view.h"

namespace {

using farmapp::window::ColourVision;
using farmapp::window::SimulateColourVision;
using Json = nlohmann::json;

Json ReadSceneFile(const std::string& name) {
  std::ifstream in(std::string(FARM_SOURCE_DIR) + "/scenes/" + name);
  EXPECT_TRUE(in) << name;
  return Json::parse(in, nullptr, /*allow_exceptions=*/true, /*ignore_comments=*/true);
}

glm::vec3 Rgb255(const Json& colour) {
  return {colour[0].get<float>() * 255.0f, colour[1].get<float>() * 255.0f, colour[2].get<float>() * 255.0f};
}

// A material's colour, as the scenes' asset table gives it.
glm::vec3 MaterialColour(const std::string& name) {
  static const Json assets = ReadSceneFile("assets.json");
  for (const Json& asset : assets["assets"]) {
    if (asset.value("type", "") == "Material" && asset.value("name", "") == name) return Rgb255(asset["color"]);
  }
  ADD_FAILURE() << "no material " << name;
  return glm::vec3(0.0f);
}

// The first component of `type` on an object holding a component of `beside`, anywhere in the scene.
const Json* ComponentBeside(const Json& node, const std::string& beside, const std::string& type) {
  if (node.is_object()) {
    if (node.contains("components")) {
      const Json& list = node["components"];
      const bool here =
          std::any_of(list.begin(), list.end(), [&](const Json& c) { return c.value("type", "") == beside; });
      for (const Json& c : list) {
        if (here && c.value("type", "") == type) return &c;
      }
    }
    for (const auto& item : node.items()) {
      if (const Json* found = ComponentBeside(item.value(), beside, type)) return found;
    }
  } else if (node.is_array()) {
    for (const Json& item : node) {
      if (const Json* found = ComponentBeside(item, beside, type)) return found;
    }
  }
  return nullptr;
}

const char* Name(ColourVision vision) { return vision == ColourVision::Protanopia ? "protanopia" : "deuteranopia"; }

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

// A mark seen over the 3D view: a light fill inside a dark edge. Over each
// ground and the sky one of the two stands far from what lies behind it,
// and the two stand far from each other, for every eye.
TEST(ColourVision, TheGuideArrowTheGoalAndTheWarningSignReadOnEveryGroundAndTheSky) {
  struct Mark {
    const char* name;
    glm::vec3 fill, edge;
  };
  const Mark marks[] = {
      {"the guide arrow", MaterialColour("ArrowGreen"), MaterialColour("ArrowOutline")},
      {"the goal's marker", farmapp::window::kGoalFill, farmapp::window::kGoalEdge},
      {"the warning sign", farmapp::window::kWarningSignFill, farmapp::window::kWarningSignInk},
  };
  const Json sample = ReadSceneFile("SampleScene.scene.json");
  const Json* careful_banner = ComponentBeside(sample, "WarningSign", "Image");
  ASSERT_NE(careful_banner, nullptr) << "the \"Careful!\" banners carry the warning sign";
  struct Behind {
    const char* name;
    glm::vec3 colour;
  };
  std::vector<Behind> behind = {{"grass", MaterialColour("Grass")},
                                {"grass by the fields", MaterialColour("SoilGrass")},
                                {"ploughed soil", MaterialColour("SoilPloughed")},
                                {"wet soil", MaterialColour("SoilWet")},
                                {"stubble", MaterialColour("SoilStubble")},
                                {"the crop", MaterialColour("Crop")},
                                {"the road", MaterialColour("Road")},
                                {"the sky at the horizon", farmapp::window::kHorizon * 255.0f},
                                {"the sky above", farmapp::window::kZenith * 255.0f},
                                {"the \"Careful!\" banner", Rgb255((*careful_banner)["color"])}};
  const std::optional<ColourVision> eyes[] = {std::nullopt, ColourVision::Protanopia, ColourVision::Deuteranopia};
  for (const std::optional<ColourVision>& vision : eyes) {
    auto seen = [&vision](glm::vec3 c) { return vision ? SimulateColourVision(c, *vision) : c; };
    for (const Mark& mark : marks) {
      SCOPED_TRACE(std::string(mark.name) + ", " + (vision ? Name(*vision) : "full colour vision"));
      EXPECT_GT(glm::distance(seen(mark.fill), seen(mark.edge)), 150.0f) << "its fill from its edge";
      for (const Behind& b : behind) {
        const float apart =
            std::max(glm::distance(seen(mark.fill), seen(b.colour)), glm::distance(seen(mark.edge), seen(b.colour)));
        EXPECT_GT(apart, 90.0f) << "over " << b.name;
      }
    }
  }
}

// A locked level's button is dimmed under a shade (and carries a padlock):
// the dimming alone still tells it from an open one, for every eye.
TEST(ColourVision, ALockedLevelsButtonStandsApartFromAnOpenOne) {
  const Json menu = ReadSceneFile("MainMenu.scene.json");
  const Json* button = ComponentBeside(menu, "LevelUnlock1", "Image");
  ASSERT_NE(button, nullptr);
  const glm::vec3 open = Rgb255((*button)["color"]);
  const glm::vec3 locked = farmapp::window::UnderLockShade(open);
  for (ColourVision vision : {ColourVision::Protanopia, ColourVision::Deuteranopia}) {
    EXPECT_GT(glm::distance(SimulateColourVision(open, vision), SimulateColourVision(locked, vision)), 80.0f)
        << Name(vision);
  }
}

}  // namespace
