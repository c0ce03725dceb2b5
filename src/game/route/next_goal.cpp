#include "game/route/next_goal.h"

#include <limits>
#include <string_view>
#include <vector>

#include "game/level/game_manager.h"
#include "game/route/my_path_manager.h"
#include "game/shared/level_rules.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"

namespace game {

namespace {

using platform::SceneObject;

bool Showing(const platform::Ref<SceneObject>& object) {
  const SceneObject* o = object.TryGet();
  return o && o->activeInHierarchy();
}

// The vehicle the level drives, once the level setup has chosen it.
const SceneObject* LevelVehicle(const GameManager& director) {
  if (director.vheno < 0 || static_cast<size_t>(director.vheno) >= director.Vehicale.size()) return nullptr;
  return director.Vehicale[static_cast<size_t>(director.vheno)].TryGet();
}

// The field gate's checkpoint ends the route's use: passing it hides its
// banner and takes its trigger away, and the route stays on it.
bool PassedFieldGate(const SceneObject& checkpoint) {
  if (!checkpoint.CompareTag("Check1")) return false;
  const auto* trigger = checkpoint.GetComponent<platform::CapsuleCollider>();
  return trigger && !trigger->enabled();
}

// A tile the tool can still count: switched on, its collider not spent.
bool LiveTile(const SceneObject& piece) {
  if (piece.transform().childCount() == 0) return false;
  const SceneObject& tile = piece.transform().child(0).sceneObject();
  if (!tile.activeInHierarchy()) return false;
  const auto* trigger = tile.GetComponent<platform::BoxCollider>();
  return trigger && trigger->enabled();
}

// The field still to be worked: its live tile nearest `from`, and the
// extent of all its pieces. None once no tile is left.
NextGoal FieldGoal(const std::vector<platform::Ref<SceneObject>>& pieces, const glm::vec3& from) {
  NextGoal goal;
  glm::vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
  float nearest = std::numeric_limits<float>::max();
  for (const auto& ref : pieces) {
    const SceneObject* piece = ref.TryGet();
    if (!piece) continue;
    const glm::vec3 at = piece->transform().position();
    glm::vec2 half(0.0f);
    if (const auto* look = piece->GetComponent<platform::MeshRenderer>())
      half = 0.5f * glm::vec2(look->size.x, look->size.z);
    lo = glm::min(lo, glm::vec2(at.x, at.z) - half);
    hi = glm::max(hi, glm::vec2(at.x, at.z) + half);
    if (!LiveTile(*piece)) continue;
    const glm::vec2 apart(at.x - from.x, at.z - from.z);
    const float distance = glm::dot(apart, apart);
    if (distance < nearest) {
      nearest = distance;
      goal.position = piece->transform().child(0).position();
    }
  }
  if (nearest == std::numeric_limits<float>::max()) return {};
  goal.kind = GoalKind::Field;
  goal.field_lo = lo;
  goal.field_hi = hi;
  return goal;
}

bool WorksField(const GameManager& director) {
  const int level = director.levelno;
  return level >= 0 && level < kLevelCount && RulesOf(level).kind == LevelKind::FieldWork;
}

// The field the level's rules name (a gate to a field is passed only in a level that works one).
const std::vector<platform::Ref<SceneObject>>& LevelField(const GameManager& director) {
  const int level = director.levelno;
  const bool second = level >= 0 && level < kLevelCount && RulesOf(level).field == FieldArray::Field1;
  return second ? director.Field1 : director.Field;
}

GoalKind KindOfCheckPoint(const SceneObject& checkpoint) {
  if (checkpoint.CompareTag("PickTractor")) return GoalKind::Vehicle;
  if (checkpoint.CompareTag("MainPickUp")) return GoalKind::PickUp;
  if (checkpoint.CompareTag("Finish")) return GoalKind::Finish;
  return GoalKind::CheckPoint;
}

}  // namespace

const char* GoalKindName(GoalKind kind) {
  switch (kind) {
    case GoalKind::Vehicle: return "vehicle";
    case GoalKind::PickUp: return "pick-up";
    case GoalKind::CheckPoint: return "checkpoint";
    case GoalKind::Field: return "field";
    case GoalKind::Finish: return "finish";
    case GoalKind::None: break;
  }
  return "none";
}

NextGoal FindNextGoal() {
  const GameManager* director = GameManager::instance.TryGet();
  const MyPathManager* route = MyPathManager::_instance.TryGet();
  if (!director || !route) return {};
  if (Showing(director->LevelCompPanal) || Showing(director->LevelFailedPanal)) return {};
  const platform::Transform* target = route->Target.TryGet();
  if (!target) return {};
  const SceneObject& checkpoint = target->sceneObject();
  const SceneObject* vehicle = LevelVehicle(*director);
  // A player who drove onto the field before passing its gate works it all
  // the same (the tool counts wherever the field is driven over): from the
  // first tile counted the goal is the field, not a checkpoint left behind.
  if (PassedFieldGate(checkpoint) || (WorksField(*director) && director->FieldCount > 0)) {
    if (!vehicle) return {};
    return FieldGoal(LevelField(*director), vehicle->transform().position());
  }
  NextGoal goal;
  goal.kind = KindOfCheckPoint(checkpoint);
  // The walk's goal is the vehicle itself, where its trigger stands.
  goal.position = goal.kind == GoalKind::Vehicle && vehicle ? vehicle->transform().position() : target->position();
  return goal;
}

std::vector<glm::vec3> RouteBeyondGoal(size_t at_most) {
  std::vector<glm::vec3> beyond;
  const MyPathManager* route = MyPathManager::_instance.TryGet();
  if (!route || FindNextGoal().kind == GoalKind::None) return beyond;
  const platform::Transform* target = route->Target.TryGet();
  for (size_t i = static_cast<size_t>(route->count) + 1; i < route->CkManagerChilds.size(); ++i) {
    if (beyond.size() >= at_most || !target || !target->sceneObject().CompareTag("Check")) break;
    target = route->CkManagerChilds[i].TryGet();
    if (target) beyond.push_back(target->position());
  }
  return beyond;
}

std::vector<glm::vec3> TilesLeftToWork() {
  std::vector<glm::vec3> left;
  if (!FieldToWork()) return left;
  for (const auto& ref : LevelField(*GameManager::instance)) {
    const SceneObject* piece = ref.TryGet();
    if (piece && LiveTile(*piece)) left.push_back(piece->transform().child(0).position());
  }
  return left;
}

std::optional<FieldExtent> FieldToWork() {
  const GameManager* director = GameManager::instance.TryGet();
  const MyPathManager* route = MyPathManager::_instance.TryGet();
  if (!director || !route || !WorksField(*director)) return std::nullopt;
  if (Showing(director->LevelCompPanal) || Showing(director->LevelFailedPanal)) return std::nullopt;
  const NextGoal field = FieldGoal(LevelField(*director), glm::vec3(0.0f));
  if (field.kind != GoalKind::Field) return std::nullopt;
  return FieldExtent{field.field_lo, field.field_hi};
}

}  // namespace game
