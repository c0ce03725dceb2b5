// The window's models as the game ships them, and what happens when a
// model's file is missing or broken: no GL needed, only the files.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "app/render/graphics_quality.h"
#include "app/render/model_library.h"
#include "platform/engine.h"
#include "platform/render/render.h"
#include "platform/settings/settings.h"

namespace {

namespace fs = std::filesystem;
using farmapp::window::ModelData;
using farmapp::window::ModelLibrary;
using farmapp::window::PartRole;

const std::string kAssets = std::string(FARM_SOURCE_DIR) + "/assets";

// The model files the asset table names, read from its text.
std::set<std::string> ModelFilesNamedByTheAssetTable() {
  std::ifstream in(std::string(FARM_SOURCE_DIR) + "/scenes/assets.json");
  std::stringstream text;
  text << in.rdbuf();
  const std::string all = text.str();
  const std::regex entry(R"re("type": "Model", "name": "[A-Za-z]+", "file": "([^"]+)")re");
  std::set<std::string> files;
  for (auto it = std::sregex_iterator(all.begin(), all.end(), entry); it != std::sregex_iterator(); ++it) {
    files.insert((*it)[1]);
  }
  return files;
}

int CountRole(const ModelData& model, PartRole role) {
  return static_cast<int>(std::count_if(model.parts.begin(), model.parts.end(),
                                        [role](const auto& part) { return part.role == role; }));
}

platform::Model ModelAt(const std::string& file) {
  platform::Model model;
  model.name = "TestModel";
  model.file = file;
  return model;
}

TEST(ShippedModels, EveryModelTheAssetTableNamesReadsWithItsPartsInsideItsBox) {
  const std::set<std::string> files = ModelFilesNamedByTheAssetTable();
  ASSERT_GE(files.size(), 20u);
  platform::LogCapture log;
  ModelLibrary library(kAssets);
  for (const std::string& file : files) {
    const platform::Model asset = ModelAt(file);
    const ModelData* model = library.Find(asset);
    ASSERT_NE(model, nullptr) << file;
    ASSERT_FALSE(model->meshes[0].empty()) << file << " has no fixed body";
    // Parts sit in the unit box the renderer scales; a drawbar or a plough's arms reach out to the hitch.
    for (const auto& vertex : model->meshes[0]) {
      for (int axis = 0; axis < 3; ++axis) EXPECT_LE(std::abs(vertex.position[axis]), 2.0f) << file;
    }
  }
  EXPECT_EQ(log.CountOf(platform::LogLevel::Warning), 0) << ::testing::PrintToString(log.Texts());
}

// What the renderer moves: a table of models and the parts that move in them.
TEST(ShippedModels, VehiclesHaveTurningAndSteeringWheelsAndFiguresHaveLimbs) {
  struct Case {
    const char* file;
    int wheels, steered, limbs;
    glm::vec3 box;
  };
  const Case cases[] = {
      {"models/tractor.glb", 2, 2, 0, {2.0f, 1.8f, 4.0f}},
      {"models/harvester.glb", 2, 2, 0, {3.0f, 2.4f, 6.0f}},
      {"models/truck.glb", 4, 2, 0, {2.4f, 2.6f, 6.0f}},
      {"models/bus.glb", 2, 2, 0, {2.6f, 3.0f, 9.0f}},
      {"models/trolley.glb", 4, 0, 0, {2.4f, 0.8f, 4.0f}},
      {"models/person.glb", 0, 0, 4, {0.6f, 1.8f, 0.4f}},
      {"models/cow.glb", 0, 0, 4, {1.0f, 1.4f, 2.2f}},
  };
  ModelLibrary library(kAssets);
  for (const Case& c : cases) {
    const platform::Model asset = ModelAt(c.file);
    const ModelData* model = library.Find(asset);
    ASSERT_NE(model, nullptr) << c.file;
    EXPECT_EQ(CountRole(*model, PartRole::Wheel), c.wheels) << c.file;
    EXPECT_EQ(CountRole(*model, PartRole::SteeredWheel), c.steered) << c.file;
    EXPECT_EQ(CountRole(*model, PartRole::Limb), c.limbs) << c.file;
    EXPECT_NEAR(glm::length(model->box_size - c.box), 0.0f, 1e-3f) << c.file;
    for (const auto& part : model->parts) {
      if (part.role == PartRole::Wheel || part.role == PartRole::SteeredWheel) {
        EXPECT_GT(part.radius, 0.05f) << c.file;
        EXPECT_LT(part.radius, 0.6f) << c.file;
      }
    }
  }
}

// The tractor's body takes the chosen paint; its tyres stay black; and it
// faces forward (+z): the bonnet's grille is at its front, the cab behind.
TEST(ShippedModels, TheTractorIsPaintedWhereItsPaintIsAndFacesForward) {
  ModelLibrary library(kAssets);
  const platform::Model asset = ModelAt("models/tractor.glb");
  const ModelData* tractor = library.Find(asset);
  ASSERT_NE(tractor, nullptr);
  int painted = 0, own = 0;
  float painted_front = -1.0f;
  for (const auto& v : tractor->meshes[0]) {
    (v.colour.a > 0.5f ? painted : own) += 1;
    if (v.colour.a > 0.5f) painted_front = std::max(painted_front, v.position.z);
  }
  EXPECT_GT(painted, 0);
  EXPECT_GT(own, 0);
  EXPECT_GT(painted_front, 0.4f) << "the painted bonnet reaches the front of the box";
  // Faces point out of the body: at the top of the roof a face looks up and none down.
  float highest = -1.0f;
  for (const auto& v : tractor->meshes[0]) highest = std::max(highest, v.position.y);
  bool up = false, down = false;
  for (const auto& v : tractor->meshes[0]) {
    if (v.position.y < highest - 1e-4f) continue;
    up = up || v.normal.y > 0.9f;
    down = down || v.normal.y < -0.9f;
  }
  EXPECT_TRUE(up);
  EXPECT_FALSE(down);
}

class BrokenModels : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("farm_models_test_" + std::to_string(getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_ / "models");
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  fs::path dir_;
};

// A missing or broken model draws its plain shape: the library says so once
// and does not try the file again every frame.
TEST_F(BrokenModels, AMissingOrBrokenFileGivesNoModelAndOneWarning) {
  std::ofstream(dir_ / "models" / "broken.glb") << "glTF but not really";
  for (const char* file : {"models/missing.glb", "models/broken.glb"}) {
    platform::LogCapture log;
    ModelLibrary library(dir_.string());
    const platform::Model asset = ModelAt(file);
    for (int frame = 0; frame < 3; ++frame) EXPECT_EQ(library.Find(asset), nullptr) << file;
    ASSERT_EQ(log.CountOf(platform::LogLevel::Warning), 1) << file;
    const std::string warning = log.Texts(platform::LogLevel::Warning).front();
    EXPECT_NE(warning.find("TestModel"), std::string::npos) << warning;
    EXPECT_NE(warning.find("plain shape"), std::string::npos) << warning;
  }
}

TEST(GraphicsQualitySetting, ReadsLowOrHighAndWarnsOfAnythingElse) {
  using farmapp::window::GraphicsQuality;
  struct Case {
    const char* value;  // nullptr: not set
    GraphicsQuality quality;
    int warnings;
  };
  const Case cases[] = {
      {nullptr, GraphicsQuality::High, 0},
      {"low", GraphicsQuality::Low, 0},
      {"high", GraphicsQuality::High, 0},
      {"ultra", GraphicsQuality::High, 1},
  };
  for (const Case& c : cases) {
    platform::LogCapture log;
    platform::Settings settings;
    if (c.value) settings.Set(farmapp::window::kGraphicsQualityKey, std::string(c.value));
    EXPECT_EQ(farmapp::window::GraphicsQualityFrom(settings), c.quality) << (c.value ? c.value : "unset");
    EXPECT_EQ(log.CountOf(platform::LogLevel::Warning), c.warnings) << (c.value ? c.value : "unset");
  }
  EXPECT_EQ(farmapp::window::ParseGraphicsQuality(farmapp::window::GraphicsQualityName(GraphicsQuality::Low)),
            GraphicsQuality::Low);
}

}  // namespace
