#pragma once
// The shared working of the four field tools (front plough, seed plough,
// water sprayer, harvester). Each tool turns the field piece under a touched
// tile to its next look, spends the tile and counts it; the 259th counted tile
// starts the completion, which finishes the level's field, waits 2 seconds and
// completes the level. The tools differ only by their FieldToolRules.

#include <memory>
#include <span>
#include <vector>

#include "platform/engine.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"

namespace game {

class GameManager;

// One change to a field piece: its soil material, or one of its looks
// (child 1 seeded, 2 standing crop, 3 harvested; child 0 is the tile).
struct PieceChange {
  enum class Kind { Material, ChildOn, ChildOff };
  Kind kind;
  int child = -1;
  // The change is made only at this level index; -1: at every level.
  int only_at_level = -1;

  static constexpr PieceChange Material() { return {Kind::Material}; }
  static constexpr PieceChange On(int child, int only_at_level = -1) { return {Kind::ChildOn, child, only_at_level}; }
  static constexpr PieceChange Off(int child) { return {Kind::ChildOff, child}; }
};

// At level index `levelno`, the completion finishes the director's `Field`
// array (levels 0 to 4) or its `Field1` array (levels 6 to 10).
struct FinishedField {
  enum class Array { Field, Field1 };
  int levelno;
  Array array;
};

// What sets one tool apart from the others, in the order the changes are made.
struct FieldToolRules {
  std::span<const PieceChange> on_counted_tile;
  std::span<const FinishedField> finishes;
  std::span<const PieceChange> finished_look;
};

class FieldTool : public platform::Component {
 public:
  // The count that starts completion, the slider value it shows, and the
  // wait before the level completes.
  static constexpr int kCompletionCount = 259;
  static constexpr float kFinishedSliderValue = 287.0f;
  static constexpr float kCompletionWaitSeconds = 2.0f;

  // The look a worked piece takes (unused by tools whose rules only switch
  // children; those do not offer it to the scene).
  std::shared_ptr<platform::Material> M1;

  void OnTriggerEnter(platform::Collider& other) override;

 protected:
  explicit FieldTool(const FieldToolRules& rules) : rules_(rules) {}

  template <class Tool>
  static void DescribeMaterial(platform::Fields<Tool>& f) {
    f.field("M1", static_cast<std::shared_ptr<platform::Material> Tool::*>(&FieldTool::M1));
  }

 private:
  // The completion sequence: one completion call per start. The harvester
  // leaves tiles live, so it may have several running at once.
  platform::Sequence CompFeiled();

  // The director's array that the completion finishes at its level, if any.
  struct PieceArray {
    const std::vector<platform::Ref<platform::SceneObject>>* pieces = nullptr;
    const char* name = "";
  };
  PieceArray FinishedPieces(GameManager& director) const;
  void Apply(platform::SceneObject& piece, std::span<const PieceChange> changes, int levelno) const;

  const FieldToolRules& rules_;
};

}  // namespace game
