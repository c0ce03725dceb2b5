/*
 * Works out, without running the game, whether each level can be played to its end with what the
 * gameplay scene gives it. The scenes are built into scratch engines and only looked at: one pass
 * compares the level buttons of every listed scene with the level they stand for, and a second
 * walks the gameplay scene's managers once per level against that level's rules. What is found
 * gathers in one report, where a level's faults make it impossible and its level faults only mar
 * it. The land's edge search runs last, since it adds to summaries that must already exist.
 * Printing reads the finished report and hands back the number of impossible levels.
 */
#include "app/tools/level_report.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <functional>
#include <optional>

#include "app/tools/land_edge.h"
#include "game/fieldwork/crop.h"
#include "game/fieldwork/field_tools.h"
#include "game/level/game_manager.h"
#include "game/menu/level_unlock.h"
#include "game/menu/main_menu_manager.h"
#include "game/route/check_point.h"
#include "game/route/my_path_manager.h"
#include "game/route/police_way_point_script.h"
#include "game/shared/level_rules.h"
#include "game/traffic/bus_control_script.h"
#include "platform/engine.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "platform/scene/scene_file_error.h"
#include "platform/scene/scene_files.h"
#include "platform/ui/button.h"

namespace farmapp {

namespace {

using platform::SceneObject;
using ObjectRef = platform::Ref<SceneObject>;

using game::kLevelCount;
using game::LevelRules;
using game::Tool;
// Taken from the tool itself, so the tile count asked for here moves with the count the game
// completes at.
constexpr int kTilesToComplete = game::FieldTool::kCompletionCount;

// The report names the objects the scene gives for what each level's rules
// (game/shared/level_rules.h) ask of it.
const char* LoadName(game::LoadSlot slot) { return game::LoadSlotName(slot); }

// Scene data is looked at exactly as built; an unset reference reads as absent.
SceneObject* Get(const ObjectRef& ref) { return ref.TryGet(); }

// A negative index, one past the end and an unset reference all give null, so callers need one
// test for "the scene does not have it".
SceneObject* Element(const std::vector<ObjectRef>& list, int index) {
  if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
  return Get(list[static_cast<size_t>(index)]);
}

// A slot that exists but holds no material counts as missing, the same as a list that is too
// short.
bool HasMaterial(const std::vector<std::shared_ptr<platform::Material>>& list, int index) {
  return index >= 0 && index < static_cast<int>(list.size()) && list[static_cast<size_t>(index)] != nullptr;
}

// Depth-first, inactive objects included: the level roots are inactive until chosen.
SceneObject* FindTagged(SceneObject& root, const std::string& tag) {
  // The root itself can be the match, and a parent is found before its children, so with several
  // matches the first in scene order wins.
  if (root.CompareTag(tag)) return &root;
  for (const auto& child : root.children()) {
    if (SceneObject* found = FindTagged(*child, tag)) return found;
  }
  return nullptr;
}

// Unlike FindTagged, this goes on below a match, so a tagged object nested in another tagged one
// is visited as well.
void ForEachTagged(SceneObject& root, const std::string& tag, const std::function<void(SceneObject&)>& visit) {
  if (root.CompareTag(tag)) visit(root);
  for (const auto& child : root.children()) ForEachTagged(*child, tag, visit);
}

// Null when there are too few children, which lets the checks below step down by fixed child
// positions without counting first.
SceneObject* ChildAt(SceneObject& object, size_t index) {
  return index < object.children().size() ? object.children()[index].get() : nullptr;
}

// Searches the whole subtree, since a crop may hang at any depth below a piece; the first one
// found settles it.
bool CarriesACrop(const SceneObject& object) {
  if (object.GetComponent<game::Crop>()) return true;
  for (const auto& child : object.children()) {
    if (CarriesACrop(*child)) return true;
  }
  return false;
}

// A crop is removed once cut; on a piece it would take one of the looks the
// tools switch with it (or move the later ones down), so the harvest would
// fault on every tile cut after its crop.
void CheckNoCropsOnPieces(const std::vector<ObjectRef>& pieces, std::vector<std::string>& faults,
                          const std::string& array_name) {
  // Counts pieces, not crops: a piece with three crops adds one, and the array gets a single fault
  // line however many pieces are affected.
  int with_crops = 0;
  for (const ObjectRef& ref : pieces) {
    if (SceneObject* piece = Get(ref); piece && CarriesACrop(*piece)) ++with_crops;
  }
  if (with_crops > 0) {
    faults.push_back(std::to_string(with_crops) + " pieces of " + array_name +
                     " carry a Crop; cutting it takes away a look the harvester switches");
  }
}

// Counts the pieces a tool can work. An unset entry is skipped silently; a piece without a
// renderer or with too few children goes into one shared fault and is no tile; a piece whose child
// 0 is not a "Field" with a box collider is simply not counted. With 10 entries, 1 unset, 2 short
// and 1 untagged, the result is 6 and the fault speaks of 2 pieces.
int CountTiles(const std::vector<ObjectRef>& pieces, int children_needed, std::vector<std::string>& faults,
               const std::string& array_name) {
  int tiles = 0;
  int short_pieces = 0;
  for (const ObjectRef& ref : pieces) {
    SceneObject* piece = Get(ref);
    if (!piece) continue;
    if (!piece->GetComponent<platform::MeshRenderer>() ||
        static_cast<int>(piece->children().size()) < children_needed) {
      ++short_pieces;
      continue;
    }
    SceneObject* tile = ChildAt(*piece, 0);
    if (tile && tile->CompareTag("Field") && tile->GetComponent<platform::BoxCollider>()) ++tiles;
  }
  if (short_pieces > 0) {
    faults.push_back(std::to_string(short_pieces) + " pieces of " + array_name +
                     " lack the soil renderer or the looks the tool switches");
  }
  return tiles;
}

// Holds the two managers by reference, so the engine they were built in must outlive it. The
// private methods work on the level that Inspect has set up and have no meaning outside that call.
class LevelInspector {
 public:
  LevelInspector(game::GameManager& director, game::MyPathManager& routes) : gm_(director), routes_(routes) {}

