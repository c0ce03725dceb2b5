/*
 * Checks scenes loaded from a folder on disk, from the build list and asset table to the scene
 * files themselves. The tests write small files into a temporary folder, then either install the
 * folder in an engine and load scenes from it, or have it checked without an engine. Installing
 * comes before loading, since it gives the engine its build list and its way to find scenes. The
 * last test reads build lists straight from text.
 */
#include "platform/scene/scene_files.h"

#include <gtest/gtest.h>

#include <fstream>

#include "loader_types.h"
#include "platform/scene/build_list.h"
#include "platform/scene/json_reader.h"
#include "support/engine_fixture.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using loadertest::TestProbe;

// A scene folder of its own for each test.
class SceneFolder {
 public:
  // The stream is a temporary, so the file is flushed and closed by the end of the statement,
  // before a load can read it. Opening it empties an existing file, so a second Write replaces the
  // first.
  void Write(const std::string& file, const std::string& text) const { std::ofstream(dir_ / file) << text; }
  const fs::path& dir() const { return dir_; }
  // The full path, as the loader's errors print it.
  std::string Name(const std::string& file) const { return (dir_ / file).string(); }

 private:
  // Must stay declared before dir_, which is bound to its path: members are made in the order they
  // are declared.
  farmtest::TempFolder folder_{"farm-scenes"};
  const fs::path& dir_ = folder_.path();
};

std::vector<std::string> Texts(const std::vector<platform::SceneFileError>& errors) {
  std::vector<std::string> out;
  for (const auto& e : errors) out.push_back(e.ToString());
  return out;
}

// The length differs from TestClip's default of 0, so a test can tell that the value came from the
// file.
constexpr const char* kClips = R"({"assets": [{"type": "TestClip", "name": "Moo", "length": 1.5}]})";

TEST(SceneFiles, TheEngineLoadsTheFolderScenesByNameAndByIndex) {
  SceneFolder folder;
  // The order of the list gives the indices: Menu is 0 and Farm is 1.
  folder.Write("build.json", R"({"scenes": ["Menu", "Farm"]})");
  folder.Write("assets.json", kClips);
  folder.Write("Menu.scene.json",
               R"({"objects": [{"name": "Title", "components": [{"type": "TestProbe", "clip": "Moo"}]}]})");
  folder.Write("Farm.scene.json", R"({"objects": [{"name": "Barn"}]})");
  farmtest::TestWorld world;
  platform::InstallSceneFiles(world.engine, folder.dir());
  EXPECT_EQ(world.engine.BuildList(), (std::vector<std::string>{"Menu", "Farm"}));

  world.engine.LoadSceneNow("Menu");
  {
    // The pointer's scope ends before the next load, which takes Title away.
    platform::SceneObject* title = world.engine.FindByPath("Title");
    ASSERT_NE(title, nullptr);
    EXPECT_FLOAT_EQ(title->GetComponent<TestProbe>()->clip->length, 1.5f);
  }
  // Unlike LoadSceneNow, this load is looked at only after a Step.
  world.engine.LoadScene(1);
  world.Step();
  EXPECT_EQ(world.engine.ActiveScene().name(), "Farm");
  EXPECT_EQ(world.engine.ActiveScene().buildIndex(), 1);
  EXPECT_NE(world.engine.FindByPath("Barn"), nullptr);
  EXPECT_EQ(world.engine.FindByPath("Title"), nullptr);
}

// Loading a scene again uses what its file says now, even after a load
// that kept the parsed file, and a file broken in between is reported.
TEST(SceneFiles, EachLoadReadsTheFileAsItIsNow) {
  SceneFolder folder;
  folder.Write("build.json", R"({"scenes": ["Farm"]})");
  folder.Write("Farm.scene.json", R"({"objects": [{"name": "Barn"}]})");
  farmtest::TestWorld world;
  platform::InstallSceneFiles(world.engine, folder.dir());
  // Finding the named object shows which text of the file the load used.
  const auto load = [&](const char* expect_object) {
    world.engine.LoadSceneNow("Farm");
    EXPECT_NE(world.engine.FindByPath(expect_object), nullptr) << expect_object;
  };
  load("Barn");
  // The second load of an unchanged file gives a kept parse the chance to be used, before the file
  // changes below.
  load("Barn");
  // Barn and Shed have four letters each, so a look at the file's size would not show the change.
  folder.Write("Farm.scene.json", R"({"objects": [{"name": "Shed"}]})");  // same length, new text
  load("Shed");
  EXPECT_EQ(world.engine.FindByPath("Barn"), nullptr);
  // Cut off in the middle of the array, so the parse itself fails.
  folder.Write("Farm.scene.json", R"({"objects": [)");
  world.engine.LoadSceneNow("Farm");
  EXPECT_NE(world.engine.TakeSceneLoadError(), "");
  // The first text again: neither the Shed version nor the broken one may linger.
  folder.Write("Farm.scene.json", R"({"objects": [{"name": "Barn"}]})");
  load("Barn");
}

TEST(SceneFiles, ASceneWhoseFileIsMissingLoadsNothingAndSaysWhich) {
  SceneFolder folder;
  folder.Write("build.json", R"({"scenes": ["Ghost"]})");
  farmtest::TestWorld world;
  platform::InstallSceneFiles(world.engine, folder.dir());
  world.engine.LoadSceneNow("Ghost");
  EXPECT_EQ(world.engine.TakeSceneLoadError(), folder.Name("Ghost.scene.json") + ": no such file");
  // The failed load leaves an empty scene, not a half-built one.
  EXPECT_TRUE(world.engine.ActiveScene().roots().empty());
}

