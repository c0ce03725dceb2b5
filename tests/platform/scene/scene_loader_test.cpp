/*
 * Checks how the text of a scene file becomes objects, components and references in an engine, and
 * what is reported when the text is faulty. The fixture's Load installs a scene builder that
 * parses the given text and builds from it, then has the engine load a scene, so the tests take
 * the path of a real load. Sound scenes are inspected afterwards through At and Get. Broken ones
 * are compared with the expected message and place, and must leave an empty scene behind.
 */
#include "platform/scene/scene_loader.h"

#include <gtest/gtest.h>

#include "loader_types.h"
#include "platform/scene/asset_table.h"
#include "platform/scene/json_reader.h"
#include "support/engine_fixture.h"

namespace {

using loadertest::TestClip;
using loadertest::TestPartner;
using loadertest::TestProbe;
using loadertest::TestSkin;
using platform::SceneObject;

// Stands at the start of the errors; Place builds its expected text from the same constant.
constexpr const char* kFile = "t.scene.json";

class SceneLoaderTest : public farmtest::EngineFixture {
 protected:
  // Gives each test a clip "Moo" and a skin "Red". Red exists so that a clip field can name an
  // asset of the wrong kind. The probe count is static and outlives a test, so it starts again
  // from 0 here.
  SceneLoaderTest() {
    auto moo = std::make_shared<TestClip>();
    moo->name = "Moo";
    assets.Add(moo);
    auto red = std::make_shared<TestSkin>();
    red->name = "Red";
    assets.Add(red);
    TestProbe::awakened = 0;
  }

  // Loads `text` as scene "T" the way a scene load does; returns every error
  // it gives, as `farmgame check` lists them.
  std::vector<std::string> Load(const std::string& text) {
    std::vector<std::string> errors;
    // Captures `text` and `errors` by reference, so this builder is meant for the LoadSceneNow
    // call below and no later one. A test that loads again goes through Load, which installs a new
    // builder.
    engine.SetSceneBuilder([&](platform::Engine& e, const std::string&) {
      try {
        BuildSceneOrThrow(e, platform::ParseSceneJson(text, kFile), kFile, assets);
      } catch (const platform::SceneLoadFailure& failure) {
        for (const auto& error : failure.errors()) errors.push_back(error.ToString());
        // Passed on after the errors are copied, so that the engine sees the failure too and
        // handles it as it would in the game.
        throw;
      }
    });
    engine.LoadSceneNow("T");
    // Holds for each broken text in these tests: the engine kept an error, and none of the scene's
    // objects remain. Taking the error here also clears the way for a later Load in the same test.
    if (!errors.empty()) {
      EXPECT_FALSE(engine.TakeSceneLoadError().empty());
      EXPECT_TRUE(engine.ActiveScene().roots().empty()) << "a broken scene loads nothing";
    }
    return errors;
  }

  void LoadOk(const std::string& text) {
    const std::vector<std::string> errors = Load(text);
    // A failed assertion ends only this function, and the test goes on. At and Get throw when
    // something is missing, so what follows still fails with a message and does not use a null
    // pointer.
    ASSERT_TRUE(errors.empty()) << errors.front();
  }

  // Returns a reference, so that tests can chain calls on it. A missing object throws, and the
  // test framework reports the exception as a failure.
  SceneObject& At(std::string_view path) {
    SceneObject* o = engine.FindByPath(path);
    if (!o) throw std::runtime_error("no object " + std::string(path));
    return *o;
  }
  template <class T>
  T& Get(std::string_view path) {
    // The first component of the type on the object; use GetComponents where an object holds
    // several.
    T* c = At(path).GetComponent<T>();
    if (!c) throw std::runtime_error("no component on " + std::string(path));
    return *c;
  }