  // Faults are collected rather than ending the inspection, so one run lists everything wrong with
  // a level. Only checks that depend on a missing object are left out.
  LevelSummary Inspect(int level) {
    LevelSummary s;
    s.level = level;
    // Both pointers are set before the first check, because every helper reads the rules or adds
    // faults through them.
    rules_ = &game::RulesOf(level);
    faults_ = &s.faults;
    SceneObject* root = Element(gm_.Levels, level);
    if (!root) Fault("GameManager.Levels has no content root for it");
    // Without its text the instruction panel shows nothing (and its voice
    // is not started), but "Skip" still starts the level: a fault, not impossible.
    if (level >= static_cast<int>(gm_.Instruc.size())) {
      s.level_faults.push_back("no instruction text");
    } else if (gm_.Instruc[static_cast<size_t>(level)].empty()) {
      s.level_faults.push_back("its instruction text is empty");
    }
    // Asked of each level that names a field, even one that does not work it.
    if (rules_->field != game::FieldArray::None && !HasMaterial(gm_.Tex, level)) {
      Fault("GameManager.Tex has no field look for it");
    }

    // The order matters: the route's tags must be read before the content and pick-up checks,
    // which ask RouteHas, and the vehicle before the pick-up and field checks, which look at what
    // it carries.
    ReadRoute(level, s);
    SceneObject* vehicle = ReadVehicle(s);
    if (root) CheckLevelRoot(*root, s);
    ReadPickUp(vehicle, s);
    ReadField(level, vehicle, s);
    return s;
  }

 private:
  // Whatever is reported here makes the level impossible. Milder faults are pushed to level_faults
  // directly instead.
  void Fault(std::string text) { faults_->push_back(std::move(text)); }

  // Sees only what ReadRoute has stored. With a missing route the list is empty, so checks for a
  // "Finish" or "MainPickUp" can report those as missing too.
  bool RouteHas(const LevelSummary& s, const std::string& tag) const {
    return std::find(s.route_tags.begin(), s.route_tags.end(), tag) != s.route_tags.end();
  }

