#include "platform/settings/settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/temp_folder.h"

using platform::Settings;

namespace {

TEST(Settings, NestedObjectsBecomeDottedKeysAndCommentsAreAllowed) {
  Settings s;
  std::string error;
  ASSERT_TRUE(s.LoadText(R"({
    // the simulated primary network
    "ads": {"primary": {"fill": true, "latency": 1.5, "id": "abc"}},
    "store": {"path": "/tmp/x.db"},
    "menu": {"links": ["https://a", "https://b"]},
    "random": {"seed": 42}
  })", &error)) << error;
  EXPECT_TRUE(s.GetBool("ads.primary.fill", false));
  EXPECT_DOUBLE_EQ(s.GetNumber("ads.primary.latency", 0), 1.5);
  EXPECT_EQ(s.GetString("ads.primary.id", ""), "abc");
  EXPECT_EQ(s.GetString("store.path", ""), "/tmp/x.db");
  EXPECT_EQ(s.GetInt("random.seed", 0), 42);
  EXPECT_EQ(s.GetStringList("menu.links", {}), (std::vector<std::string>{"https://a", "https://b"}));
  EXPECT_TRUE(s.Has("ads.primary.id"));
  EXPECT_FALSE(s.Has("ads.primary"));  // objects are not values themselves
}

TEST(Settings, AbsentOrMistypedKeysGiveTheDefault) {
  Settings s;
  ASSERT_TRUE(s.LoadText(R"({"flag": "yes", "count": "3", "name": 7, "huge": 1e12, "neg": -1e12})", nullptr));
  EXPECT_TRUE(s.GetBool("flag", true));
  EXPECT_EQ(s.GetInt("count", -1), -1);
  EXPECT_EQ(s.GetString("name", "none"), "none");
  EXPECT_EQ(s.GetInt("huge", 5), 5);
  EXPECT_EQ(s.GetInt("neg", 5), 5);
  EXPECT_EQ(s.GetInt("missing", 9), 9);
  EXPECT_EQ(s.GetStringList("missing", {"x"}), std::vector<std::string>{"x"});
}

TEST(Settings, LaterFilesOverrideEarlierOnesAndBadFilesChangeNothing) {
  Settings s;
  ASSERT_TRUE(s.LoadText(R"({"a": 1, "b": 2})", nullptr));
  ASSERT_TRUE(s.LoadText(R"({"b": 3})", nullptr));
  EXPECT_EQ(s.GetInt("a", 0), 1);
  EXPECT_EQ(s.GetInt("b", 0), 3);

  std::string error;
  EXPECT_FALSE(s.LoadText("{\"b\": 4,\n \"c\": }", &error, "defaults.json"));
  EXPECT_NE(error.find("defaults.json"), std::string::npos);
  EXPECT_NE(error.find("line 2"), std::string::npos) << error;
  EXPECT_EQ(s.GetInt("b", 0), 3);
  EXPECT_FALSE(s.Has("c"));

  EXPECT_FALSE(s.LoadText("[1, 2]", &error));
  EXPECT_FALSE(s.LoadFile("/nonexistent/settings.json", &error));
  EXPECT_NE(error.find("/nonexistent/settings.json"), std::string::npos);
}

TEST(Settings, LoadsAFile) {
  const farmtest::TempFolder folder;
  const auto path = folder.path() / "settings.json";
  std::ofstream(path) << R"({"assets": {"dir": "assets"}})";
  Settings s;
  std::string error;
  EXPECT_TRUE(s.LoadFile(path.string(), &error)) << error;
  EXPECT_EQ(s.GetString("assets.dir", ""), "assets");
}

}  // namespace
