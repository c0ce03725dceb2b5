#include "game/fieldwork/field_tool.h"

#include <string>

#include "game/level/game_manager.h"
#include "platform/ui/ui.h"

namespace game {

using platform::Collider;
using platform::SceneDataError;
using platform::SceneObject;

namespace {

bool AppliesAt(const PieceChange& change, int levelno) {
  return change.only_at_level < 0 || change.only_at_level == levelno;
}

// A piece that lacks a look the tool switches, or the soil it repaints, is a
// fault of the scene; it is found before anything changes, so a faulty piece
// is left as it was rather than half worked.
void CheckPiece(const SceneObject& piece, std::span<const PieceChange> changes, int levelno) {
  for (const PieceChange& change : changes) {
    if (!AppliesAt(change, levelno)) continue;
    if (change.kind == PieceChange::Kind::Material) {
      if (!piece.GetComponent<platform::MeshRenderer>()) {
        throw SceneDataError("field piece \"" + piece.Path() + "\" has no MeshRenderer for its soil");
      }
    } else if (change.child >= static_cast<int>(piece.children().size())) {
      throw SceneDataError("field piece \"" + piece.Path() + "\" has " + std::to_string(piece.children().size()) +
                           " children; the tool switches child " + std::to_string(change.child));
    }
  }
}

SceneObject& PieceOf(const SceneObject& tile) {
  if (!tile.parent()) throw SceneDataError("field tile \"" + tile.Path() + "\" has no field piece as its parent");
  return *tile.parent();
}

}  // namespace

void FieldTool::OnTriggerEnter(Collider& other) {
  SceneObject& tile = other.sceneObject();
  if (!tile.CompareTag("Field")) return;
  platform::Log::Info("PPPP");
  SceneObject& piece = PieceOf(tile);
  GameManager& director = *GameManager::instance;
  platform::Slider& slider = *director.FieldSlider;
  auto* tile_collider = tile.GetComponent<platform::BoxCollider>();
  if (!tile_collider) throw SceneDataError("field tile \"" + tile.Path() + "\" has no BoxCollider");

  Apply(piece, rules_.on_counted_tile, director.levelno);
  // A spent tile raises no further contacts, so it is counted once.
  tile_collider->SetEnabled(false);
  ++director.FieldCount;
  slider.value = static_cast<float>(director.FieldCount);
  // No record of an earlier start is kept: with the harvester's tiles still
  // live, every tile past the threshold starts another completion.
  if (director.FieldCount >= kCompletionCount) StartSequence(CompFeiled());
}

platform::Sequence FieldTool::CompFeiled() {
  GameManager& director = *GameManager::instance;
  director.FieldSlider->value = kFinishedSliderValue;
  const PieceArray finished = FinishedPieces(director);
  if (finished.pieces) {
    for (size_t i = 0; i < finished.pieces->size(); ++i) {
      const auto& piece = (*finished.pieces)[i];
      if (!piece) {
        throw SceneDataError(std::string("GameManager.") + finished.name + "[" + std::to_string(i) +
                             "] names no field piece");
      }
      Apply(*piece, rules_.finished_look, director.levelno);
    }
  }
  co_await platform::Wait(kCompletionWaitSeconds);
  // The director may have been replaced while this waited; the one of now completes.
  GameManager::instance->LevelComplete();
}

FieldTool::PieceArray FieldTool::FinishedPieces(GameManager& director) const {
  for (const FinishedField& row : rules_.finishes) {
    if (row.levelno != director.levelno) continue;
    if (row.array == FinishedField::Array::Field) return {&director.Field, "Field"};
    return {&director.Field1, "Field1"};
  }
  return {};
}

void FieldTool::Apply(SceneObject& piece, std::span<const PieceChange> changes, int levelno) const {
  CheckPiece(piece, changes, levelno);
  for (const PieceChange& change : changes) {
    if (!AppliesAt(change, levelno)) continue;
    switch (change.kind) {
      case PieceChange::Kind::Material:
        piece.GetComponent<platform::MeshRenderer>()->material = M1;
        break;
      case PieceChange::Kind::ChildOn:
        piece.child(change.child).SetActive(true);
        break;
      case PieceChange::Kind::ChildOff:
        piece.child(change.child).SetActive(false);
        break;
    }
  }
}

}  // namespace game