  // Loads within one test share this table, and references to assets are looked up in it.
  platform::AssetTable assets;
};

TEST_F(SceneLoaderTest, ReadsEveryFieldKind) {
  // Sets each field of TestProbe to something other than its default. The three partners have ids
  // 7, 1 and 2, so an id tells which one a reference found.
  LoadOk(R"({
    "objects": [
      {"name": "Hub", "components": [{"type": "TestPartner", "id": 7}],
       "children": [{"name": "A", "components": [{"type": "TestPartner", "id": 1}]},
                    {"name": "B", "components": [{"type": "TestPartner", "id": 2}]}]},
      {"name": "Probe", "components": [{
        "type": "TestProbe",
        "count": -3, "speed": 2.5, "flag": true, "label": "Levels/L0",
        "v2": [1, 2], "v3": [1, 2, 3], "v4": [1, 2, 3, 4],
        "target": "Hub/B", "point": "Hub/A", "partner": "Hub#TestPartner", "clip": "Moo",
        "numbers": [1, 2, 3], "floats": [0.5, 1], "flags": [true, false, true], "names": ["a", "b"],
        "points": [[0, 0, 1], [0, 0, 2]],
        "objects": ["Hub", null, "Hub/*"], "transforms": ["Hub/*"],
        "partners": ["Hub/A", "Hub/B#TestPartner"], "clips": ["Moo", null]
      }]}
    ]
  })");
  auto& p = Get<TestProbe>("Probe");
  EXPECT_EQ(p.count, -3);
  EXPECT_FLOAT_EQ(p.speed, 2.5f);
  EXPECT_TRUE(p.flag);
  EXPECT_EQ(p.label, "Levels/L0");
  EXPECT_EQ(p.v2, glm::vec2(1, 2));
  EXPECT_EQ(p.v3, glm::vec3(1, 2, 3));
  EXPECT_EQ(p.v4, glm::vec4(1, 2, 3, 4));
  EXPECT_EQ(p.target.TryGet(), &At("Hub/B"));
  // A transform is written as the path of its object; there is no syntax of its own for it.
  EXPECT_EQ(p.point.TryGet(), &At("Hub/A").transform());
  // "Hub#TestPartner" picks the component on Hub itself, id 7, not one on its children.
  EXPECT_EQ(p.partner->id, 7);
  ASSERT_TRUE(p.clip);
  EXPECT_EQ(p.clip->name, "Moo");
  EXPECT_EQ(p.numbers, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(p.floats, (std::vector<float>{0.5f, 1.0f}));
  EXPECT_EQ(p.flags, (std::vector<bool>{true, false, true}));
  EXPECT_EQ(p.names, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(p.points.at(1), glm::vec3(0, 0, 2));
  // "Hub/*" stands for Hub's children in order; null stays an empty slot.
  ASSERT_EQ(p.objects.size(), 4u);
  EXPECT_EQ(p.objects[0].TryGet(), &At("Hub"));
  EXPECT_FALSE(p.objects[1]);
  EXPECT_EQ(p.objects[2].TryGet(), &At("Hub/A"));
  EXPECT_EQ(p.objects[3].TryGet(), &At("Hub/B"));
  ASSERT_EQ(p.transforms.size(), 2u);
  EXPECT_EQ(p.transforms[1].TryGet(), &At("Hub/B").transform());
  // "Hub/A" has no #Type, so the component is found by the type the field wants. The second entry
  // names the type outright, with the same effect.
  EXPECT_EQ(p.partners.at(0)->id, 1);
  EXPECT_EQ(p.partners.at(1)->id, 2);
  ASSERT_EQ(p.clips.size(), 2u);
  EXPECT_FALSE(p.clips[1]);
}

TEST_F(SceneLoaderTest, SetsObjectsAndTheirTransforms) {
  // Of the two probes, one sits on an inactive object. The disabled component shares its object
  // with an enabled one, to show that the flag belongs to the component and not the object.
  LoadOk(R"({"objects": [
    {"name": "Root", "tag": "StartingPoint", "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2],
     "children": [{"name": "Off", "active": false, "components": [{"type": "TestProbe"}]},
                  {"name": "On", "components": [{"type": "TestProbe"}, {"type": "TestPartner", "enabled": false}]}]}
  ]})");
  SceneObject& root = At("Root");
  EXPECT_EQ(root.tag(), "StartingPoint");
  EXPECT_EQ(root.transform().localPosition(), glm::vec3(1, 2, 3));
  EXPECT_NEAR(root.transform().forward().x, 1.0f, 1e-5f);  // a quarter turn about y faces +x
  EXPECT_EQ(root.transform().localScale(), glm::vec3(2));
  EXPECT_FALSE(At("Root/Off").activeSelf());
  EXPECT_FALSE(Get<TestPartner>("Root/On").enabled());
  EXPECT_TRUE(Get<TestProbe>("Root/On").enabled());
  // Only the active object's components were awoken by the load.
  EXPECT_EQ(TestProbe::awakened, 1);
  EXPECT_EQ(engine.FindWithTag("StartingPoint"), &root);
}