  void ReadRoute(int level, LevelSummary& s) {
    platform::Transform* route = nullptr;
    if (level < static_cast<int>(routes_.CheckPointManage.size())) {
      route = routes_.CheckPointManage[static_cast<size_t>(level)].TryGet();
    }
    if (!route) {
      Fault("MyPathManager.CheckPointManage has no route for it");
      return;
    }
    for (int i = 0; i < route->childCount(); ++i) {
      SceneObject& checkpoint = route->child(i).sceneObject();
      // The tag is stored before the checkpoint is checked, so a faulty checkpoint still shows in
      // the printed route and still counts for RouteHas.
      s.route_tags.push_back(checkpoint.tag());
      // Passing a "Check1" hides its renderer and switches off its capsule.
      if (checkpoint.CompareTag("Check1") && (!checkpoint.GetComponent<platform::MeshRenderer>() ||
                                              !checkpoint.GetComponent<platform::CapsuleCollider>())) {
        Fault("its \"Check1\" checkpoint \"" + checkpoint.name() + "\" lacks a MeshRenderer or a CapsuleCollider");
      }
    }
    if (s.route_tags.empty()) {
      Fault("its route has no checkpoints");
    } else if (s.route_tags.front() != "PickTractor") {
      Fault("its route's first checkpoint is \"" + s.route_tags.front() + "\", not \"PickTractor\"");
    }
    // Starts at 1 because the first checkpoint was judged just above. The tags PickTractor,
    // Check1, PickTractor give one fault here, and each further repeat gives another.
    for (size_t i = 1; i < s.route_tags.size(); ++i) {
      if (s.route_tags[i] == "PickTractor") Fault("its route has a second \"PickTractor\"");
    }
  }

  SceneObject* ReadVehicle(LevelSummary& s) {
    // A level's rules may fix the vehicle; a negative number there leaves the choice to the number
    // the scene's GameManager holds.
    const int vheno = rules_->vehicle >= 0 ? rules_->vehicle : gm_.vheno;
    SceneObject* vehicle = Element(gm_.Vehicale, vheno);
    if (!vehicle) {
      Fault("GameManager.Vehicale has no vehicle " + std::to_string(vheno));
      return nullptr;
    }
    // Stored before the component checks, so the report can name a vehicle that fails them.
    s.vehicle = vehicle->name();
    if (!vehicle->GetComponent<game::CheckPoint>()) Fault("vehicle \"" + s.vehicle + "\" has no CheckPoint");
    if (!vehicle->GetComponent<platform::Rigidbody>()) Fault("vehicle \"" + s.vehicle + "\" has no Rigidbody");
    SceneObject* arrow = ChildAt(*vehicle, 0);
    SceneObject* model = arrow ? ChildAt(*arrow, 0) : nullptr;
    if (!model || !model->GetComponent<platform::MeshRenderer>()) {
      Fault("vehicle \"" + s.vehicle + "\" has no arrow (child 0) with a model (its child 0)");
    }
    // Returned even when parts are missing, so that the pick-up and the field are still checked
    // against it.
    return vehicle;
  }

  void CheckLevelRoot(SceneObject& root, LevelSummary& s) {
    if (!FindTagged(root, "StartingPoint")) Fault("its content has no \"StartingPoint\"");
    if (rules_->on_foot_start && !FindTagged(root, "PlayerStartingPoint")) {
      Fault("its content has no \"PlayerStartingPoint\"");
    }
    if (RouteHas(s, "MainPickUp") && !FindTagged(root, "PP")) {
      Fault("its route has a \"MainPickUp\" but its content no \"PP\" point");
    }
    // A level that works its field is not asked for a finish trigger. For the others, a "BusStop"
    // in the content can stand in for "Finish", but only when the rules end the level at a bus
    // stop.
    if (!rules_->works_field()) {
      const bool bus_stop = rules_->finish == game::LevelFinish::BusStop && FindTagged(root, "BusStop");
      if (!RouteHas(s, "Finish") && !bus_stop) Fault("its route has no \"Finish\" trigger");
    }
    bool has_gate = false;
    ForEachTagged(root, "OpenGate", [&](SceneObject& gate) {
      has_gate = true;
      // The parent's name is what the report shows as the check post; a gate without a parent
      // gives its own.
      s.check_posts.push_back(gate.parent() ? gate.parent()->name() : gate.name());
      CheckGate(gate);
    });
    // Checked once after all gates are visited, as the inspection groups belong to the vehicle and
    // not to a gate. Only the number of groups is tested, not whether each one is set.
    if (has_gate) {
      SceneObject* active = Get(gm_.ActiveTractor);
      if (!active) active = Element(gm_.Vehicale, gm_.vheno);
      auto* events = active ? active->GetComponent<game::CheckPoint>() : nullptr;
      if (!events || events->WayPo.size() < 6) {
        Fault("its check post needs six inspection groups (WayPo) on vehicle " + std::to_string(gm_.vheno));
      }
    }
  }