TEST(SceneFiles, InstallingABrokenFolderThrowsWithEveryFault) {
  SceneFolder folder;
  // Neither fault hides the other. There is no A.scene.json either, yet just two errors are
  // expected, so installing does not report missing scene files.
  folder.Write("build.json", R"({"scenes": ["A", "A"]})");
  folder.Write("assets.json", R"({"assets": [{"type": "Nope", "name": "X"}]})");
  platform::Engine engine;
  try {
    platform::InstallSceneFiles(engine, folder.dir());
    // Reached only if nothing was thrown. An exception of another type is not caught here, and the
    // test framework counts it as a failure.
    FAIL() << "expected SceneLoadFailure";
  } catch (const platform::SceneLoadFailure& failure) {
    EXPECT_EQ(
        Texts(failure.errors()),
        (std::vector<std::string>{folder.Name("build.json") + ":1:18: scene \"A\" is listed twice",
                                  folder.Name("assets.json") + ":1:22: asset \"X\": unknown asset type \"Nope\""}));
  }
}

TEST(SceneFiles, CheckListsEveryFaultOfEveryScene) {
  SceneFolder folder;
  // One scene for each outcome: sound, faulty in two objects, without a file, and not valid JSON.
  folder.Write("build.json", R"({"scenes": ["Good", "Broken", "Missing", "Unparsable"]})");
  folder.Write("assets.json", kClips);
  folder.Write("Good.scene.json",
               R"({"objects": [{"name": "A", "components": [{"type": "TestProbe", "clip": "Moo"}]}]})");
  // Each object has a line of its own, so the expected places 2:63 and 3:62 tell the two faults
  // apart.
  folder.Write("Broken.scene.json",
               "{\"objects\": [\n"
               "  {\"name\": \"A\", \"components\": [{\"type\": \"TestProbe\", \"count\": \"x\"}]},\n"
               "  {\"name\": \"B\", \"components\": [{\"type\": \"TestProbe\", \"clip\": \"Baa\"}]}\n"
               "]}\n");
  folder.Write("Unparsable.scene.json", "{\"objects\": [\n  {\"name\": \"A\"\n  {\"name\": \"B\"}]}");
  // Other tests in the same run may have raised the shared count.
  TestProbe::awakened = 0;
  const platform::SceneCheckReport report = platform::CheckSceneFiles(folder.dir());
  // Scenes that failed are counted here as well.
  EXPECT_EQ(report.scenes.size(), 4u);
  EXPECT_EQ(report.failed_scenes, (std::vector<std::string>{"Broken", "Missing", "Unparsable"}));
  // The errors come in the order of the build list, and within a scene in the order of its file.
  EXPECT_EQ(
      Texts(report.errors),
      (std::vector<std::string>{
          folder.Name("Broken.scene.json") +
              ":2:63: object \"A\", field \"count\": expected a whole number, found a string",
          folder.Name("Broken.scene.json") + ":3:62: object \"B\", field \"clip\": no asset \"Baa\" in the asset table",
          folder.Name("Missing.scene.json") + ": no such file",
          folder.Name("Unparsable.scene.json") + ":3:3: expected ',' or '}', found '{'",
      }));
  // The good scene holds a probe that a real load would awaken.
  EXPECT_EQ(TestProbe::awakened, 0) << "checking runs no game code";
}

TEST(SceneFiles, CheckReportsAMissingBuildList) {
  SceneFolder folder;
  const platform::SceneCheckReport report = platform::CheckSceneFiles(folder.dir());
  EXPECT_EQ(Texts(report.errors), (std::vector<std::string>{folder.Name("build.json") + ": no such file"}));
}

struct BadBuildList {
  const char* text;
  const char* error;
};

TEST(BuildList, ABrokenListSaysWhereAndWhy) {
  // The place is that of the faulty value: in ["A", 3] the 3 stands at column 18. A repeated name
  // is reported where it appears the second time.
  const BadBuildList cases[] = {
      {"[\"A\"]", "build.json:1:1: a build list is {\"scenes\": [\"FirstScene\", ...]}"},
      {"{\"scenes\": []}", "build.json:1:12: the build list names no scenes"},
      {"{\"scenes\": [\"A\", 3]}",
       "build.json:1:18: a scene name is a string that can be a file name (no '/', '\\' or ':')"},
      {"{\"scenes\": [\"../A\"]}",
       "build.json:1:13: a scene name is a string that can be a file name (no '/', '\\' or ':')"},
      {"{\"scenes\": [\"A\", \"A\"]}", "build.json:1:18: scene \"A\" is listed twice"},
      {"{\"scenes\": [\"A\"], \"first\": 0}",
       "build.json:1:28: unknown key \"first\" (a build list is {\"scenes\": [\"FirstScene\", ...]})"},
  };
  for (const BadBuildList& c : cases) {
    std::vector<platform::SceneFileError> errors;
    // Only the errors matter here, so the list that was read is dropped.
    platform::ReadBuildList(platform::ParseSceneJson(c.text, "build.json"), "build.json", errors);
    ASSERT_EQ(errors.size(), 1u) << c.text;
    EXPECT_EQ(errors.front().ToString(), c.error) << c.text;
  }
}

}  // namespace
