// `play --watch` reloads the scene in play when a save loads, and keeps the
// running scene (and says why) when it does not.

#include "app/session/scene_reload.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/engine.h"
#include "platform/scene/scene_files.h"
#include "support/engine_fixture.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// The gate's x is the mark that tells which save was built: std::to_string gives Yard(5) the
// position [5.000000, 0, 0], and GateX() reads it back from the scene in play.
std::string Yard(float gate_x) {
  return R"({"objects": [{"name": "Gate", "position": [)" + std::to_string(gate_x) + R"(, 0, 0]}]})";
}

// Each test starts from a scratch scene folder with "Yard" in play and its gate at 0. Saved() then
// takes the watcher's part, and the test reads the outcome from the gate, errors() and
// last_action().
class SceneReloadTest : public farmtest::EngineFixture {
 protected:
  void SetUp() override {
    Write("build.json", R"({"scenes": ["Yard", "Shed"]})");
    Write("Yard.scene.json", Yard(0));
    Write("Shed.scene.json", R"({"objects": [{"name": "Plough"}]})");
    Write("farm.settings.json", R"({"ads.sim.primary.fill": 1.0})");
    // The files have to be on disk by now, since the scene is loaded from this folder straight
    // away. The settings file is handed to SceneReload by its own path.
    platform::InstallSceneFiles(engine, folder_.path());
    engine.LoadSceneNow("Yard");
    reload_ = std::make_unique<farmapp::SceneReload>(engine, folder_.path(),
                                                     std::vector<std::string>{Path("farm.settings.json")});
  }
  void TearDown() override {
    reload_.reset();
    EngineFixture::TearDown();
  }
  // The stream is a temporary, closed at the end of the statement, so the whole text is on disk
  // before Saved() reports the file.
  void Write(const std::string& file, const std::string& text) const { std::ofstream(folder_.path() / file) << text; }
  std::string Path(const std::string& file) const { return (folder_.path() / file).string(); }
  // A save as the watcher reports it, then the frame in which a reload takes effect.
  void Saved(const std::string& file, const std::string& text) {
    Write(file, text);
    reload_->Saved({folder_.path() / file});
    Step();
  }
  float GateX() {
    platform::SceneObject* gate = engine.FindByPath("Gate");
    // No test puts the gate at -1, so a missing gate cannot pass for an expected position.
    return gate ? gate->transform().position().x : -1.0f;
  }

  farmtest::TempFolder folder_{"farm-reload"};
  std::unique_ptr<farmapp::SceneReload> reload_;
};

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST_F(SceneReloadTest, ASaveOfTheSceneInPlayReloadsItWhereTheFilePutsItsObjects) {
  Saved("Yard.scene.json", Yard(5));
  EXPECT_FLOAT_EQ(GateX(), 5.0f);
  EXPECT_TRUE(reload_->errors().empty());
  EXPECT_EQ(reload_->last_action(), "Yard.scene.json saved: \"Yard\" reloaded");
}

TEST_F(SceneReloadTest, ABrokenSaveKeepsTheSceneRunningAndTheMendClearsTheFaults) {
  platform::SceneObject* before = engine.FindByPath("Gate");
  // This is well-formed JSON with two numbers where a position takes three, so the fault is in the
  // scene's content. The text is a single line, hence the ":1:" looked for below.
  Saved("Yard.scene.json", R"({"objects": [{"name": "Gate", "position": [1, 0]}]})");
  ASSERT_FALSE(reload_->errors().empty());
  EXPECT_TRUE(Contains(reload_->errors()[0], Path("Yard.scene.json") + ":1:")) << reload_->errors()[0];
  EXPECT_TRUE(Contains(reload_->last_action(), "does not load; it plays on as it was")) << reload_->last_action();
  EXPECT_EQ(engine.FindByPath("Gate"), before);  // the very same scene plays on
  EXPECT_FLOAT_EQ(GateX(), 0.0f);

  Saved("Yard.scene.json", Yard(7));
  EXPECT_TRUE(reload_->errors().empty());
  EXPECT_FLOAT_EQ(GateX(), 7.0f);
}