  // Reads the gate by child position: 0 and 1 are the arms, 2 is the officer. Reordering these
  // children in the scene therefore brings up faults here.
  void CheckGate(SceneObject& gate) {
    const std::string where = "check post \"" + gate.Path() + "\"";
    for (size_t arm = 0; arm < 2; ++arm) {
      SceneObject* a = ChildAt(gate, arm);
      if (!a || !a->GetComponent<platform::Animator>()) Fault(where + " lacks gate arm " + std::to_string(arm));
    }
    SceneObject* officer_object = ChildAt(gate, 2);
    auto* officer = officer_object ? officer_object->GetComponent<game::PoliceWayPointScript>() : nullptr;
    if (!officer) {
      Fault(where + " has no officer (child 2 with PoliceWayPointScript)");
      // The remaining checks all read from the officer, so there is nothing more to look at
      // without one.
      return;
    }
    if (!officer_object->GetComponent<platform::Animator>()) Fault(where + ": its officer has no Animator");
    if (!officer->WayStart.TryGet() || !Get(officer->LookAtPlayer) || !Get(officer->LookAt123) ||
        !Get(officer->Tractor) || !Get(officer->Trailer) || !Get(officer->Truck) || !Get(officer->Bus)) {
      Fault(where + ": its officer lacks WayStart, a point to face or a vehicle to look for");
    }
  }

  void ReadPickUp(SceneObject* vehicle, LevelSummary& s) {
    // Set before any early return, so the printed line has a word for both even when nothing could
    // be read.
    s.pick_up = "none";
    s.load = "none";
    auto* events = vehicle ? vehicle->GetComponent<game::CheckPoint>() : nullptr;
    // No fault is added for a missing vehicle or CheckPoint, because ReadVehicle has already
    // reported it.
    if (rules_->tractor_item < 0 || !events) return;
    SceneObject* carried = Element(events->Tractoritems, rules_->tractor_item);
    if (!carried) {
      Fault("the vehicle has no Tractoritems[" + std::to_string(rules_->tractor_item) + "]");
      return;
    }
    // The text is built up in steps. For item 3 named "Tank" that takes item 5 named "Can", it
    // becomes "Tractoritems[3] Tank (takes items[5] Can)", with " from the start" added when the
    // level begins loaded.
    s.pick_up = "Tractoritems[" + std::to_string(rules_->tractor_item) + "] " + carried->name();
    s.tractor_item = rules_->tractor_item;
    s.loaded_at_start = rules_->loaded_at_start;
    if (rules_->load != game::LoadSlot::None) s.load_field = LoadName(rules_->load);
    for (int index : rules_->level_items) {
      // A negative entry is an empty slot in the rules, not a missing item.
      if (index < 0) continue;
      SceneObject* lying = Element(gm_.items, index);
      if (!lying) {
        Fault("GameManager.items has no item " + std::to_string(index));
      } else {
        s.taken_items.push_back(index);
        s.pick_up += " (takes items[" + std::to_string(index) + "] " + lying->name() + ")";
      }
    }
    if (rules_->loaded_at_start) s.pick_up += " from the start";
    // A level that begins loaded needs no place on its route to pick anything up.
    if (!rules_->loaded_at_start && !RouteHas(s, "MainPickUp")) Fault("its route has no \"MainPickUp\"");
    if (rules_->load != game::LoadSlot::None) {
      // What LoadOf returns is dereferenced unchecked, so it is asked only for a load other than
      // None.
      SceneObject* load = Get(*events->LoadOf(rules_->load));
      if (!load) {
        Fault(std::string("the vehicle's load ") + LoadName(rules_->load) + " is not set");
      } else {
        s.load = std::string(LoadName(rules_->load)) + " " + load->name();
      }
    }
    if (rules_->trolley == game::StartTrolley::TrollyCorn && !Get(gm_.TrollyCorn))
      Fault("GameManager.TrollyCorn is not set");
    if (rules_->trolley == game::StartTrolley::Trollypum && !Get(gm_.Trollypum))
      Fault("GameManager.Trollypum is not set");
    if (rules_->finish == game::LevelFinish::BusStop) {
      // The carried item is the bus itself here, and it is known to be set because a missing one
      // returned earlier.
      auto* bus = carried->GetComponent<game::BusControlScript>();
      if (!bus || bus->MovToW.empty()) Fault("the towed bus has no BusControlScript with points to roll to");
    }
  }

