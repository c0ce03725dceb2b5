/*
 * Checks the JSON reader of scene files: the values, the line and column kept with each, and the
 * message for broken text. ParseSceneJson returns a tree of SceneValue or throws SceneLoadFailure,
 * which ParseError turns into a string so that cases can sit in a table. Lines and columns count
 * from 1. Comments are accepted in the text, but they still take up room when places are counted.
 */
#include "platform/scene/json_reader.h"

#include <gtest/gtest.h>

#include "platform/scene/scene_file_error.h"

namespace {

using platform::ParseSceneJson;
using platform::SceneLoadFailure;
using platform::SceneValue;

// Gives the text of the failure, or "(parsed)" when nothing was thrown, so a case that wrongly
// parses shows up as a plain mismatch. The parser stops at the first fault, hence the single error
// expected.
std::string ParseError(const std::string& text) {
  try {
    ParseSceneJson(text, "f.json");
  } catch (const SceneLoadFailure& failure) {
    EXPECT_EQ(failure.errors().size(), 1u);
    return failure.errors().front().ToString();
  }
  return "(parsed)";
}

TEST(JsonReader, ReadsValuesWithTheirPlaces) {
  const SceneValue v = ParseSceneJson(
      "// a scene\n"
      "{\"a\": 1, /* note */ \"b\": [2.5, -3e2, true, null],\n"
      "  \"c\": {\"d\": \"x\\ty\\u00e9\\ud83d\\ude9c\"}}\n",
      "f.json");
  ASSERT_TRUE(v.IsObject());
  EXPECT_EQ(v.line, 2);
  EXPECT_EQ(v.column, 1);
  const SceneValue* a = v.Find("a");
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(a->integral);
  EXPECT_EQ(a->number, 1.0);
  EXPECT_EQ(a->column, 7);
  const SceneValue* b = v.Find("b");
  ASSERT_EQ(b->items.size(), 4u);
  EXPECT_FALSE(b->items[0].integral);
  EXPECT_EQ(b->items[1].number, -300.0);
  // A number is integral by how it is written, not by its value: -3e2 is the whole number -300 but
  // has an exponent.
  EXPECT_FALSE(b->items[1].integral);
  EXPECT_TRUE(b->items[2].boolean);
  EXPECT_TRUE(b->items[3].IsNull());
  EXPECT_EQ(b->column, 26);
  const SceneValue* d = v.Find("c")->Find("d");
  EXPECT_EQ(d->text, "x\ty\xC3\xA9\xF0\x9F\x9A\x9C");
  EXPECT_EQ(d->line, 3);
  EXPECT_EQ(d->column, 14);
  // Members keep their file order.
  EXPECT_EQ(v.members[0].key, "a");
  EXPECT_EQ(v.members[2].key, "c");
}

TEST(JsonReader, ColumnsCountCharactersNotBytes) {
  const SceneValue v = ParseSceneJson("{\"\xC3\xA9t\xC3\xA9\": 1, \"x\": 2}", "f.json");
  // The two accented letters take two bytes each, so counting bytes would give 19 instead of 17.
  EXPECT_EQ(v.Find("x")->column, 17);
}

struct BadJson {
  const char* text;
  const char* error;
};

TEST(JsonReader, ReportsWhereAndWhyAFileBreaks) {
  // The column is where the reader gave up or where the faulty item starts. For 01 it is the digit
  // after the zero, column 8; for 1e999, too large for a double, it is the start of the number,
  // column 7. A repeated key is reported at its second appearance.
  const BadJson cases[] = {
      {"{\"a\": 1 \"b\": 2}", "f.json:1:9: expected ',' or '}', found '\"'"},
      {"[1, 2\n 3]", "f.json:2:2: expected ',' or ']', found '3'"},
      {"{\"a\": 1,}", "f.json:1:9: expected a key in double quotes, found '}'"},
      {"{a: 1}", "f.json:1:2: expected a key in double quotes, found 'a'"},
      {"{\"a\" 1}", "f.json:1:6: expected ':' after the key \"a\", found '1'"},
      {"{\"a\": \"text}", "f.json:1:7: string never closed with '\"'"},
      {"{\"a\": tru}", "f.json:1:7: expected a value, found 't'"},
      {"{\"a\": 01}", "f.json:1:8: a number does not start with 0"},
      {"{\"a\": 1.}", "f.json:1:9: expected a digit after '.', found '}'"},
      {"{\"a\": 1e999}", "f.json:1:7: number out of range"},
      {"{\"a\": \"\\q\"}", "f.json:1:9: unknown escape \\q in a string"},
      {"{\"a\": \"\\ud83d\"}", "f.json:1:14: a \\u surrogate pair is missing its second half"},
      {"{\"a\": 1, \"a\": 2}", "f.json:1:10: key \"a\" appears twice"},
      {"/* never closed\n{}", "f.json:1:1: comment never closed with */"},
      {"{\"a\": 1} 2", "f.json:1:10: unexpected '2' after the end of the document"},
      {"{\"a\": [1, 2", "f.json:1:12: expected ',' or ']', found end of file"},
      {"", "f.json:1:1: expected a value, found end of file"},
  };
  for (const BadJson& c : cases) EXPECT_EQ(ParseError(c.text), c.error) << c.text;
}

TEST(JsonReader, RefusesNestingDeepEnoughToExhaustTheStack) {
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  // Only part of the message is compared, so the depth limit can change without touching the test.
  EXPECT_NE(ParseError(deep).find("nested deeper than"), std::string::npos);
}

TEST(JsonReader, AMissingFileIsAnErrorNamingIt) {
  try {
    // The first path is the one opened, the second is the name that errors show.
    platform::ReadSceneJsonFile("/nonexistent/dir/x.json", "dir/x.json");
    FAIL();
  } catch (const SceneLoadFailure& failure) {
    EXPECT_EQ(failure.errors().front().ToString(), "dir/x.json: no such file");
  }
}

}  // namespace