// The tables and settings the scene in play is built with reload it too; a
// fault in them is shown the same way.
struct SharedFileCase {
  const char* file;
  const char* broken;
  const char* good;
};

class SceneReloadSharedFiles : public SceneReloadTest, public testing::WithParamInterface<SharedFileCase> {};

TEST_P(SceneReloadSharedFiles, ReloadTheSceneInPlayOrShowTheirFault) {
  const SharedFileCase& c = GetParam();
  // Written but not reported: the file says 3 while the scene in play still has 0. The gate must
  // stay at 0 after the broken save and move to 3 after the good one.
  Write("Yard.scene.json", Yard(3));  // seen only when the scene reloads
  Saved(c.file, c.broken);
  ASSERT_FALSE(reload_->errors().empty()) << c.file;
  EXPECT_TRUE(Contains(reload_->errors()[0], c.file)) << reload_->errors()[0];
  EXPECT_FLOAT_EQ(GateX(), 0.0f);

  Saved(c.file, c.good);
  EXPECT_TRUE(reload_->errors().empty()) << (reload_->errors().empty() ? "" : reload_->errors()[0]);
  EXPECT_FLOAT_EQ(GateX(), 3.0f);
}

// googletest finds this by its name and signature, and shows a case by its file instead of its raw
// bytes.
void PrintTo(const SharedFileCase& c, std::ostream* out) { *out << c.file; }

// The three faults differ in kind: a trailing comma, an asset type that does not exist and a value
// left out. SetUp() writes no assets.json, so that file first appears with its broken save.
INSTANTIATE_TEST_SUITE_P(
    Files, SceneReloadSharedFiles,
    testing::Values(
        SharedFileCase{"build.json", R"({"scenes": ["Yard",]})", R"({"scenes": ["Yard", "Shed"]})"},
        SharedFileCase{"assets.json", R"({"assets": [{"type": "NoSuchAsset", "name": "X"}]})", R"({"assets": []})"},
        SharedFileCase{"farm.settings.json", R"({"ads.sim.primary.fill": )", R"({"ads.sim.primary.fill": 0.5})"}),
    [](const auto& info) {
      std::string name = info.param.file;
      // A googletest name may not hold a dot, so "build.json" becomes "build_json".
      for (char& ch : name)
        if (ch == '.') ch = '_';
      return name;
    });

TEST_F(SceneReloadTest, AnotherScenesSaveIsCheckedButTheSceneInPlayGoesOn) {
  platform::SceneObject* before = engine.FindByPath("Gate");
  Saved("Shed.scene.json", R"({"objects": [{"name": "Plough", "tag": 4}]})");
  ASSERT_EQ(reload_->errors().size(), 1u);
  EXPECT_TRUE(Contains(reload_->errors()[0], "Shed.scene.json")) << reload_->errors()[0];
  // Saved() has already stepped a frame, so a reload would have shown by now as a different
  // object.
  EXPECT_EQ(engine.FindByPath("Gate"), before);

  Saved("Shed.scene.json", R"({"objects": [{"name": "Plough"}]})");
  EXPECT_TRUE(reload_->errors().empty());
  EXPECT_EQ(reload_->last_action(), "Shed.scene.json saved: loads when its scene is next played");
  EXPECT_EQ(engine.FindByPath("Gate"), before);
}

TEST_F(SceneReloadTest, AnEditorsOwnFilesInTheFolderAreLeftAlone) {
  platform::SceneObject* before = engine.FindByPath("Gate");
  Write("Yard.scene.json", Yard(9));
  // Only the swap and backup names are reported, though the scene file itself has changed. Acting
  // on either would leave a last action or replace the gate.
  reload_->Saved({folder_.path() / ".Yard.scene.json.swp", folder_.path() / "Yard.scene.json~"});
  Step();
  EXPECT_EQ(reload_->last_action(), "");
  EXPECT_EQ(engine.FindByPath("Gate"), before);
}

}  // namespace