  // The component a tool's object must carry for the level's field work.
  bool ToolReady(SceneObject* vehicle) {
    // A CheckPoint found here also proves the vehicle is not null, which the harvester case relies
    // on when it dereferences it.
    auto* events = vehicle ? vehicle->GetComponent<game::CheckPoint>() : nullptr;
    if (!events) return false;
    auto item = [&](int i) { return Element(events->Tractoritems, i); };
    // The first four tools sit at fixed places 0 to 3 of the vehicle's Tractoritems, and a list
    // too short reads as a missing tool. The harvester is instead looked up by tag anywhere in the
    // vehicle. The water tank and the harvester also need a second object, which the CheckPoint
    // refers to.
    switch (rules_->tool) {
      case Tool::FrontPlough: return item(0) && item(0)->GetComponent<game::frontPlough>();
      case Tool::SecondPlough: return item(1) && item(1)->GetComponent<game::frontPlough>();
      case Tool::SeedDrill: return item(2) && item(2)->GetComponent<game::SeedPloughing>();
      case Tool::WaterTank:
        return item(3) && item(3)->GetComponent<game::Watering>() && Get(events->WaterParticals);
      case Tool::Harvester: {
        SceneObject* cutter = FindTagged(*vehicle, "Harvester");
        return cutter && cutter->GetComponent<game::harvest>() && Get(events->RRota);
      }
      case Tool::None: return true;
    }
    // Reached only by a value outside the cases above, which then counts as a missing tool.
    return false;
  }

  void ReadField(int level, SceneObject* vehicle, LevelSummary& s) {
    s.field = "none";
    if (rules_->field == game::FieldArray::None) return;
    const bool second = rules_->field == game::FieldArray::Field1;
    s.field = second ? "Field1" : "Field";
    // The harvester's looks reach child 3; the other tools and the setup child 2.
    const int children_needed = rules_->tool == Tool::Harvester ? 4 : 3;
    const std::vector<ObjectRef>& pieces = second ? gm_.Field1 : gm_.Field;
    // Counted for a field that is not worked too, so its short pieces are still faults. Only the
    // number of tiles goes unjudged in that case.
    s.field_tiles = CountTiles(pieces, children_needed, *faults_, s.field);
    if (rules_->tool == Tool::Harvester) CheckNoCropsOnPieces(pieces, *faults_, s.field);
    s.field_worked = rules_->works_field();
    if (!rules_->works_field()) return;
    // Exactly the completing number is enough; one tile fewer and the work could never be
    // finished.
    if (s.field_tiles < kTilesToComplete) {
      Fault("its field " + s.field + " has " + std::to_string(s.field_tiles) + " tiles; the work completes at " +
            std::to_string(kTilesToComplete));
    }
    if (!ToolReady(vehicle)) Fault("the vehicle lacks the tool that works the field in level " + std::to_string(level));
  }

  game::GameManager& gm_;
  game::MyPathManager& routes_;
  // Null until the first Inspect, then pointing at the rules of the level last inspected.
  const LevelRules* rules_ = nullptr;
  // Points into the summary that Inspect is filling, so it may be used only while that call runs.
  std::vector<std::string>* faults_ = nullptr;
};

// The separator goes before every part but the first: "a" and "b" with " > " give "a > b", and an
// empty list gives an empty string.
std::string Join(const std::vector<std::string>& parts, const char* separator) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) out += (i ? separator : "") + parts[i];
  return out;
}

// ---- the menu's level buttons --------------------------------------------------