TEST_F(SceneLoaderTest, ReferencesResolveWhereverTheTargetStands) {
  // First comes before the objects it refers to, so its references can be settled only after the
  // whole file's objects are known.
  LoadOk(R"({"objects": [
    {"name": "First", "components": [{"type": "TestProbe", "partner": "Later/Deep#TestPartner", "target": "Later"}]},
    {"name": "Later", "children": [{"name": "Deep", "components": [{"type": "TestPartner", "id": 5}]}]}
  ]})");
  auto& p = Get<TestProbe>("First");
  EXPECT_EQ(p.partner->id, 5);
  EXPECT_EQ(p.target.TryGet(), &At("Later"));
}

TEST_F(SceneLoaderTest, ABindingCallsItsOperationWithItsArgument) {
  LoadOk(R"({"objects": [
    {"name": "Panel", "components": [{"type": "TestPartner"}]},
    {"name": "SkipButton", "components": [
      {"type": "TestProbe", "button": {"target": "Panel#TestPartner", "call": "Poke", "arg": "Skip"}}]}
  ]})");
  // True means that the operation was found and called; the partner's record then shows one call
  // with the argument from the file.
  EXPECT_TRUE(Get<TestProbe>("SkipButton").button.Call());
  EXPECT_EQ(Get<TestPartner>("Panel").calls, (std::vector<std::string>{"Skip"}));
}

TEST_F(SceneLoaderTest, APrefabRepeatedMakesAWholeFieldInAFewLines) {
  // 17 by 16 copies make 272 pieces. In the name, {i} is replaced by the first index and {j} by
  // the second.
  LoadOk(R"({
    "prefabs": {
      "Piece": {"name": "Piece", "tag": "Soil", "children": [
        {"name": "Tile", "tag": "Field", "components": [{"type": "TestPartner"}]},
        {"name": "Seeded", "active": false}, {"name": "Watered", "active": false},
        {"name": "Harvested", "active": false}]}
    },
    "objects": [
      {"name": "Field", "position": [100, 0, 0], "children": [
        {"repeat": {"count": [17, 16], "step": [[2, 0, 0], [0, 0, 3]], "name": "Piece_{i}_{j}"},
         "prefab": "Piece", "position": [1, 0.5, 0]}]},
      {"name": "Director", "components": [{"type": "TestProbe", "objects": ["Field/*"]}]}
    ]
  })");
  SceneObject& field = At("Field");
  ASSERT_EQ(field.children().size(), 272u);
  EXPECT_EQ(field.children().front()->name(), "Piece_0_0");
  EXPECT_EQ(field.children()[1]->name(), "Piece_0_1");
  EXPECT_EQ(field.children()[16]->name(), "Piece_1_0");
  EXPECT_EQ(field.children().back()->name(), "Piece_16_15");
  SceneObject& piece = At("Field/Piece_3_5");
  // The object's own position plus a step for each index: with i = 3 and j = 5, (1, 0.5, 0) + 3 *
  // (2, 0, 0) + 5 * (0, 0, 3) is (7, 0.5, 15). The parent's 100 along x then gives 107 in the
  // world.
  EXPECT_EQ(piece.transform().localPosition(), glm::vec3(1 + 3 * 2, 0.5f, 5 * 3));
  EXPECT_EQ(piece.transform().position(), glm::vec3(107, 0.5f, 15));
  EXPECT_EQ(piece.tag(), "Soil");
  EXPECT_EQ(piece.child(0).tag(), "Field");
  // Child 3 is Harvested, after Tile, Seeded and Watered.
  EXPECT_FALSE(piece.child(3).activeSelf());
  const auto& pieces = Get<TestProbe>("Director").objects;
  ASSERT_EQ(pieces.size(), 272u);
  // Piece_1_1 is number 1 * 16 + 1 = 17, counted from 0.
  EXPECT_EQ(pieces[17].TryGet(), &At("Field/Piece_1_1"));
  std::vector<SceneObject*> tiles;
  // The tag is looked for, not the name: the parent named Field has no such tag, so one tile for
  // each piece is found and no more.
  engine.FindObjectsWithTag("Field", tiles);
  EXPECT_EQ(tiles.size(), 272u);
}

