/*
 * Turns a running game into one LevelResult per play by looking at the engine after a frame.
 * AfterFrame drives it: outside the gameplay scene it closes a play that was left and follows the
 * menu; inside it, FollowPlay opens a new entry when the scene is entered or loaded again. The
 * per-frame notes write to results_.back(), so Begin must have pushed an entry before they run.
 * NoteOutcome has End close the entry, and the notes then stop until the next Begin. Finish
 * belongs after the last frame, to close a play that still has no outcome.
 */
#include "app/tools/level_watch.h"

#include <algorithm>
#include <cstdio>

#include "app/tools/state_hash.h"
#include "game/level/game_manager.h"
#include "game/menu/main_menu_manager.h"
#include "game/route/my_path_manager.h"
#include "game/route/vehicle_recovery.h"
#include "platform/audio/audio.h"
#include "platform/engine.h"
#include "platform/physics/physics.h"
#include "platform/store/key_value_store.h"

namespace farmapp {

namespace {

constexpr int64_t kPathEveryFrames = 10;

// An empty reference counts as not showing, so callers can pass a field without testing it first.
bool Showing(const platform::Ref<platform::SceneObject>& object) { return object && object->activeInHierarchy(); }

}  // namespace

const char* OutcomeName(LevelOutcome outcome) {
  switch (outcome) {
    case LevelOutcome::Complete: return "complete";
    case LevelOutcome::Failed: return "failed";
    case LevelOutcome::None: break;
  }
  return "none";
}

LevelWatch::LevelWatch(std::function<void(const std::string&)> print, std::string map_path)
    : print_(std::move(print)), map_path_(std::move(map_path)) {}

void LevelWatch::Begin(platform::Engine& engine) {
  in_level_ = true;
  outcome_showing_ = false;
  LevelResult result;
  result.level = game::MainMenuManager::Level_num;
  results_.push_back(std::move(result));
  // AfterFrame sees the first frame once it is over, so its delta is taken off again to count it:
  // an outcome on that very frame at 1/30 s gives about 0.03 s, not 0.
  start_time_ = engine.time().time - engine.time().deltaTime;
  start_frame_ = engine.time().frameCount;
  map_.Clear();
  checkpoints_.clear();
  lowest_seen_ = false;
}

void LevelWatch::End(platform::Engine& engine, LevelOutcome outcome) {
  LevelResult& result = results_.back();
  result.outcome = outcome;
  result.game_seconds = engine.time().time - start_time_;
  // Both end frames count: a play from frame 100 to frame 130 has 31 frames.
  result.frames = engine.time().frameCount - start_frame_ + 1;
  // Read before the hash, which takes the keys in; without a store the map stays empty.
  if (auto* store = engine.TryService<platform::KeyValueStore>()) result.keys = store->All();
  result.state_hash = GameStateHash(engine, result.keys);
  char line[160];
  std::snprintf(line, sizeof line, "level %d: %s after %.2f s of game time (%lld frames)", result.level,
                OutcomeName(outcome), result.game_seconds, static_cast<long long>(result.frames));
  print_(line);
  // A play left for another scene gets no map, because SampleScene is no longer the active scene
  // by then. A later successful write does not clear map_error_.
  if (!map_path_.empty() && engine.ActiveScene().name() == "SampleScene") {
    std::string error;
    if (!map_.Write(engine, checkpoints_, map_path_, &error)) map_error_ = error;
  }
}

void LevelWatch::AfterFrame(platform::Engine& engine) {
  const std::string& scene = engine.ActiveScene().name();
  auto& gm_ref = game::GameManager::instance;
  const bool gameplay = scene == "SampleScene" && gm_ref;
  if (in_level_ && !gameplay) {
    // With an outcome showing, NoteOutcome has already had End close this entry.
    if (!outcome_showing_) End(engine, LevelOutcome::None);
    in_level_ = false;
  }
  if (!gameplay) {
    WatchMenu(scene);
    return;
  }
  FollowPlay(engine);
  game::GameManager& gm = *gm_ref;
  // Tried again on later frames while the list is empty, then kept until Begin clears it for the
  // next play.
  if (checkpoints_.empty() && game::MyPathManager::_instance) {
    for (const auto& t : game::MyPathManager::_instance->CkManagerChilds)
      if (t) checkpoints_.push_back(t->position());
  }
  // FollowPlay runs above this return, so a restart from the outcome panel is still noticed.
  if (outcome_showing_) return;
  NoteFrameHash(engine);
  AddPathPoint(engine, gm);
  NoteCollisionReaction(engine, gm);
  NoteHeldVehicle(engine, gm);
  NoteWhereTheyAre(results_.back());
  // Last, so the frame that shows the panel still adds its path point, held time and positions
  // before End writes the map.
  NoteOutcome(engine, gm);
}

void LevelWatch::WatchMenu(const std::string& scene) {
  if (outcomes_ == 0 || scene != "MainMenu") return;
  menu_after_outcome_ = true;
  // The scene is loaded at the end of a frame; its first frame (where the menu reads the return flags) is the next.
  if (!menu_screen_noted_ && game::MainMenuManager::_instance && ++menu_frames_ >= 2) NoteMenuScreen();
}

// A play is the scene load that began it: "Restart" loads the scene again,
// and the new play is a new entry even where its objects take the old
// ones' places in memory.
void LevelWatch::FollowPlay(platform::Engine& engine) {
  const int load = engine.scene_loads();
  if (in_level_ && load != play_scene_load_) {
    // Must come before Begin, which pushes a new entry and resets the start time and frame that
    // End measures from.
    if (!outcome_showing_) End(engine, LevelOutcome::None);
    in_level_ = false;
  }
  if (!in_level_) {
    play_scene_load_ = load;
    Begin(engine);
  }
}

void LevelWatch::AddPathPoint(const platform::Engine& engine, const game::GameManager& gm) {
  // Counted from the play's first frame, so points fall on offsets 0, 10, 20 and so on.
  if (map_path_.empty() || (engine.time().frameCount - start_frame_) % kPathEveryFrames != 0) return;
  if (Showing(gm.Player)) {
    map_.AddPathPoint(gm.Player->transform().position(), false);
  } else if (gm.vheno >= 0 && static_cast<size_t>(gm.vheno) < gm.Vehicale.size() && Showing(gm.Vehicale[gm.vheno])) {
    map_.AddPathPoint(gm.Vehicale[gm.vheno]->transform().position(), true);
  }
}

void LevelWatch::NoteCollisionReaction(const platform::Engine& engine, const game::GameManager& gm) {
  LevelResult& result = results_.back();
  const platform::SceneObject* reaction = nullptr;
  for (const auto& panel : gm.PessMode)
    if (!reaction && Showing(panel)) reaction = &*panel;
  // Counts the change from hidden to shown: a panel up for 40 frames adds 1, and one panel
  // replacing another without a gap adds nothing.
  if (reaction && !reaction_showing_) {
    ++result.collision_reactions;
    // Which one is shown is the game's random draw: the log says which, so
    // two runs of one seed can be seen to agree and two seeds to differ.
    std::string line =
        "level " + std::to_string(result.level) + ": collision reaction \"" + reaction->name() + "\" shown";
    // The voice's remark is drawn in the same frame: the last clip played.
    if (const auto* sound = engine.TryService<platform::AudioBackend>()) {
      const auto& events = sound->events();
      for (auto it = events.rbegin(); it != events.rend(); ++it) {
        if (it->kind != platform::AudioEvent::Kind::Play) continue;
        if (!it->clip.empty()) line += ", remark \"" + it->clip + "\"";
        // Stops at the latest Play even when its clip has no name, so an older sound is not
        // reported as the remark.
        break;
      }
    }
    print_(line);
  }
  reaction_showing_ = reaction != nullptr;
}

void LevelWatch::NoteHeldVehicle(const platform::Engine& engine, const game::GameManager& gm) {
  if (gm.vheno < 0 || static_cast<size_t>(gm.vheno) >= gm.Vehicale.size() || !Showing(gm.Vehicale[gm.vheno]) ||
      Showing(gm.Player)) {
    return;
  }
  const auto* body = gm.Vehicale[gm.vheno]->GetComponent<platform::Rigidbody>();
  // Adds up frame by frame: 30 held frames of 1/30 s make 1 s. A body with just some of its axes
  // frozen does not count as held.
  if (body && (body->isKinematic() || body->constraints() == platform::RigidbodyConstraints::FreezeAll))
    results_.back().held_seconds += engine.time().deltaTime;
}

void LevelWatch::NoteOutcome(platform::Engine& engine, const game::GameManager& gm) {
  const bool complete = Showing(gm.LevelCompPanal);
  const bool failed = Showing(gm.LevelFailedPanal);
  if (!complete && !failed) return;
  // Stays set even if the panel hides again, so a play adds at most one outcome.
  outcome_showing_ = true;
  menu_after_outcome_ = false;
  // Rearms WatchMenu, which notes the menu screen once per outcome.
  menu_screen_noted_ = false;
  menu_frames_ = 0;
  ++outcomes_;
  // Complete wins when both panels show.
  End(engine, complete ? LevelOutcome::Complete : LevelOutcome::Failed);
}

// Each frame up to the outcome, so the last note is where they stood at the
// level's end; the character's place stays where it climbed into the vehicle.
void LevelWatch::NoteWhereTheyAre(LevelResult& result) {
  // Relies on AfterFrame having found the instance set.
  const game::GameManager& gm = *game::GameManager::instance;
  auto note = [&](const platform::SceneObject& object, glm::vec3& end) {
    end = object.transform().position();
    if (!object.activeInHierarchy()) return;
    // The first height is taken as it is: compared with the default 0, a play that stayed above
    // 0.8 would wrongly report 0.
    result.lowest_y = lowest_seen_ ? std::min(result.lowest_y, end.y) : end.y;
    lowest_seen_ = true;
  };
  if (const platform::SceneObject* player = gm.Player.TryGet()) note(*player, result.player_end);
  if (gm.vheno >= 0 && static_cast<size_t>(gm.vheno) < gm.Vehicale.size()) {
    if (const platform::SceneObject* vehicle = gm.Vehicale[static_cast<size_t>(gm.vheno)].TryGet())
      note(*vehicle, result.vehicle_end);
  }
  // Copies the running count instead of adding to it, so repeating this every frame does not count
  // a recovery twice.
  if (const game::VehicleRecovery* net = game::VehicleRecovery::instance.TryGet()) result.recoveries = net->recoveries;
}

void LevelWatch::NoteFrameHash(platform::Engine& engine) {
  const int64_t frame = engine.time().frameCount - start_frame_ + 1;
  // The test for 0 comes first because it guards the remainder. With hash_every_ at 100, hashes
  // are kept for frames 100, 200 and so on.
  if (hash_every_ > 0 && frame % hash_every_ == 0)
    results_.back().frame_hashes.push_back({frame, GameStateHash(engine)});
}

// After the menu's first frame, where it has read the return flags.
void LevelWatch::NoteMenuScreen() {
  const game::MainMenuManager& menu = *game::MainMenuManager::_instance;
  menu_screen_noted_ = true;
  // Still the finished play's entry, since a new one is pushed only when gameplay begins again.
  // The first panel showing in the order below wins; with none, the text stays empty.
  std::string& screen = results_.back().menu_after;
  if (Showing(menu.LevelPanel1)) screen = "LevelPanel1";
  else if (Showing(menu.LevelPanel2)) screen = "LevelPanel2";
  else if (Showing(menu.ModeSelection)) screen = "ModeSelection";
  else if (Showing(menu.MainCanvas)) screen = "MainCanvas";
}

void LevelWatch::Finish(platform::Engine& engine) {
  if (in_level_ && !outcome_showing_) End(engine, LevelOutcome::None);
  // Makes a second call do nothing.
  in_level_ = false;
}

}  // namespace farmapp
