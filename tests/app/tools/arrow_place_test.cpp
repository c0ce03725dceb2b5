// The guide arrow's place on screen, seen by each vehicle's driving camera,
// and the check that keeps the HUD off it, on the shipped gameplay scene.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/tools/arrow_place.h"
#include "platform/engine.h"
#include "platform/scene/scene_files.h"
#include "platform/ui/ui.h"

namespace {

class GuideArrowPlace : public ::testing::Test {
 protected:
  void SetUp() override {
    library_ = platform::SceneLibrary::Open(std::filesystem::path(FARM_SOURCE_DIR) / "scenes");
    engine_.BeginBatch();  // built, never awoken: the layout is the scene file's
    library_->Build(engine_, "SampleScene");
  }
  platform::UIRect& Rect(const std::string& path) {
    return *engine_.FindByPath(path)->GetComponent<platform::UIRect>();
  }

  std::shared_ptr<const platform::SceneLibrary> library_;
  platform::Engine engine_;
};

TEST_F(GuideArrowPlace, StandsOverEachVehicleInTheMiddleOfTheScreen) {
  const auto places = farmapp::GuideArrowPlaces(engine_);
  ASSERT_EQ(places.size(), 2u);  // the tractor and the harvester
  const glm::vec2 screen = platform::UIRect::kReferenceScreen;
  for (const farmapp::ArrowPlace& place : places) {
    SCOPED_TRACE(place.vehicle);
    EXPECT_NEAR(place.rect.x + 0.5f * place.rect.z, 0.5f * screen.x, 1.0f);  // straight ahead of the camera
    EXPECT_GT(place.rect.y, 0.5f * screen.y);                                // above the vehicle, in the upper half
    EXPECT_LT(place.rect.z, 0.25f * screen.x);
  }
  EXPECT_TRUE(farmapp::CheckGuideArrowClear(engine_).empty());
}

TEST_F(GuideArrowPlace, ACountdownOrPedalOverTheArrowIsAFault) {
  // The countdown back in the middle of the top, where it hid the arrow; a pedal raised into it.
  platform::UIRect& timer = Rect("Canvas/Timer");
  timer.anchor = {0.5f, 1.0f};
  timer.offset = {0.0f, -190.0f};
  platform::UIRect& pedal = Rect("KartCanvas/Accelerate");
  pedal.anchor = {0.5f, 1.0f};
  pedal.offset = {0.0f, -230.0f};
  const auto faults = farmapp::CheckGuideArrowClear(engine_);
  std::string paths;
  for (const platform::LayoutFault& fault : faults) paths += fault.path + " ";
  EXPECT_NE(paths.find("Canvas/Timer"), std::string::npos) << paths;
  EXPECT_NE(paths.find("KartCanvas/Accelerate"), std::string::npos) << paths;
  ASSERT_FALSE(faults.empty());
  EXPECT_NE(faults.front().what.find("guide arrow of Vehicles/"), std::string::npos) << faults.front().what;
}

}  // namespace