TEST_F(SceneLoaderTest, OneDimensionalRepeatCountsFromItsStart) {
  // The raw string needs a delimiter of its own, because the name in it holds a bracket followed
  // by a quote, which would end a plain one.
  LoadOk(R"json({"objects": [
    {"repeat": {"count": 3, "step": [0, 0, 5], "name": "Route_{i} ({n})", "start": 1}, "name": "ignored"}
  ]})json");
  // "start" shifts the numbers in the names but not the offsets: the first copy is Route_1 and
  // stands at 0, the third is Route_3 and stands at 2 * 5 = 10.
  EXPECT_EQ(At("Route_1 (1)").transform().localPosition(), glm::vec3(0));
  EXPECT_EQ(At("Route_3 (3)").transform().localPosition(), glm::vec3(0, 0, 10));
  EXPECT_EQ(engine.ActiveScene().roots().size(), 3u);
}

TEST_F(SceneLoaderTest, InstancesOverridePrefabKeysAndNestedFields) {
  // Gate uses Post before Post is defined, and RedGate is built on Gate. The id of Bar is given
  // three times, 2 in Gate, 20 in RedGate and 30 on the instance G2, to show which one holds in
  // the end.
  LoadOk(R"({
    "prefabs": {
      "Gate": {"name": "Gate", "tag": "Gate", "position": [0, 0, 9], "components": [{"type": "TestPartner", "id": 1}],
               "children": [{"name": "Bar", "components": [{"type": "TestPartner", "id": 2}]},
                            {"name": "Post", "prefab": "Post"}]},
      "Post": {"name": "Post", "components": [{"type": "TestProbe", "count": 1}]},
      "RedGate": {"prefab": "Gate", "tag": "RedGate", "set": {"Bar#TestPartner.id": 20}}
    },
    "objects": [
      {"prefab": "Gate", "name": "G1"},
      {"prefab": "RedGate", "name": "G2", "position": [1, 0, 0],
       "set": {"Bar#TestPartner.id": 30, "#TestPartner.id": 40, "Post#TestProbe.count": 50, "Post.active": false,
               "Bar.position": [0, 1, 0]}},
      {"prefab": "Gate", "name": "G3", "components": []}
    ]
  })");
  // An instance without overrides keeps the prefab's values, and what G2 changes must not leak
  // into it.
  EXPECT_EQ(At("G1").tag(), "Gate");
  EXPECT_EQ(At("G1").transform().localPosition(), glm::vec3(0, 0, 9));
  EXPECT_EQ(Get<TestPartner>("G1/Bar").id, 2);
  EXPECT_EQ(Get<TestProbe>("G1/Post").count, 1);
  // A prefab made from a prefab, and the instance's own overrides last.
  EXPECT_EQ(At("G2").tag(), "RedGate");
  EXPECT_EQ(At("G2").transform().localPosition(), glm::vec3(1, 0, 0));
  // A "set" key that starts with '#' has no path and means the instance itself.
  EXPECT_EQ(Get<TestPartner>("G2").id, 40);
  EXPECT_EQ(Get<TestPartner>("G2/Bar").id, 30);
  EXPECT_EQ(At("G2/Bar").transform().localPosition(), glm::vec3(0, 1, 0));
  // Post is a prefab used inside Gate, and the path reaches into it as into an ordinary child.
  EXPECT_EQ(Get<TestProbe>("G2/Post").count, 50);
  EXPECT_FALSE(At("G2/Post").activeSelf());
  // A top-level key replaces the prefab's whole value.
  EXPECT_TRUE(At("G3").components().empty());
  // Only the key that was given is replaced; the empty component list leaves the children alone.
  EXPECT_EQ(At("G3").children().size(), 2u);
}