// The whole name as a decimal integer, as the lock display reads it.
bool ParseDecimal(const std::string& text, int& out) {
  // from_chars takes neither leading blanks nor a plus sign, and the end test refuses anything
  // left over: "12" gives 12, while "12a", "+5" and a number too large for an int fail. "-3" does
  // parse, so the caller must test the range. After "12a" the output already holds 12, so it may
  // be used only on success.
  const char* first = text.data();
  const char* last = first + text.size();
  auto [end, error] = std::from_chars(first, last, out);
  return !text.empty() && error == std::errc() && end == last;
}

// The target's type is tested as well as the operation's name, since another component could have
// an operation called "Level". An unset target casts to null and is no choice.
bool IsLevelChoice(const platform::OperationBinding& binding) {
  return dynamic_cast<game::MainMenuManager*>(binding.target.TryGet()) &&
         (binding.operation == "Level" || binding.operation == "Level1");
}

// A level button is one that chooses a level or shows a level's lock. Its
// name is the level index the lock display reads, and the index its choice
// passes must be the same level, or the player starts another level than the
// one the button shows unlocked.
void CheckLevelButton(const std::string& scene, SceneObject& object, std::vector<std::string>& faults) {
  // The choices are kept as pointers into the button's own list, which stays unchanged while they
  // are used.
  auto* button = object.GetComponent<platform::Button>();
  std::vector<const platform::OperationBinding*> choices;
  if (button) {
    for (const platform::OperationBinding& binding : button->onClick) {
      if (IsLevelChoice(binding)) choices.push_back(&binding);
    }
  }
  const bool shows_lock = object.GetComponent<game::LevelUnlock>() || object.GetComponent<game::LevelUnlock1>();
  // Most objects of a scene leave here, having neither a choice nor a lock.
  if (choices.empty() && !shows_lock) return;
  const std::string where = "level button \"" + object.Path() + "\" in " + scene;
  int level = 0;
  // The test follows kLevelCount while the message spells its range out, so a change of the level
  // count has to touch both.
  if (!ParseDecimal(object.name(), level) || level < 0 || level >= kLevelCount) {
    faults.push_back(where + ": its name is not a level index in decimal digits (0-23)");
    return;
  }
  for (const platform::OperationBinding* choice : choices) {
    // Null when the binding carries another kind of argument or none, which is reported apart from
    // a wrong number. A button named "7" that passes 6 would show the lock of level 7 and start
    // level 6.
    const int* passed = std::get_if<int>(&choice->argument);
    if (!passed) {
      faults.push_back(where + ": its " + choice->operation + " passes no level index");
    } else if (*passed != level) {
      faults.push_back(where + ": its " + choice->operation + " passes " + std::to_string(*passed) +
                       ", not the level its name gives");
    }
  }
}

// Each scene gets an engine of its own, so the objects of one never mix with those of the next.
void CheckLevelButtons(const platform::SceneLibrary& library, LevelReport& report) {
  for (const std::string& scene : library.build_list()) {
    platform::Engine scratch;
    scratch.BeginBatch();  // built, never awoken
    try {
      library.Build(scratch, scene);
    } catch (const platform::SceneLoadFailure&) {
      continue;  // the scene check has listed its errors
    }
    scratch.ForEachObject([&](SceneObject& object) { CheckLevelButton(scene, object, report.button_faults); });
  }
}

// A level can still be played with an opening in its edge, until the
// player finds it and falls off the world.
void ReportOpeningsToTheVoid(const std::vector<std::optional<glm::vec2>>& openings, LevelReport& report) {
  for (LevelSummary& s : report.levels) {
    // The openings are indexed by level and number as many as GameManager.Levels, which need not
    // match the report, so the index is tested before use.
    if (s.level < 0 || static_cast<size_t>(s.level) >= openings.size() || !openings[static_cast<size_t>(s.level)])
      continue;
    // The second component of this point is the world's z, not a height.
    const glm::vec2 at = *openings[static_cast<size_t>(s.level)];
    // Room for the extremes: the largest float prints as 39 digits, with sign and ".0" 42
    // characters. Two of them, 6 characters of text and the closing zero make 91.
    char where[96];
    std::snprintf(where, sizeof where, "x %.1f, z %.1f", static_cast<double>(at.x), static_cast<double>(at.y));
    s.level_faults.push_back(std::string("its reachable ground runs off the land at ") + where +
                             ": no wall closes the play area");
  }
}

}  // namespace

