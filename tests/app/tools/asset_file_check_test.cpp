// `farmgame check` opens every clip and model the asset table names, so a
// damaged or missing file is named with its reason before a player meets it.

#include "app/tools/asset_file_check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/cli/exit_codes.h"
#include "app/tools/check_command.h"
#include "platform/scene/scene_files.h"
#include "support/read_file.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

const fs::path kSource = FARM_SOURCE_DIR;

// The asset table is always the shipped one and only the folder its files are looked up in varies,
// so a fault comes from the files and not from the table.
farmapp::AssetFileReport CheckShippedTableAgainst(const fs::path& assets) {
  const auto library = platform::SceneLibrary::Open(kSource / "scenes");
  return farmapp::CheckAssetFiles(library->assets(), assets.string());
}

TEST(AssetFileCheck, EveryShippedClipAndModelReads) {
  const farmapp::AssetFileReport report = CheckShippedTableAgainst(kSource / "assets");
  // Without a lower bound, a check that opened no files would report no faults and pass.
  EXPECT_GT(report.files, 80u);
  for (const farmapp::AssetFileFault& fault : report.faults) ADD_FAILURE() << fault.ToString();
}

// A copy of the shipped assets with some of their files damaged.
class DamagedAssets : public ::testing::Test {
 protected:
  // Every test damages a fresh copy, so the source tree stays as it is.
  void SetUp() override { fs::copy(kSource / "assets", assets_, fs::copy_options::recursive); }
  void Write(const std::string& file, const std::string& bytes) {
    std::ofstream(assets_ / file, std::ios::binary | std::ios::trunc) << bytes;
  }
  // Reads the shipped file, not the copy, so the bytes are whole whatever Write() has done.
  std::string Read(const std::string& file) const { return farmtest::ReadFile(kSource / "assets" / file); }

  farmtest::TempFolder folder_{"farm-asset-files"};
  // Must stay below folder_: members are initialised in the order they are declared, and this one
  // uses its path.
  const fs::path assets_ = folder_.path() / "assets";
};

TEST_F(DamagedAssets, EachFileThatDoesNotReadIsNamedWithItsReason) {
  // Four kinds of damage: a clip cut to its first 300 bytes, text in place of a sound, a model
  // with a node that is its own child, and a file removed.
  Write("sfx/checkpoint_chime.ogg", Read("sfx/checkpoint_chime.ogg").substr(0, 300));
  Write("voice/call1_00.ogg", "not a sound at all");
  Write("models/tractor.glb",
        farmtest::ReadFile(kSource / "fuzz" / "regressions" / "model_reader_fuzz" / "node_is_its_own_child.glb"));
  fs::remove(assets_ / "models" / "cow.glb");

  const farmapp::AssetFileReport report = CheckShippedTableAgainst(assets_);
  struct Expected {
    const char* file;
    const char* asset_kind;
    const char* reason;
  } expected[] = {
      {"sfx/checkpoint_chime.ogg", "clip \"", "Vorbis"},
      {"voice/call1_00.ogg", "clip \"", "not a RIFF WAVE file"},
      {"models/tractor.glb", "model \"", "reached twice"},
      {"models/cow.glb", "model \"", "no such file"},
  };
  // The exact count shows that no undamaged file is blamed.
  ASSERT_EQ(report.faults.size(), std::size(expected)) << ::testing::PrintToString(report.faults.size());
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.file);
    const std::string path = (assets_ / e.file).string();
    // Faults are looked up by full path, so the order of the report does not matter.
    const auto fault = std::find_if(report.faults.begin(), report.faults.end(),
                                    [&](const farmapp::AssetFileFault& f) { return f.file == path; });
    ASSERT_NE(fault, report.faults.end());
    // rfind from position 0 can match only at the start, so this tests the prefix: the asset must
    // be named as a clip or as a model.
    EXPECT_EQ(fault->asset.rfind(e.asset_kind, 0), 0u) << fault->asset;
    EXPECT_NE(fault->reason.find(e.reason), std::string::npos) << fault->reason;
  }

  // The command lists them, one line each, and fails.
  farmapp::CheckOptions options;
  options.scenes_dir = (kSource / "scenes").string();
  options.assets_dir = assets_.string();
  std::ostringstream out;
  EXPECT_EQ(farmapp::RunCheck(options, out), farmapp::kExitFailure);
  for (const farmapp::AssetFileFault& fault : report.faults) {
    EXPECT_NE(out.str().find(fault.ToString() + "\n"), std::string::npos) << out.str();
  }
  // The 4 is the number of files damaged above; the total after it is left open, so the asset
  // table can grow without breaking the test.
  EXPECT_NE(out.str().find("check: 4 of "), std::string::npos) << out.str();
}

}  // namespace