// A "set" reaches the first component of its type on the object it names,
// replaces a field the component lists, gives one it does not, and a fault in
// a field it gives names the object and the field.
TEST_F(SceneLoaderTest, ASetReachesTheFirstComponentOfItsTypeAndMayGiveAFieldItDidNotList) {
  // Kept apart because two loads use it, one with sound overrides and one with a faulty one.
  const std::string prefabs = R"("prefabs": {"Pair": {"name": "Pair", "children": [{"name": "Bar", "components": [
      {"type": "TestProbe", "count": 1}, {"type": "TestProbe", "count": 2}]}]}})";
  LoadOk("{" + prefabs + R"(, "objects": [{"prefab": "Pair", "name": "G",
      "set": {"Bar#TestProbe.count": 10, "Bar#TestProbe.label": "first"}}]})");
  const auto probes = At("G/Bar").GetComponents<TestProbe>();
  ASSERT_EQ(probes.size(), 2u);
  EXPECT_EQ(probes[0]->count, 10);
  EXPECT_EQ(probes[0]->label, "first");
  EXPECT_EQ(probes[1]->count, 2);
  // The second probe on Bar keeps its own count and the default label, so a "set" does not spread
  // to further components of the type.
  EXPECT_EQ(probes[1]->label, "");

  // The prefab's components list no "speed", so the bad value comes from the "set" alone. The
  // error still names the object reached, G/Bar, and not the instance that holds the key.
  const std::vector<std::string> errors = Load("{" + prefabs + R"(, "objects": [{"prefab": "Pair", "name": "G",
      "set": {"Bar#TestProbe.speed": "fast"}}]})");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("object \"G/Bar\", field \"speed\""), std::string::npos) << errors[0];
}

// ---- broken files ------------------------------------------------------------

struct BrokenScene {
  const char* name;
  const char* text;
  const char* at;  // where the error points: the first occurrence of this text
  const char* error;
};

