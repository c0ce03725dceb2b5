/*
 * Checks that an asset table is read from JSON into typed assets found by name, and that a faulty
 * table is reported with its place and cause. The tests go through Read, which parses the text,
 * builds the table and turns the errors into strings. Sound tables are judged by the assets they
 * give, broken ones by the exact text of their single error.
 */
#include "platform/scene/asset_table.h"

#include <gtest/gtest.h>

#include "loader_types.h"
#include "platform/scene/json_reader.h"

namespace {

using loadertest::TestClip;

// The file name goes both to the parser and to the table reader, since it begins the text of the
// errors. Pass `out` to get the table as well; with null it is dropped and only the errors count.
std::vector<std::string> Read(const std::string& text, platform::AssetTable* out = nullptr) {
  std::vector<platform::SceneFileError> errors;
  platform::AssetTable table =
      platform::ReadAssetTable(platform::ParseSceneJson(text, "assets.json"), "assets.json", errors);
  if (out) *out = std::move(table);
  std::vector<std::string> texts;
  for (const auto& e : errors) texts.push_back(e.ToString());
  return texts;
}

TEST(AssetTable, ReadsAssetsByTypeAndNameWhateverTheirOrder) {
  platform::AssetTable table;
  // Intro names Outro before Outro is listed, so the link can only be made once later entries are
  // known.
  const auto errors = Read(R"({"assets": [
    {"type": "TestClip", "name": "Intro", "length": 2.5, "next": "Outro"},
    {"type": "TestClip", "name": "Outro"},
    {"type": "TestSkin", "name": "Red"}
  ]})", &table);
  ASSERT_TRUE(errors.empty()) << errors.front();
  EXPECT_EQ(table.size(), 3u);
  auto intro = std::dynamic_pointer_cast<TestClip>(table.Find("Intro"));
  ASSERT_TRUE(intro);
  EXPECT_FLOAT_EQ(intro->length, 2.5f);
  // The same object is expected, not an equal copy.
  EXPECT_EQ(intro->next, table.Find("Outro"));
  EXPECT_EQ(table.Find("Missing"), nullptr);
}

struct BadAssets {
  const char* text;
  const char* error;
};

TEST(AssetTable, ABrokenTableSaysWhereAndWhy) {
  // Lines and columns count from 1. An unknown key is reported at its value: in the second case
  // the 1 after "extra" stands at column 25. A missing key is reported at the opening brace of its
  // asset, column 13. The misspelt "lenght" is meant, to draw out the suggestion.
  const BadAssets cases[] = {
      {"[]", "assets.json:1:1: an asset table is {\"assets\": [ ... ]}"},
      {"{\"assets\": [], \"extra\": 1}",
       "assets.json:1:25: unknown key \"extra\" (an asset table holds only \"assets\")"},
      {"{\"assets\": [{\"type\": \"TestClip\"}]}", "assets.json:1:13: an asset needs a \"name\""},
      {"{\"assets\": [{\"name\": \"A\"}]}", "assets.json:1:13: asset \"A\": an asset needs a \"type\""},
      {"{\"assets\": [{\"type\": \"Clip\", \"name\": \"A\"}]}",
       "assets.json:1:22: asset \"A\": unknown asset type \"Clip\""},
      {"{\"assets\": [{\"type\": \"TestProbe\", \"name\": \"A\"}]}",
       "assets.json:1:22: asset \"A\": \"TestProbe\" is not an asset type"},
      {"{\"assets\": [{\"type\": \"TestSkin\", \"name\": \"A\"}, {\"type\": \"TestSkin\", \"name\": \"A\"}]}",
       "assets.json:1:77: asset \"A\": a second asset named \"A\""},
      {"{\"assets\": [{\"type\": \"TestClip\", \"name\": \"A\", \"lenght\": 1}]}",
       "assets.json:1:57: asset \"A\", field \"lenght\": \"TestClip\" has no field \"lenght\"; did you mean "
       "\"length\"?"},
      {"{\"assets\": [{\"type\": \"TestClip\", \"name\": \"A\", \"length\": \"long\"}]}",
       "assets.json:1:57: asset \"A\", field \"length\": expected a number, found a string"},
      {"{\"assets\": [{\"type\": \"TestClip\", \"name\": \"A\", \"next\": \"B\"}]}",
       "assets.json:1:55: asset \"A\", field \"next\": no asset \"B\" in the asset table"},
      {"{\"assets\": [{\"type\": \"TestClip\", \"name\": \"A\", \"next\": \"S\"}, {\"type\": \"TestSkin\", \"name\": "
       "\"S\"}]}",
       "assets.json:1:55: asset \"A\", field \"next\": asset \"S\" is not of the wanted kind"},
  };
  for (const BadAssets& c : cases) {
    const auto errors = Read(c.text);
    // One fault must give one error, without others following from it. The assertion also guards
    // the front() below against an empty list.
    ASSERT_EQ(errors.size(), 1u) << c.text;
    EXPECT_EQ(errors.front(), c.error) << c.text;
  }
}

}  // namespace