int LevelReport::ImpossibleLevels() const {
  return static_cast<int>(std::count_if(levels.begin(), levels.end(), [](const LevelSummary& s) {
    return !s.faults.empty();
  }));
}

// Leaves out impossible levels, so no level is counted twice. A level with both kinds of fault
// counts only in ImpossibleLevels.
int LevelReport::LevelsWithFaults() const {
  return static_cast<int>(std::count_if(levels.begin(), levels.end(), [](const LevelSummary& s) {
    return s.faults.empty() && !s.level_faults.empty();
  }));
}

// An error in reading the scene has to be tested by itself, because the list of levels is then
// empty and both counts are 0.
bool LevelReport::Clean() const {
  return scene_error.empty() && ImpossibleLevels() == 0 && LevelsWithFaults() == 0 && button_faults.empty();
}

LevelReport BuildLevelReport(const std::filesystem::path& scenes_dir) {
  LevelReport report;
  std::shared_ptr<const platform::SceneLibrary> library;
  try {
    library = platform::SceneLibrary::Open(scenes_dir);
  } catch (const platform::SceneLoadFailure&) {
    report.scene_error = "the build list or the asset table does not load";
    return report;
  }
  // Done before the gameplay scene is looked for, so button faults are reported even when that
  // scene is not listed or does not load.
  CheckLevelButtons(*library, report);
  const auto& list = library->build_list();
  // A build list without the gameplay scene is no error: the report comes back with no levels and
  // no scene error.
  if (std::find(list.begin(), list.end(), kGameplaySceneName) == list.end()) return report;

  // The managers found below live in this engine, so it has to stay until the inspection and the
  // search for openings are done.
  platform::Engine scratch;
  // As the scene check does: the batch stays open, so no game code runs.
  scratch.BeginBatch();
  try {
    library->Build(scratch, kGameplaySceneName);
  } catch (const platform::SceneLoadFailure&) {
    report.scene_error = std::string("\"") + kGameplaySceneName + "\" does not load";
    return report;
  }
  auto* director = scratch.FindObjectOfType<game::GameManager>(/*include_inactive=*/true);
  auto* routes = scratch.FindObjectOfType<game::MyPathManager>(/*include_inactive=*/true);
  // When both are missing, the message names only GameManager.
  if (!director || !routes) {
    report.scene_error = std::string("\"") + kGameplaySceneName + "\" has no " +
                         (director ? "MyPathManager" : "GameManager");
    return report;
  }
  LevelInspector inspector(*director, *routes);
  for (int level = 0; level < kLevelCount; ++level) report.levels.push_back(inspector.Inspect(level));
  // Must follow the loop, as it adds its faults to the summaries made there.
  ReportOpeningsToTheVoid(FindOpeningsToTheVoid(scratch, *director), report);
  return report;
}

int PrintLevelReport(const LevelReport& report, std::ostream& out) {
  if (!report.scene_error.empty()) {
    out << "levels: " << report.scene_error << "\n";
    for (const std::string& fault : report.button_faults) out << "  " << fault << "\n";
    // Nothing could be inspected, so all levels count as impossible. ImpossibleLevels would give 0
    // here and make the failure look like success.
    return kLevelCount;
  }
  for (const LevelSummary& s : report.levels) {
    out << "level " << s.level << ": route " << (s.route_tags.empty() ? "(none)" : Join(s.route_tags, " > "))
        << "; vehicle " << (s.vehicle.empty() ? "(none)" : s.vehicle) << "; pick-up " << s.pick_up << "; load "
        << s.load << "; field " << s.field;
    // Prints, for example, "field Field1 (40 tiles, not worked)" for a field that the level only
    // shows.
    if (s.field != "none") out << " (" << s.field_tiles << " tiles" << (s.field_worked ? "" : ", not worked") << ")";
    if (!s.check_posts.empty()) out << "; check post " << Join(s.check_posts, ", ");
    out << "\n";
    for (const std::string& fault : s.faults) out << "  level " << s.level << " is impossible: " << fault << "\n";
    for (const std::string& fault : s.level_faults) out << "  level " << s.level << " has a fault: " << fault << "\n";
  }
  for (const std::string& fault : report.button_faults) out << "  " << fault << "\n";
  return report.ImpossibleLevels();
}

}  // namespace farmapp