// Turns the first place where `at` occurs into the start of an error text, with line and column
// counted from 1. For "b" in a text of "a", a newline and "b" the result is 2:1; a marker at the
// very start gives 1:1.
std::string Place(const std::string& text, const std::string& at) {
  const size_t offset = text.find(at);
  // This text matches no error of the loader, so a mistyped marker fails the comparison and shows
  // why.
  if (offset == std::string::npos) return "(marker not found)";
  int line = 1, column = 1;
  for (size_t i = 0; i < offset; ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return std::string(kFile) + ":" + std::to_string(line) + ":" + std::to_string(column) + ": ";
}

// A macro, so that the pieces join into one literal at compile time, which the const char* table
// below needs. `x` becomes the last field of the probe on A. B offers a sound target with a
// TestProbe and a child C but no TestPartner, and there is no object D; several cases rely on
// these gaps.
#define OBJ(x) "{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"TestProbe\", " x "}]}, " \
               "{\"name\": \"B\", \"components\": [{\"type\": \"TestProbe\"}], \"children\": [{\"name\": \"C\"}]}]}"

// A marker has to occur first at the fault itself, so some carry extra characters. In the
// ambiguous path, "D" with the brackets after it matches the target's value and not the later
// names; "Loop" followed by a comma skips the prefab's own key. The huge repeat counts stand both
// above what 64 bits hold and just at that limit: a count must be refused before it is multiplied
// or converted, even if the other dimensions are 1.
const BrokenScene kBroken[] = {
    {"bad json", "{\"objects\": [}", "}", "expected a value, found '}'"},
    {"objects not an array", "{\"objects\": {}}", "{}", "\"objects\" is an array of objects"},
    {"unknown top-level key", "{\"objects\": [], \"prefab\": {}}", "{}",
     "unknown key \"prefab\" (a scene file is {\"prefabs\": {...}, \"objects\": [...]})"},
    {"unknown type", "{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"TestProbz\"}]}]}", "\"TestProbz\"",
     "object \"A\": unknown component type \"TestProbz\"; did you mean \"TestProbe\"?"},
    {"asset type as component", "{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"TestClip\"}]}]}",
     "\"TestClip\"", "object \"A\": \"TestClip\" is not a component type"},
    {"component without type", "{\"objects\": [{\"name\": \"A\", \"components\": [{\"count\": 1}]}]}", "{\"count\"",
     "object \"A\": a component needs a \"type\""},
    {"unknown field", OBJ("\"counts\": 1"), "1}",
     "object \"A\", field \"counts\": \"TestProbe\" has no field \"counts\"; did you mean \"count\"?"},
    {"string for int", OBJ("\"count\": \"x\""), "\"x\"",
     "object \"A\", field \"count\": expected a whole number, found a string"},
    {"fraction for int", OBJ("\"count\": 1.5"), "1.5",
     "object \"A\", field \"count\": expected a whole number, found a number"},
    {"bool for float", OBJ("\"speed\": true"), "true",
     "object \"A\", field \"speed\": expected a number, found a boolean"},
    {"short vector", OBJ("\"v3\": [1, 2]"), "[1, 2]", "object \"A\", field \"v3\": expected an array of 3 numbers"},
    {"bad array item", OBJ("\"numbers\": [1, \"2\"]"), "\"2\"",
     "object \"A\", field \"numbers\": expected a whole number, found a string"},
    {"scalar for array", OBJ("\"names\": \"a\""), "\"a\"",
     "object \"A\", field \"names\": expected an array, found a string"},
    {"enabled not a bool", OBJ("\"enabled\": 0"), "0}",
     "object \"A\", field \"enabled\": expected true or false, found a number"},
    {"missing reference", OBJ("\"target\": \"Nowhere\""), "\"Nowhere\"",
     "object \"A\", field \"target\": no object \"Nowhere\" in this scene"},
    {"missing child in path", OBJ("\"point\": \"B/D\""), "\"B/D\"",
     "object \"A\", field \"point\": no object \"B/D\" in this scene"},
    {"ambiguous path",
     "{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"TestProbe\", \"target\": \"D\"}]}, {\"name\": "
     "\"D\"}, {\"name\": \"D\"}]}",
     "\"D\"}]}", "object \"A\", field \"target\": \"D\" names 2 objects; give them different names"},
    {"unknown #Type", OBJ("\"partner\": \"B#Nope\""), "\"B#Nope\"",
     "object \"A\", field \"partner\": unknown component type \"Nope\" after '#'"},
    {"#Type not on the object", OBJ("\"partner\": \"B#TestPartner\""), "\"B#TestPartner\"",
     "object \"A\", field \"partner\": \"B\" has no \"TestPartner\" component"},
    {"empty #Type", OBJ("\"partner\": \"B#\""), "\"B#\"",
     "object \"A\", field \"partner\": expected a component type after '#'"},
    {"object of the wrong kind", OBJ("\"partner\": \"B\""), "\"B\"",
     "object \"A\", field \"partner\": no component of the wanted type on \"B\""},
    {"children in a scalar", OBJ("\"target\": \"B/*\""), "\"B/*\"",
     "object \"A\", field \"target\": \"B/*\" lists children; it fits only an array of objects or transforms"},
    {"children of nothing", OBJ("\"objects\": [\"Z/*\"]"), "\"Z/*\"",
     "object \"A\", field \"objects\": no object \"Z\" in this scene"},
    {"missing asset", OBJ("\"clip\": \"Baa\""), "\"Baa\"",
     "object \"A\", field \"clip\": no asset \"Baa\" in the asset table"},
    {"asset of the wrong kind", OBJ("\"clip\": \"Red\""), "\"Red\"",
     "object \"A\", field \"clip\": asset \"Red\" is not of the wanted kind"},
    {"binding to a missing operation", OBJ("\"button\": {\"target\": \"B#TestProbe\", \"call\": \"Poke\"}"), "\"Poke\"",
     "object \"A\", field \"button\": no component on \"B#TestProbe\" offers \"Poke\""},
    {"binding without target", OBJ("\"button\": {\"call\": \"Poke\"}"), "{\"call\"",
     "object \"A\", field \"button\": binding needs a \"target\" path"},
    {"object without name", "{\"objects\": [{\"tag\": \"X\"}]}", "{\"tag\"", "an object needs a \"name\""},
    {"name with a slash", "{\"objects\": [{\"name\": \"A/B\"}]}", "\"A/B\"",
     "field \"name\": \"A/B\": a name cannot hold '/' or '#', paths use them"},
    {"unknown object key", "{\"objects\": [{\"name\": \"A\", \"postion\": [0, 0, 0]}]}", "[0",
     "object \"A\", field \"postion\": unknown key \"postion\" (an object has name, tag, active, position, rotation, "
     "scale, components, children, prefab, repeat, set); did you mean \"position\"?"},
    {"active not a bool", "{\"objects\": [{\"name\": \"A\", \"active\": \"yes\"}]}", "\"yes\"",
     "object \"A\", field \"active\": expected true or false, found a string"},
    {"unknown prefab",
     "{\"prefabs\": {\"Piece\": {\"name\": \"P\"}}, \"objects\": [{\"prefab\": \"Pieces\", \"name\": \"X\"}]}",
     "\"Pieces\"", "object \"X\", field \"prefab\": unknown prefab \"Pieces\"; did you mean \"Piece\"?"},
    {"prefab inside itself",
     "{\"prefabs\": {\"Loop\": {\"name\": \"L\", \"children\": [{\"prefab\": \"Loop\", \"name\": \"Again\"}]}}, "
     "\"objects\": [{\"prefab\": \"Loop\"}]}",
     "\"Loop\", ", "object \"L/Again\", field \"prefab\": prefab \"Loop\" contains itself"},
    {"repeat inside a prefab",
     "{\"prefabs\": {\"P\": {\"name\": \"P\", \"repeat\": {\"count\": 2}}}, \"objects\": [{\"prefab\": \"P\"}]}",
     "{\"count\"", "field \"repeat\": a prefab cannot hold \"repeat\"; put it on the object that uses the prefab"},
    {"negative repeat count", "{\"objects\": [{\"repeat\": {\"count\": -1, \"name\": \"R{i}\"}}]}", "-1",
     "object \"R{i}\", field \"repeat\": a count is a whole number, 0 or more"},
    {"repeat count past what a long long holds",
     "{\"objects\": [{\"repeat\": {\"count\": 100000000000000000000000, \"name\": \"R{i}\"}}]}",
     "100000000000000000000000", "object \"R{i}\", field \"repeat\": more than 100000 copies"},
    {"repeat count past the limit in one dimension of three",
     "{\"objects\": [{\"repeat\": {\"count\": [1, 9223372036854775807, 1], \"name\": \"R{i}{j}{k}\"}}]}",
     "9223372036854775807", "object \"R{i}{j}{k}\", field \"repeat\": more than 100000 copies"},
    {"repeat start that would overflow",
     "{\"objects\": [{\"repeat\": {\"count\": 3, \"name\": \"R{n}\", \"start\": 9223372036854775807}}]}",
     "9223372036854775807",
     "object \"R{n}\", field \"repeat\": \"start\" is the whole number the copies count from, -1000000000 to "
     "1000000000"},
    {"repeat start past what a long long holds",
     "{\"objects\": [{\"repeat\": {\"count\": 3, \"name\": \"R{n}\", \"start\": -1e300}}]}", "-1e300",
     "object \"R{n}\", field \"repeat\": \"start\" is the whole number the copies count from, -1000000000 to "
     "1000000000"},
    {"binding argument past 32 bits",
     OBJ("\"button\": {\"target\": \"B#TestPartner\", \"call\": \"Poke\", \"arg\": 4294967296}"), "4294967296",
     "object \"A\", field \"button\": a whole-number argument must fit in 32 bits"},
    {"repeat without count", "{\"objects\": [{\"repeat\": {\"name\": \"R{i}\"}}]}", "{\"name\"",
     "object \"R{i}\", field \"repeat\": a repeat needs a \"count\""},
    {"steps do not match counts",
     "{\"objects\": [{\"repeat\": {\"count\": [2, 2], \"step\": [[1, 0, 0]], \"name\": \"R{i}{j}\"}}]}", "[[",
     "object \"R{i}{j}\", field \"repeat\": \"step\" is one offset [x, y, z] for each count: 2"},
    {"repeat names would clash", "{\"objects\": [{\"repeat\": {\"count\": [2, 2], \"name\": \"R_{i}\"}}]}", "\"R_{i}\"",
     "object \"R_{i}\", field \"repeat\": the name needs {j} (or {n}), or the copies would share a name"},
    {"repeat without name", "{\"objects\": [{\"repeat\": {\"count\": 2}, \"name\": \"R\"}]}", "{\"count\"",
     "object \"R\", field \"repeat\": a repeat needs a \"name\" such as \"Piece_{i}\""},
    {"unknown repeat key", "{\"objects\": [{\"repeat\": {\"count\": 2, \"name\": \"R{i}\", \"steps\": [1, 0, 0]}}]}",
     "[1", "object \"R{i}\", field \"repeat\": unknown key \"steps\" (a repeat has count, step, name, start)"},
    {"set key without field", "{\"objects\": [{\"name\": \"A\", \"set\": {\"Child\": 1}}]}", "1}",
     "object \"A\", field \"Child\": a \"set\" key is \"Child/Path#Type.field\" or \"Child/Path.position\""},
    {"set on a missing child", "{\"objects\": [{\"name\": \"A\", \"set\": {\"Nope#TestProbe.count\": 1}}]}", "1}",
     "object \"A\", field \"Nope#TestProbe.count\": no object \"Nope\" inside this object"},
    {"set on a missing component", "{\"objects\": [{\"name\": \"A\", \"set\": {\"#TestPartner.id\": 1}}]}", "1}",
     "object \"A\", field \"#TestPartner.id\": this object has no \"TestPartner\" component"},
    {"set a wrong value",
     "{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"TestProbe\"}], \"set\": {\"#TestProbe.count\": "
     "\"x\"}}]}",
     "\"x\"", "object \"A\", field \"count\": expected a whole number, found a string"},
};

TEST_F(SceneLoaderTest, ABrokenFileSaysWhereAndWhyAndLoadsNothing) {
  for (const BrokenScene& c : kBroken) {
    // Reset for each case, or one awakened component would fail the cases after it as well.
    TestProbe::awakened = 0;
    const std::vector<std::string> errors = Load(c.text);
    // Also guards the front() below against an empty list.
    ASSERT_FALSE(errors.empty()) << c.name;
    // Only the first error is compared; a case may give more after it.
    EXPECT_EQ(errors.front(), Place(c.text, c.at) + c.error) << c.name;
    // Most cases hold sound components next to the faulty one, and those must not wake either.
    EXPECT_EQ(TestProbe::awakened, 0) << c.name;
  }
}

TEST_F(SceneLoaderTest, ListsEveryFaultOfAFileInFileOrder) {
  // The three faults differ in kind: a reference to a missing object, an unknown type and a wrong
  // value. They are expected in the order of the file, even though a reference cannot be settled
  // until the objects are known.
  const std::string text =
      "{\"objects\": [\n"
      "  {\"name\": \"A\", \"components\": [{\"type\": \"TestProbe\", \"target\": \"Gone\"}]},\n"
      "  {\"name\": \"B\", \"components\": [{\"type\": \"Nope\"}]},\n"
      "  {\"name\": \"C\", \"components\": [{\"type\": \"TestProbe\", \"count\": true}]}\n"
      "]}";
  const std::vector<std::string> errors = Load(text);
  ASSERT_EQ(errors.size(), 3u);
  EXPECT_EQ(errors[0], Place(text, "\"Gone\"") + "object \"A\", field \"target\": no object \"Gone\" in this scene");
  // No suggestion follows here, unlike for "TestProbz": "Nope" is not close to a known type.
  EXPECT_EQ(errors[1], Place(text, "\"Nope\"") + "object \"B\": unknown component type \"Nope\"");
  EXPECT_EQ(errors[2], Place(text, "true") + "object \"C\", field \"count\": expected a whole number, found a boolean");
}

TEST_F(SceneLoaderTest, AFaultInARepeatedPrefabIsListedOnce) {
  // The fault lies in the prefab, and 17 * 16 = 272 copies would each repeat it. One error is
  // expected, under the name of the first copy, P_0_0.
  const std::vector<std::string> errors = Load(R"({
    "prefabs": {"Piece": {"name": "P", "components": [{"type": "TestProbe", "count": "many"}]}},
    "objects": [{"repeat": {"count": [17, 16], "name": "P_{i}_{j}"}, "prefab": "Piece"}]
  })");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("object \"P_0_0\", field \"count\""), std::string::npos) << errors[0];
}

TEST_F(SceneLoaderTest, ASceneThatFailsLeavesThePreviousOneGoneAndTheNextLoadClean) {
  LoadOk(R"({"objects": [{"name": "Old", "components": [{"type": "TestProbe"}]}]})");
  EXPECT_FALSE(Load(R"({"objects": [{"name": "New", "components": [{"type": "TestProbe", "count": "x"}]}]})").empty());
  // The previous scene is not brought back when the new one fails, so both objects are gone.
  EXPECT_EQ(engine.FindByPath("Old"), nullptr);
  EXPECT_EQ(engine.FindByPath("New"), nullptr);
  Step();  // an empty scene steps quietly
  // The same engine must build a sound scene afterwards, with nothing left over from the failed
  // load.
  LoadOk(R"({"objects": [{"name": "Again", "components": [{"type": "TestProbe"}]}]})");
  EXPECT_NE(engine.FindByPath("Again"), nullptr);
}

}  // namespace

