// `check --watch` tells a level maker what a save changed: the faults it
// brought, the faults it mended, and nothing else.

#include <gtest/gtest.h>

#include <fstream>

#include "app/tools/check_command.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Written at the start and again for the mend, so the mended file holds exactly the text that
// first passed.
constexpr const char* kYard = R"({"objects": [{"name": "Gate"}]})";

// Each test works in a folder of its own, since the fixture is built anew for every test.
class CheckWatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Write("build.json", R"({"scenes": ["Yard", "Shed"]})");
    Write("Yard.scene.json", kYard);
    Write("Shed.scene.json", R"({"objects": [{"name": "Plough"}]})");
  }
  // The stream is a temporary that closes at the end of the statement, so the whole text is
  // written out before the next Recheck. Opening it replaces what the file held.
  void Write(const std::string& file, const std::string& text) const { std::ofstream(folder_.path() / file) << text; }
  farmapp::CheckOptions Options() const {
    farmapp::CheckOptions options;
    options.scenes_dir = folder_.path().string();
    return options;
  }

  farmtest::TempFolder folder_{"farm-check-watch"};
};

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST_F(CheckWatchTest, ASaveShowsTheFaultsItBroughtAndTheMendShowsThemGone) {
  farmapp::CheckWatch checks(Options());
  const std::string first = checks.Recheck();
  EXPECT_TRUE(Contains(first, "check: 2 scenes of")) << first;
  EXPECT_EQ(checks.exit_code(), 0);

  Write("Yard.scene.json", R"({"objects": [{"name": "Gate", "active": "yes"}]})");
  const std::string broken = checks.Recheck();
  EXPECT_EQ(checks.exit_code(), 3) << "a scene that does not load, as run and play say";
  EXPECT_TRUE(Contains(broken, "+ " + (folder_.path() / "Yard.scene.json").string() + ":1:")) << broken;
  EXPECT_TRUE(Contains(broken, "check: 1 error; of 2 scenes, these do not load: Yard")) << broken;
  // The scene that did not change is not told again.
  EXPECT_FALSE(Contains(broken, "Shed")) << broken;

  // Nothing was written since the last call. The fault still stands, yet it is not listed again,
  // as the comparison is with the whole text.
  const std::string same = checks.Recheck();
  EXPECT_EQ(same, "check: nothing changed\n");

  Write("Yard.scene.json", kYard);
  const std::string mended = checks.Recheck();
  EXPECT_EQ(checks.exit_code(), 0);
  // The fault that came with "+ " now goes with "- ", under the same file and line.
  EXPECT_TRUE(Contains(mended, "- " + (folder_.path() / "Yard.scene.json").string() + ":1:")) << mended;
  EXPECT_TRUE(Contains(mended, "check: 2 scenes of")) << mended;
  EXPECT_FALSE(Contains(mended, "+ ")) << mended;
}

}  // namespace
