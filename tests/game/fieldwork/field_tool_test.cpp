// The four field tools: a counted tile, the threshold, the completion and
// the field array it finishes, the harvester's repeated completions, and
// faulty field pieces.

#include <gtest/gtest.h>

#include <optional>

#include "game/fieldwork/field_tools.h"
#include "field_scene.h"

namespace fieldtest {
namespace {

using platform::LogLevel;

// Fixture for the tests without a table of rows. gtest builds a new fixture object for each test
// and runs SetUp again, so each one gets its own director with empty field arrays and can set
// FieldCount to whatever starting point it needs.
class FieldToolTest : public FieldScene {};

// ---- one counted tile ----------------------------------------------------------

struct TileCase {
  Tool tool;
  // Matters for the harvester: level 4 expects the cut look on the tile just worked, level 10
  // expects it to stay off after a single tile.
  int levelno;
  // True when the piece's renderer must hold worked_soil afterwards. It is false for sowing, the
  // one tool that AddTool gives no M1 material.
  bool repainted;
  bool seeded, standing, cut;  // the looks after the tile, from the level's starting looks
  const char* why;
};

// Starting looks as the level setup leaves them: seeded for watering, standing
// crop for harvesting.
bool StartsSeeded(Tool tool) { return tool == Tool::Water; }
// Together with StartsSeeded this sets the looks MakePiece switches on, and ExpectUntouched uses
// the same pair to recognise a piece that was left alone.
bool StartsStanding(Tool tool) { return tool == Tool::Harvest; }

class CountedTileTest : public FieldScene, public ::testing::WithParamInterface<TileCase> {};

// The piece is in neither of the director's arrays and the count goes from 0 to 1, far below 259.
// The looks checked here therefore come from the contact itself, not from a completion.
TEST_P(CountedTileTest, WorksThePieceSpendsTheTileAndCountsIt) {
  const TileCase& c = GetParam();
  director->levelno = c.levelno;
  SceneObject& root = engine.CreateObject("Field");
  SceneObject& piece = MakePiece(root, "Piece", StartsSeeded(c.tool), StartsStanding(c.tool));
  game::FieldTool& tool = AddTool(c.tool);

  TouchTile(tool, piece);

  // Compares shared pointers, so the renderer must hold the very same material object, not an
  // equal copy.
  EXPECT_EQ(SoilOf(piece), c.repainted ? worked_soil : start_soil);
  EXPECT_EQ(IsOn(piece, kSeeded), c.seeded);
  EXPECT_EQ(IsOn(piece, kStanding), c.standing);
  EXPECT_EQ(IsOn(piece, kCut), c.cut);
  EXPECT_TRUE(IsOn(piece, kTile)) << "the tile object stays; only its collider is spent";
  EXPECT_FALSE(TileLive(piece));
  EXPECT_EQ(director->FieldCount, 1);
  EXPECT_FLOAT_EQ(slider->value, 1.0f);
  // The whole list of info lines is compared, so a tile handled twice would fail here as well as
  // on FieldCount.
  EXPECT_EQ(log.Texts(LogLevel::Info), std::vector<std::string>{"PPPP"});
  EXPECT_TRUE(Errors().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Tools, CountedTileTest,
    ::testing::Values(
        TileCase{Tool::Plough, 0, true, false, false, false, "ploughing repaints only"},
        TileCase{Tool::Seed, 2, false, true, false, false, "sowing shows the seeds, keeps the soil"},
        TileCase{Tool::Water, 3, true, false, true, false, "watering turns the seeds into crop"},
        TileCase{Tool::Harvest, 4, true, false, false, true, "first panel: the cut look shows tile by tile"},
        TileCase{Tool::Harvest, 10, true, false, false, false, "second panel: cut look waits for the whole field"}),
    [](const auto& info) {
      // gtest needs a distinct name for each row. The tool alone would give two rows named
      // harvest, so the level is added: harvest_level4 and harvest_level10.
      return std::string(ToolName(info.param.tool)) + "_level" + std::to_string(info.param.levelno);
    });

TEST_F(FieldToolTest, WronglyTaggedColliderChangesNothing) {
  SceneObject& root = engine.CreateObject("Field");
  SceneObject& piece = MakePiece(root, "Piece");
  piece.child(kTile).SetTag("field");  // the tag compare is exact
  // The post has no parent piece. A parentless tile tagged Field logs an error (see
  // TileWithoutPiece), so the empty log below shows that a wrong tag ends the contact before any
  // piece is looked for.
  SceneObject& post = engine.CreateObject("Post");
  post.SetTag("Gate");
  post.AddComponent<platform::BoxCollider>();
  game::FieldTool& tool = AddTool(Tool::Plough);

  TouchTile(tool, piece);
  Touch(tool, post);

  EXPECT_TRUE(log.lines().empty());
  EXPECT_EQ(director->FieldCount, 0);
  EXPECT_FLOAT_EQ(slider->value, 0.0f);
  EXPECT_EQ(SoilOf(piece), start_soil);
  EXPECT_TRUE(TileLive(piece));
}

// Unlike the tests that call Touch, this one moves the tool through the running engine, so
// contacts come from the physics step and depend on the state of the tile's collider.
TEST_F(FieldToolTest, DrivingOverTheSameTileTwiceCountsItOnce) {
  frame_time = 0.02f;  // one physics step a frame
  SceneObject& piece = MakePiece(engine.CreateObject("Field"), "Piece");
  game::FieldTool& tool = AddTool(Tool::Plough);
  platform::Transform& vehicle = tool.transform();
  vehicle.SetPosition({0, 0, -3});
  // Kinematic, so the body follows the Translate calls below instead of being pushed by forces.
  tool.sceneObject().AddComponent<platform::Rigidbody>().SetKinematic(true);

  // Each pass is 60 steps of 0.1, or 6 units: z runs from -3 to 3, then back to -3, which takes
  // the tool right across the piece both times.
  for (float dz : {0.1f, -0.1f}) {  // over the tile, then back over it
    for (int i = 0; i < 60; ++i) {
      vehicle.Translate({0, 0, dz}, platform::Space::World);
      Step();
    }
  }

  EXPECT_EQ(director->FieldCount, 1);
  EXPECT_EQ(log.Texts(LogLevel::Info), std::vector<std::string>{"PPPP"});
  EXPECT_FALSE(TileLive(piece));
}

// ---- the threshold --------------------------------------------------------------

TEST_F(FieldToolTest, The259thTileStartsCompletionAndTheSliderShows287AtOnce) {
  auto pieces = MakeField(false, 2);
  // Two tiles away from the threshold: the first touch gives 258, where nothing may start, and the
  // second gives 259.
  director->FieldCount = 257;
  game::FieldTool& tool = AddTool(Tool::Plough);

  TouchTile(tool, *pieces[0]);
  EXPECT_EQ(director->FieldCount, 258);
  EXPECT_FLOAT_EQ(slider->value, 258.0f);
  // Longer than the two-second wait, so a completion wrongly started at 258 would have made its
  // call by now.
  StepSeconds(3.0);
  EXPECT_EQ(CompletionCalls(), 0) << "258 tiles do not complete the level";

  TouchTile(tool, *pieces[1]);
  EXPECT_EQ(director->FieldCount, 259);
  // Below the threshold the slider equals the count, as with 258 above. At 259 it jumps to 287,
  // the maxValue set in SetUp, instead of showing 259.
  EXPECT_FLOAT_EQ(slider->value, 287.0f) << "set within the contact that counts the 259th tile";
}

// ---- the completion, tool by tool and level by level ----------------------------

enum class Finishes { Field, Field1, Nothing };

// One tool in one level, with the director's array that must change. Nothing means that neither
// array may change, although the completion call is still due.
struct CompletionCase {
  Tool tool;
  int levelno;
  Finishes finishes;
};

// The look the completion gives each piece of the finished array.
struct FinishedLook {
  // The first flag is about the piece's soil; the other four say whether its children 0 to 3 are
  // active, in the order of the Look enum.
  bool repainted, tile, seeded, standing, cut;
};
// Depends on the tool alone: a piece in Field1 must end up looking the same as one in Field.
FinishedLook FinishedLookOf(Tool tool) {
  switch (tool) {
    case Tool::Plough: return {true, false, false, false, false};
    case Tool::Seed: return {false, false, true, false, false};
    case Tool::Water: return {true, false, true, true, false};  // seeds stay shown under the crop
    case Tool::Harvest: return {true, true, false, false, true};  // tiles stay live
  }
  // The four enumerators return above, so this is reached only by a value outside the enum.
  return {};
}

class CompletionTest : public FieldScene, public ::testing::WithParamInterface<CompletionCase> {
 protected:
  void ExpectFinished(const SceneObject& piece, const FinishedLook& look) {
    EXPECT_EQ(SoilOf(piece), look.repainted ? worked_soil : start_soil) << piece.Path();
    EXPECT_EQ(IsOn(piece, kTile), look.tile) << piece.Path();
    EXPECT_EQ(IsOn(piece, kSeeded), look.seeded) << piece.Path();
    EXPECT_EQ(IsOn(piece, kStanding), look.standing) << piece.Path();
    EXPECT_EQ(IsOn(piece, kCut), look.cut) << piece.Path();
  }
  // Untouched is written as a look of its own: original soil, tile object active, the tool's
  // starting looks and no cut look. For watering that is {false, true, true, false, false}.
  void ExpectUntouched(const SceneObject& piece, Tool tool) {
    ExpectFinished(piece, {false, true, StartsSeeded(tool), StartsStanding(tool), false});
  }
};

// Both arrays are filled in every row, so finishing the wrong one, or both, fails just as
// finishing none does.
TEST_P(CompletionTest, FinishesTheLevelsFieldThenCompletesTwoSecondsLater) {
  const CompletionCase& c = GetParam();
  director->levelno = c.levelno;
  auto field = MakeField(false, 3, StartsSeeded(c.tool), StartsStanding(c.tool));
  auto field1 = MakeField(true, 3, StartsSeeded(c.tool), StartsStanding(c.tool));
  // The tile that triggers the completion belongs to neither array. Any change seen in field or
  // field1 must then come from the completion, not from the touch.
  SceneObject& edge = MakePiece(engine.CreateObject("Edge"), "Piece", StartsSeeded(c.tool), StartsStanding(c.tool));
  director->FieldCount = 258;
  game::FieldTool& tool = AddTool(c.tool);

  TouchTile(tool, edge);

  EXPECT_FLOAT_EQ(slider->value, 287.0f);
  const FinishedLook look = FinishedLookOf(c.tool);
  for (SceneObject* piece : field) {
    if (c.finishes == Finishes::Field) ExpectFinished(*piece, look);
    else ExpectUntouched(*piece, c.tool);
  }
  for (SceneObject* piece : field1) {
    if (c.finishes == Finishes::Field1) ExpectFinished(*piece, look);
    else ExpectUntouched(*piece, c.tool);
  }

  // The two steps bracket the wait: no call after 1.95 s, one call by 2.05 s. The margins leave
  // room for whole frames.
  StepSeconds(1.95);
  EXPECT_EQ(CompletionCalls(), 0);
  EXPECT_FALSE(director->IsComp);
  StepSeconds(0.1);
  EXPECT_EQ(CompletionCalls(), 1);
  EXPECT_TRUE(director->IsComp);
  EXPECT_TRUE(director->LevelCompPanal->activeSelf());
  StepSeconds(3.0);
  EXPECT_EQ(CompletionCalls(), 1) << "one completion call per started sequence";
  EXPECT_TRUE(Errors().empty());
}

INSTANTIATE_TEST_SUITE_P(
    ToolsAndLevels, CompletionTest,
    ::testing::Values(
        // Each tool's row: the level indices whose field it finishes.
        CompletionCase{Tool::Plough, 0, Finishes::Field}, CompletionCase{Tool::Plough, 1, Finishes::Field},
        CompletionCase{Tool::Plough, 6, Finishes::Field1}, CompletionCase{Tool::Plough, 7, Finishes::Field1},
        CompletionCase{Tool::Seed, 2, Finishes::Field}, CompletionCase{Tool::Seed, 8, Finishes::Field1},
        CompletionCase{Tool::Water, 3, Finishes::Field}, CompletionCase{Tool::Water, 9, Finishes::Field1},
        CompletionCase{Tool::Harvest, 4, Finishes::Field}, CompletionCase{Tool::Harvest, 10, Finishes::Field1},
        // A tool in a level outside its row still completes; no piece changes.
        CompletionCase{Tool::Plough, 2, Finishes::Nothing}, CompletionCase{Tool::Seed, 9, Finishes::Nothing},
        CompletionCase{Tool::Water, 4, Finishes::Nothing}, CompletionCase{Tool::Harvest, 5, Finishes::Nothing},
        CompletionCase{Tool::Harvest, 16, Finishes::Nothing}),
    [](const auto& info) {
      // A tool and level pair may appear once in the table, because the pair is the test's name.
      return std::string(ToolName(info.param.tool)) + "_level" + std::to_string(info.param.levelno);
    });

// ---- the harvester's live tiles ---------------------------------------------------

TEST_F(FieldToolTest, HarvesterTilesAfterTheThresholdEachStartAnotherCompletion) {
  // Level 4 is in the harvester's row for Field, so the first completion really finishes these
  // pieces, and their tiles must still be live afterwards.
  director->levelno = 4;
  auto field = MakeField(false, 3, false, true);
  director->FieldCount = 258;
  game::FieldTool& tool = AddTool(Tool::Harvest);

  TouchTile(tool, *field[0]);
  ASSERT_TRUE(TileLive(*field[1])) << "the harvest completion leaves the other tiles in play";
  StepSeconds(1.0);
  TouchTile(tool, *field[1]);
  EXPECT_EQ(director->FieldCount, 260);
  EXPECT_FLOAT_EQ(slider->value, 287.0f) << "the new sequence's first step resets the slider at once";

  // Now 2.05 s after the first sequence began but 1.05 s after the second, so one call is due. The
  // next second brings the second sequence to 2.05 s.
  StepSeconds(1.05);
  EXPECT_EQ(CompletionCalls(), 1);
  StepSeconds(1.0);
  EXPECT_EQ(CompletionCalls(), 2) << "each later tile causes its own completion call";
  EXPECT_TRUE(Errors().empty());
}

TEST_F(FieldToolTest, OtherToolsTakeEveryTileOutOfPlayAtCompletion) {
  director->levelno = 0;
  auto field = MakeField(false, 3);
  director->FieldCount = 258;
  game::FieldTool& tool = AddTool(Tool::Plough);

  TouchTile(tool, *field[0]);

  // Checks the tile objects, not their colliders: the touch spent field[0]'s collider, while the
  // completion switches off the tile object of every piece, including those never touched.
  for (SceneObject* piece : field) EXPECT_FALSE(piece->child(kTile).activeInHierarchy()) << piece->Path();
}

TEST_F(FieldToolTest, ThePauseStretchesTheTwoSecondWaitBeforeCompletion) {
  auto field = MakeField(false, 1);
  // SetUp supplies the complete and failed panels; this test also pauses, so it adds the pause
  // panel.
  director->LevelPausePanal = &Panel("LevelPausePanal");
  director->FieldCount = 258;
  game::FieldTool& tool = AddTool(Tool::Plough);
  TouchTile(tool, *field[0]);
  StepSeconds(1.0);
  director->GamePlayUIFunc("Pause");
  Step(1800);  // thirty real seconds, three hundredths of a game second
  EXPECT_FALSE(director->LevelCompPanal->activeSelf());
  EXPECT_EQ(CompletionCalls(), 0);
  director->GamePlayUIFunc("Resume");
  StepSeconds(0.9);  // 1.93 s of the wait gone
  EXPECT_FALSE(director->LevelCompPanal->activeSelf());
  // Brings the wait to about 2.03 s of game time, just past the two seconds.
  StepSeconds(0.1);
  EXPECT_TRUE(director->LevelCompPanal->activeSelf());
  EXPECT_EQ(CompletionCalls(), 1);
}

// CompletionCalls counts stops of the music, whoever asks for them. The failure at 1.0 s makes
// one, and the sequence, which the failure does not cancel, makes the second at about 2 s.
TEST_F(FieldToolTest, CompletionCallComesEvenAfterTheLevelFailed) {
  auto field = MakeField(false, 1);
  director->FieldCount = 258;
  game::FieldTool& tool = AddTool(Tool::Plough);
  TouchTile(tool, *field[0]);
  StepSeconds(1.0);
  director->LevelFailed();  // the countdown ran out during the wait

  StepSeconds(1.05);

  EXPECT_EQ(CompletionCalls(), 2) << "the failure's stop, then the completion's";
  EXPECT_FALSE(director->IsComp) << "the director shows no complete panel after a failure";
  EXPECT_FALSE(director->LevelCompPanal->activeSelf());
}

// ---- faulty scene data ------------------------------------------------------------

struct FaultCase {
  const char* name;
  Tool tool;
  // Builds the faulty piece and returns the tile to touch.
  SceneObject& (*build)(FieldScene& scene, platform::Engine& engine);
};

class FaultyPieceTest : public FieldScene, public ::testing::WithParamInterface<FaultCase> {};

// A fault must be found before anything is changed: the count, slider, soil and collider all keep
// their starting values, and the log holds a single error.
TEST_P(FaultyPieceTest, LogsOneErrorAndCountsNothing) {
  const FaultCase& c = GetParam();
  SceneObject& tile = c.build(*this, engine);
  // Null for the tile at the scene root, hence the check before the soil is compared.
  SceneObject* piece = tile.parent();
  game::FieldTool& tool = AddTool(c.tool);

  Touch(tool, tile);

  EXPECT_EQ(Errors().size(), 1u);
  EXPECT_EQ(director->FieldCount, 0);
  EXPECT_FLOAT_EQ(slider->value, 0.0f);
  // Asks for the base Collider type, so the check also works for the tile that carries a sphere.
  EXPECT_TRUE(tile.GetComponent<platform::Collider>()->enabled()) << "nothing is half done";
  // SoilOf uses the renderer without testing it, so the pieces that lack one have to be skipped
  // here.
  if (piece && piece->GetComponent<platform::MeshRenderer>()) {
    EXPECT_EQ(SoilOf(*piece), start_soil);
  }
}

SceneObject& TileAtSceneRoot(FieldScene&, platform::Engine& engine) {
  SceneObject& tile = engine.CreateObject("Tile");
  // The right tag gets the tile past the tag check, so the fault is met in the work on the piece.
  tile.SetTag("Field");
  tile.AddComponent<platform::BoxCollider>();
  return tile;
}

// A piece holding only its tile: watering switches children 1 and 2.
SceneObject& PieceWithoutLooks(FieldScene& scene, platform::Engine& engine) {
  SceneObject& piece = engine.CreateObject("Piece");
  // The renderer is present so that the looks are the one thing missing. Watering also repaints,
  // so unchanged soil shows that the missing children stopped it before the repaint.
  piece.AddComponent<platform::MeshRenderer>().material = scene.start_soil;
  SceneObject& tile = engine.CreateChild(piece, "Tile");
  tile.SetTag("Field");
  tile.AddComponent<platform::BoxCollider>();
  return tile;
}

SceneObject& PieceWithoutRenderer(FieldScene&, platform::Engine& engine) {
  SceneObject& piece = engine.CreateObject("Piece");
  SceneObject& tile = engine.CreateChild(piece, "Tile");
  tile.SetTag("Field");
  tile.AddComponent<platform::BoxCollider>();
  // Created after the tile, these become children 1, 2 and 3, as the Look enum expects, leaving
  // the renderer as the only missing part.
  for (const char* look : {"Seeded", "Standing", "Cut"}) engine.CreateChild(piece, look);
  return tile;
}

// A tile whose collider is not the box the tools spend.
SceneObject& TileWithSphereCollider(FieldScene& scene, platform::Engine& engine) {
  SceneObject& piece = engine.CreateObject("Piece");
  piece.AddComponent<platform::MeshRenderer>().material = scene.start_soil;
  SceneObject& tile = engine.CreateChild(piece, "Tile");
  tile.SetTag("Field");
  tile.AddComponent<platform::SphereCollider>();
  for (const char* look : {"Seeded", "Standing", "Cut"}) engine.CreateChild(piece, look);
  return tile;
}

// Each fault is paired with a tool that needs the missing part: ploughing repaints, so it needs
// the renderer, while watering needs the looks.
INSTANTIATE_TEST_SUITE_P(
    Faults, FaultyPieceTest,
    ::testing::Values(FaultCase{"TileWithoutPiece", Tool::Seed, TileAtSceneRoot},
                      FaultCase{"PieceWithoutLooks", Tool::Water, PieceWithoutLooks},
                      FaultCase{"PieceWithoutRenderer", Tool::Plough, PieceWithoutRenderer},
                      FaultCase{"TileWithSphereCollider", Tool::Plough, TileWithSphereCollider}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FieldToolTest, MissingPieceInTheFinishedFieldEndsTheCompletionWithOneError) {
  director->levelno = 0;
  auto field = MakeField(false, 2);
  // The array is now piece 0, an empty reference, piece 1. The gap sits in the middle to show how
  // far the completion gets before it stops.
  director->Field.insert(director->Field.begin() + 1, platform::Ref<SceneObject>());
  director->FieldCount = 258;
  game::FieldTool& tool = AddTool(Tool::Plough);

  TouchTile(tool, *field[0]);
  StepSeconds(3.0);

  EXPECT_EQ(Errors().size(), 1u);
  // The error ends the whole sequence, so the call due after two seconds is never made, even
  // though the count reached 259.
  EXPECT_EQ(CompletionCalls(), 0);
  EXPECT_FALSE(IsOn(*field[0], kTile)) << "pieces before the gap were finished";
  // field[1] now sits at index 2 of the director's array, behind the gap, so the completion never
  // got to it.
  EXPECT_TRUE(IsOn(*field[1], kTile));
}

}  // namespace
}  // namespace fieldtest
