/*
 * Holds which keys trigger each action and lets them be changed, loaded and saved. A static table
 * gives every action its settings name, its label and its default keys; a Bindings object starts
 * from a copy of those keys and edits only the copy. Rebinding through BindSwapping first asks
 * Clashes which other actions, needed at the same moments, use the key, and trades keys with them,
 * while BindAt changes one action without looking at the rest. Load replaces the current keys with
 * the valid entries of the settings and logs a warning for the others, and Save writes the whole
 * set back.
 */
#include "platform/input/bindings.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <set>

#include "platform/core/log.h"
#include "platform/core/shown_text.h"
#include "platform/settings/settings.h"

namespace platform {

namespace {

// The name becomes part of the settings key, so changing it orphans bindings already saved. The
// label is English text for the player, translated where it is drawn.
struct ActionInfo {
  Action action;
  const char* name;
  const char* label;
  std::vector<Key> keys;
};

// The defaults: W/S/A/D and the arrows drive and walk, Space brakes too;
// Escape is both the back key (menus) and the pause key (levels), since
// no screen has both.
const std::vector<ActionInfo>& Table() {
  // Rows must stand in the order of the Action values, because Info finds a row by position. A row
  // out of place would give an action another one's name and keys.
  static const std::vector<ActionInfo> table = {
      {Action::Throttle, "throttle", N_("Throttle"), {Key::W, Key::Up}},
      {Action::Brake, "brake", N_("Brake / reverse"), {Key::S, Key::Down, Key::Space}},
      {Action::SteerLeft, "steer_left", N_("Steer left"), {Key::A, Key::Left}},
      {Action::SteerRight, "steer_right", N_("Steer right"), {Key::D, Key::Right}},
      {Action::WalkForward, "walk_forward", N_("Walk forward"), {Key::W, Key::Up}},
      {Action::WalkBack, "walk_back", N_("Walk back"), {Key::S, Key::Down}},
      {Action::WalkLeft, "walk_left", N_("Walk left"), {Key::A, Key::Left}},
      {Action::WalkRight, "walk_right", N_("Walk right"), {Key::D, Key::Right}},
      {Action::TurnLeft, "turn_left", N_("Turn camera left"), {Key::Q}},
      {Action::TurnRight, "turn_right", N_("Turn camera right"), {Key::E}},
      {Action::Pause, "pause", N_("Pause / resume"), {Key::Escape, Key::P}},
      {Action::Back, "back", N_("Back"), {Key::Escape}},
      {Action::Confirm, "confirm", N_("Press the focused button"), {Key::Return, Key::KeypadEnter, Key::Space}},
      {Action::MenuUp, "menu_up", N_("Focus up"), {Key::Up}},
      {Action::MenuDown, "menu_down", N_("Focus down"), {Key::Down}},
      {Action::MenuLeft, "menu_left", N_("Focus left"), {Key::Left}},
      {Action::MenuRight, "menu_right", N_("Focus right"), {Key::Right}},
      {Action::FocusNext, "focus_next", N_("Next button"), {Key::Tab}},
      {Action::FullScreen, "full_screen", N_("Full screen"), {Key::F11}},
      {Action::Recover, "recover", N_("Back on the road"), {Key::R}},
  };
  return table;
}

// at() throws std::out_of_range for an action without a row, rather than reading past the table.
const ActionInfo& Info(Action action) { return Table().at(static_cast<size_t>(action)); }

std::string KeyList(const std::vector<Key>& keys) {
  std::string text;
  for (Key k : keys) text += (text.empty() ? "" : ", ") + std::string(KeyName(k));
  return text.empty() ? "none" : text;
}

}  // namespace

Bindings::Bindings() { ResetToDefaults(); }

// The span views a static list, so it stays valid after the call.
std::span<const Action> Bindings::AllActions() {
  static const std::vector<Action> all = [] {
    std::vector<Action> list;
    for (const ActionInfo& info : Table()) list.push_back(info.action);
    return list;
  }();
  return all;
}

const char* Bindings::ActionName(Action action) { return Info(action).name; }

const char* Bindings::Label(Action action) { return Info(action).label; }

std::string Bindings::SettingsKey(Action action) { return std::string("controls.") + ActionName(action); }

// The match is exact, including case, and out is left untouched when nothing matches.
bool Bindings::ActionFromName(std::string_view name, Action& out) {
  for (const ActionInfo& info : Table()) {
    if (name == info.name) {
      out = info.action;
      return true;
    }
  }
  return false;
}

const std::vector<Key>& Bindings::DefaultKeys(Action action) { return Info(action).keys; }

bool Bindings::IsBound(Action action, Key key) const {
  const std::vector<Key>& bound = keys(action);
  return std::find(bound.begin(), bound.end(), key) != bound.end();
}

void Bindings::ResetToDefaults() {
  for (const ActionInfo& info : Table()) keys_[Index(info.action)] = info.keys;
  dead_zone_ = kDefaultDeadZone;
}

namespace {

// When an action is needed: while driving, on foot, in the menus.
enum Moment : unsigned { kDriving = 1, kOnFoot = 2, kInMenus = 4 };

// Returns a set of bits, so two actions can share a key when their sets do not overlap. W drives
// and walks by default: kDriving & kOnFoot is 1 & 2 = 0. An action not listed here counts as a
// menu action.
unsigned MomentsOf(Action action) {
  switch (action) {
    case Action::Throttle:
    case Action::Brake:
    case Action::SteerLeft:
    case Action::SteerRight:
    case Action::Recover: return kDriving;
    case Action::WalkForward:
    case Action::WalkBack:
    case Action::WalkLeft:
    case Action::WalkRight:
    case Action::TurnLeft:
    case Action::TurnRight: return kOnFoot;
    case Action::Pause: return kDriving | kOnFoot;
    case Action::FullScreen: return kDriving | kOnFoot | kInMenus;
    default: return kInMenus;  // back, confirm, the focus moves
  }
}

}  // namespace

std::vector<Action> Bindings::Clashes(Action action, Key key) const {
  std::vector<Action> clashes;
  for (Action other : AllActions()) {
    // By default Escape is on both Pause (1 | 2 = 3) and Back (4), and 3 & 4 is 0, so that is no
    // clash. FullScreen has all three bits and competes with every action.
    if (other != action && (MomentsOf(other) & MomentsOf(action)) != 0 && IsBound(other, key)) clashes.push_back(other);
  }
  return clashes;
}

void Bindings::BindAt(Action action, size_t slot, Key key) {
  std::vector<Key>& bound = keys_[Index(action)];
  const auto held = std::find(bound.begin(), bound.end(), key);
  // A slot past the end appends, so the list never has gaps whatever the slot number.
  if (slot >= bound.size()) {
    if (held != bound.end()) return;  // already one of its keys
    bound.push_back(key);
    return;
  }
  // If the action already has the key in another slot, the two slots trade places, so no key
  // appears twice: {W, Up} with Up put in slot 0 becomes {Up, W}.
  if (held != bound.end()) *held = bound[slot];
  bound[slot] = key;
}

// Gives the key to this action and hands the key it replaces to those that lose it. From the
// defaults, D in slot 0 of SteerLeft frees A, so SteerRight goes from {D, Right} to {A, Right} and
// SteerLeft becomes {D, Left}.
bool Bindings::BindSwapping(Action action, size_t slot, Key key) {
  const std::vector<Key>& bound = keys(action);
  std::optional<Key> given_back;
  // Nothing is given back when the slot is new or already holds this key.
  if (slot < bound.size() && bound[slot] != key) given_back = bound[slot];
  const std::vector<Action> clashes = Clashes(action, key);
  // All clashes are checked before any list changes, so a refusal leaves every binding as it was.
  // It refuses when another action would lose its only key and there is none to hand over.
  for (Action other : clashes) {
    if (!given_back && keys(other).size() == 1) return false;
  }
  for (Action other : clashes) {
    std::vector<Key>& theirs = keys_[Index(other)];
    const auto at = std::find(theirs.begin(), theirs.end(), key);
    if (given_back && std::find(theirs.begin(), theirs.end(), *given_back) == theirs.end()) {
      *at = *given_back;
    } else {
      // This cannot empty the list: either it also holds the key given back, or the check above
      // found more than one key.
      theirs.erase(at);
    }
  }
  BindAt(action, slot, key);
  return true;
}

std::string Bindings::ClashQuestion(Key key, std::span<const Action> clashes) {
  std::string actions;
  for (size_t i = 0; i < clashes.size(); ++i) {
    // The first label gets no joint, the last gets " and ", the others a comma: "A, B and C".
    actions += (i == 0 ? "" : i + 1 == clashes.size() ? " and " : ", ") + std::string(Label(clashes[i]));
  }
  return std::string(KeyName(key)) + " is also " + actions + ": swap?";
}

void Bindings::ClearSecondary(Action action) {
  std::vector<Key>& bound = keys_[Index(action)];
  // The key in slot 0 stays, so the action remains playable.
  if (bound.size() > 1) bound.resize(1);
}

void Bindings::SetDeadZone(float share) { dead_zone_ = std::clamp(share, 0.0f, kMostDeadZone); }

namespace {

// The key names a `controls.<action>` value holds, or why it holds none:
// a single name may be written as plain text; a list must hold only text and
// at least one name, since an action with no key cannot be played.
bool ReadKeyNames(const Settings& settings, const std::string& key, std::vector<std::string>& names, std::string& why) {
  if (settings.HoldsNonTextList(key)) {
    why = "is a list holding other than key names";
    return false;
  }
  if (settings.lists().count(key) != 0) {
    names = settings.lists().at(key);
    if (names.empty()) why = "is an empty list, and an action needs a key";
    return !names.empty();
  }
  // Reached for a value that is not a list. LoadAction turns away a key that is not set, which the
  // unchecked use of the iterator relies on.
  const auto value = settings.values().find(key);
  if (const auto* text = std::get_if<std::string>(&value->second)) {
    names = {*text};
    return true;
  }
  why = "is " + settings.KindOf(key) + ", expected a list of key names";
  return false;
}

}  // namespace

// Takes a setting whole or not at all: names are gathered in a local list, and one unknown name
// drops the entire entry. A missing setting leaves the current keys, which need not be the
// defaults.
void Bindings::LoadAction(const Settings& settings, Action action) {
  const std::string key = SettingsKey(action);
  if (!settings.Has(key) && settings.lists().count(key) == 0) return;
  const auto refuse = [&](const std::string& why) {
    // KeyList reads the keys still in force, so the message is right only while SetKeys has not
    // run.
    Log::Warning(settings.OriginOf(key) + ": \"" + key + "\" " + why + "; it stays " + KeyList(keys(action)));
  };
  std::vector<std::string> names;
  std::string why;
  if (!ReadKeyNames(settings, key, names, why)) return refuse(why);
  std::vector<Key> bound;
  for (const std::string& name : names) {
    Key k;
    if (!KeyFromName(name, k)) return refuse("names no key \"" + name + "\"");
    bound.push_back(k);
  }
  SetKeys(action, std::move(bound));
}

// A misspelt action would otherwise bind nothing and say nothing.
void Bindings::ReportUnknownActions(const Settings& settings) {
  const std::string prefix = "controls.";
  // The set merges both maps, so a key is reported once, in sorted order.
  std::set<std::string> keys;
  for (const auto& [key, value] : settings.values()) keys.insert(key);
  for (const auto& [key, list] : settings.lists()) keys.insert(key);
  for (const std::string& key : keys) {
    // rfind from position 0 matches only at the start, so this is a prefix test.
    if (key.rfind(prefix, 0) != 0 || key == kDeadZoneKey) continue;
    Action action;
    if (ActionFromName(std::string_view(key).substr(prefix.size()), action)) continue;
    std::string actions;
    for (const ActionInfo& info : Table()) actions += (actions.empty() ? "" : ", ") + std::string(info.name);
    Log::Warning(settings.OriginOf(key) + ": \"" + key + "\" is no action (they are " + actions + "); it is not used");
  }
}

void Bindings::Load(const Settings& settings) {
  for (const ActionInfo& info : Table()) LoadAction(settings, info.action);
  ReportUnknownActions(settings);
  if (!settings.Has(kDeadZoneKey) && settings.lists().count(kDeadZoneKey) == 0) return;
  // Read as it is, not through GetNumber, which would add a line of its own.
  const auto value = settings.values().find(kDeadZoneKey);
  // A list or a value of another type leaves share null and ends in the warning.
  const double* share = value == settings.values().end() ? nullptr : std::get_if<double>(&value->second);
  // A number out of range is refused here, whereas SetDeadZone clamps it.
  if (share && *share >= 0.0 && *share <= kMostDeadZone) {
    dead_zone_ = static_cast<float>(*share);
  } else {
    char kept[16];
    std::snprintf(kept, sizeof kept, "%.2f", dead_zone_);
    Log::Warning(settings.OriginOf(kDeadZoneKey) + ": \"" + kDeadZoneKey +
                 "\" must be a number from 0 to 0.9; it stays " + kept);
  }
}

// Writes every action, including those still at their defaults, so later changes to the table's
// default keys do not affect settings that were saved and loaded again.
void Bindings::Save(Settings& settings) const {
  for (const ActionInfo& info : Table()) {
    std::vector<std::string> names;
    for (Key k : keys(info.action)) names.emplace_back(KeyName(k));
    settings.SetList(SettingsKey(info.action), std::move(names));
  }
  settings.SetNumber(kDeadZoneKey, dead_zone_);
}

}  // namespace platform
