/*
 * Loads JSON into platform::Settings from strings and from disk, then reads it back through typed
 * getters that each take a default. Nested objects are flattened to dotted keys, and a second load
 * into the same object merges over the first. A load that fails returns false, fills the error
 * string and leaves the values already held as they were. A value of the wrong type or range still
 * loads; it is found when a getter asks for it, which then gives its default and logs one error.
 */
#include "platform/settings/settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/core/log.h"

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
  // The error pointer may be null. 1e12 and -1e12 are whole numbers, so for GetInt it is their
  // size that rules them out: a 32-bit int ends near 2.1e9 on either side.
  ASSERT_TRUE(s.LoadText(R"({"flag": "yes", "count": "3", "name": 7, "huge": 1e12, "neg": -1e12})", nullptr));
  EXPECT_TRUE(s.GetBool("flag", true));
  // Text is not converted, even when it spells a number: "3" gives the default -1, not 3.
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

  // This is valid JSON, but the top level must be an object, as a list has no keys to store.
  EXPECT_FALSE(s.LoadText("[1, 2]", &error));
  EXPECT_FALSE(s.LoadFile("/nonexistent/settings.json", &error));
  EXPECT_NE(error.find("/nonexistent/settings.json"), std::string::npos);
}

TEST(Settings, LoadsAFileAndSaysWhyOneCannotBeRead) {
  const farmtest::TempFolder folder;
  const auto path = folder.path() / "settings.json";
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before LoadFile opens it.
  std::ofstream(path) << R"({"assets": {"dir": "assets"}})";
  Settings s;
  std::string error;
  EXPECT_TRUE(s.LoadFile(path.string(), &error)) << error;
  EXPECT_EQ(s.GetString("assets.dir", ""), "assets");
  // A folder opens for reading; it must not read as an empty file.
  EXPECT_FALSE(s.LoadFile(folder.path().string(), &error));
  EXPECT_EQ(error, folder.path().string() + " cannot be read: is a directory");
}

TEST(Settings, NestingDeeperThanTheSceneFilesIsRefusedWithoutCrashing) {
  Settings s;
  std::string error;
  // Each object is the value of "a" in the one around it, and all are closed again, so the text is
  // well formed and its depth is the only reason to refuse it.
  const std::string objects = [] {
    std::string text;
    for (int i = 0; i < 10000; ++i) text += "{\"a\": ";
    return text + "1" + std::string(10000, '}');
  }();
  // The second text has one object around 10000 lists: lists count towards the limit just as
  // objects do.
  for (const std::string& text : {objects, "{\"list\": " + std::string(10000, '[') + std::string(10000, ']') + "}"}) {
    EXPECT_FALSE(s.LoadText(text, &error, "deep.json"));
    EXPECT_EQ(error, "deep.json: nested deeper than 256 levels");
  }
  // As deep as the scene files may go still loads.
  std::string allowed = "{\"a\": " + std::string(254, '[') + "1" + std::string(254, ']') + "}";
  // One object and 254 lists make 255 nested containers, within the 256 of the message.
  EXPECT_TRUE(s.LoadText(allowed, &error)) << error;
}

TEST(Settings, ANumberTooLargeToHoldNamesItsKeyAndChangesNothing) {
  Settings s;
  std::string error;
  EXPECT_FALSE(s.LoadText(R"({"ads": {"sim": {"primary": {"fill": true, "paid_micros": 1e999}}}})", &error, "my.json"));
  // rfind with position 0 can match only at the start, so this checks a prefix and leaves the rest
  // of the message open.
  EXPECT_EQ(error.rfind("my.json: \"ads.sim.primary.paid_micros\": number overflow", 0), 0u) << error;
  // fill is valid and stands before the bad number, yet it is dropped with the rest of the text.
  EXPECT_FALSE(s.Has("ads.sim.primary.fill"));
}

TEST(Settings, AValueOfTheWrongTypeOrRangeIsOneErrorNamingFileAndKey) {
  platform::LogCapture log;
  Settings s;
  // The load succeeds because the expected types are known only to the getters. The name "a.json"
  // has to be remembered until then, as the messages below begin with it.
  ASSERT_TRUE(
      s.LoadText(R"({"flag": 3, "name": true, "latency": 1e300, "links": "one", "half": 2.5})", nullptr, "a.json"));
  struct Case {
    // True when the getter handed back its default rather than the loaded value.
    std::function<bool()> gives_default;
    const char* line;
  };
  const Case cases[] = {
      {[&] { return s.GetBool("flag", true); },
       "a.json: \"flag\" is a number, expected true or false; the default stays"},
      {[&] { return s.GetString("name", "x") == "x"; },
       "a.json: \"name\" is true or false, expected text; the default stays"},
      {[&] { return s.GetNumberIn("latency", 1.0, 0.0, 3600.0) == 1.0; },
       "a.json: \"latency\" is 1e+300, outside 0 to 3600; the default stays"},
      {[&] { return s.GetStringList("links", {"x"}).size() == 1; },
       "a.json: \"links\" is text, expected a list; the default stays"},
      {[&] { return s.GetInt("half", 4) == 4; }, "a.json: \"half\" is 2.5, expected a whole number; the default stays"},
  };
  for (const Case& c : cases) {
    // Drops the lines of the case before, so that the comparison below sees this case alone.
    log.Clear();
    EXPECT_TRUE(c.gives_default()) << c.line;
    // The second read must give the default again without adding a second line to the log.
    EXPECT_TRUE(c.gives_default()) << c.line;
    EXPECT_EQ(log.Texts(platform::LogLevel::Error), std::vector<std::string>{c.line})
        << "once, however often it is read";
  }
  log.Clear();
  EXPECT_EQ(s.GetNumber("missing", 2.0), 2.0);
  EXPECT_TRUE(log.Texts().empty()) << "an absent key is not a fault";
}

}  // namespace
