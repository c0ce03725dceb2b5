/*
 * Plays timed input events from JSON into the game and writes played or live input back out in the
 * same form. LoadText checks each entry through EventReader and appends the events to one queue.
 * BeginFrame applies what the front end handed over, then the queued events that are due, and only
 * then dispatches pointers and latches the input. Each event applied is also recorded, stamped
 * with the moment it really played, when a recording is kept. The queue is played strictly in
 * order, so an event that is not yet due holds back those behind it.
 */
#include "platform/ui/input_script.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/file_text.h"
#include "platform/core/file_output.h"
#include "platform/core/app.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_navigation.h"

namespace platform {

namespace {

using Json = nlohmann::ordered_json;

// Waits are sums of float frame times: an event at exactly 1 s must not slip
// a frame because 60 x (1/60.f) falls a hair short of 1.
constexpr double kTimeEpsilon = 1e-6;

// Frames are kept as doubles beside the times: past 2^53 they would no longer
// be whole, and far past it written back out of range.
constexpr long long kMaxFrame = 1LL << 53;

// One row ties a pointer event's kind to its spelling in the file. ReadPointer searches it by text
// and ToJson by kind, so a row added here is both read and written.
struct NameOf {
  InputEvent::Kind kind;
  const char* group;  // the action's key in the file
  const char* verb;   // its value, for touch and mouse
};

// IsPointer also searches this table, so a kind listed here makes Apply mark pointers as pending
// for the UI.
constexpr NameOf kPointerNames[] = {
    {InputEvent::Kind::TouchDown, "touch", "down"}, {InputEvent::Kind::TouchMove, "touch", "move"},
    {InputEvent::Kind::TouchUp, "touch", "up"},     {InputEvent::Kind::MouseDown, "mouse", "down"},
    {InputEvent::Kind::MouseUp, "mouse", "up"},     {InputEvent::Kind::MouseMove, "mouse", "move"},
};

// Turns one entry of the events array into an InputEvent, or throws at the first thing wrong with
// it. It keeps a reference to the JSON item, so the parsed document must outlive it; LoadText uses
// each reader as a temporary while the document is still in scope.
class EventReader {
 public:
  EventReader(const Json& item, size_t index) : item_(item), where_("events[" + std::to_string(index) + "]") {}

  InputEvent Read() {
    if (!item_.is_object()) Fail("is not an object");
    ReadMoment();
    ReadAction();
    return event_;
  }

 private:
  // The message starts with the entry's place, such as "events[2] needs one action", and LoadText
  // puts the file's name in front when it catches this.
  [[noreturn]] void Fail(const std::string& what) const { throw std::runtime_error(where_ + " " + what); }

  void ReadMoment() {
    const char* moments[] = {"frame", "time", "realTime", "adClock"};
    int given = 0;
    // Counting the keys refuses an entry with two moments as well as one with none, so the lookups
    // below need not choose between rival keys.
    for (const char* m : moments) given += int(item_.contains(m));
    if (given != 1) Fail("needs exactly one of \"frame\", \"time\", \"realTime\" and \"adClock\"");
    if (item_.contains("frame")) {
      const Json& f = item_["frame"];
      if (!f.is_number_integer() || f.get<long long>() < 1 || f.get<long long>() > kMaxFrame) {
        Fail("\"frame\" must be a whole number from 1 to " + std::to_string(kMaxFrame));
      }
      event_.when = InputEvent::When::Frame;
      // A double holds whole numbers exactly up to 2^53, the largest frame accepted, so ToJson can
      // cast this back to the same frame.
      event_.at = static_cast<double>(f.get<long long>());
      return;
    }
    const char* key = item_.contains("time") ? "time" : item_.contains("realTime") ? "realTime" : "adClock";
    const Json& t = item_[key];
    // Written as a negated comparison so that NaN, which compares false with everything, is
    // refused along with negative numbers.
    if (!t.is_number() || !(t.get<double>() >= 0.0) || !std::isfinite(t.get<double>()))
      Fail(std::string("\"") + key + "\" must be a number of seconds from 0");
    event_.when = item_.contains("time")       ? InputEvent::When::GameTime
                  : item_.contains("realTime") ? InputEvent::When::RealTime
                                               : InputEvent::When::AdClock;
    event_.at = t.get<double>();
  }

  // Finds the entry's single action key before reading its details. An entry with both "touch" and
  // "key" is refused, since one InputEvent carries one kind; two actions in the same frame are
  // written as two entries with the same moment.
  void ReadAction() {
    const char* actions[] = {"touch", "mouse", "key", "axis", "button", "action", "app", "assist", "quit"};
    const char* found = nullptr;
    for (const char* a : actions) {
      if (!item_.contains(a)) continue;
      if (found) Fail(std::string("has two actions, \"") + found + "\" and \"" + a + "\"");
      found = a;
    }
    if (!found) {
      Fail(
          "needs one action: \"touch\", \"mouse\", \"key\", \"axis\", \"button\", \"action\", \"app\", "
          "\"assist\" or \"quit\"");
    }
    const std::string action = found;
    if (action == "touch" || action == "mouse") {
      ReadPointer(action);
    } else if (action == "key") {
      ReadKey();
    } else if (action == "axis") {
      event_.kind = InputEvent::Kind::Axis;
      const std::string axis = String("axis");
      if (!DriveAxisFromName(axis, event_.axis)) Fail("names no drive axis: \"" + axis + "\"");
      const Json* v = item_.contains("value") ? &item_["value"] : nullptr;
      if (!v || !v->is_number()) Fail("\"axis\" needs a number \"value\"");
      event_.value = Coordinate(*v, "\"value\"");
    } else if (action == "action") {
      ReadDeviceAction();
    } else if (action == "assist") {
      ReadAssist();
    } else if (action == "app") {
      event_.kind = InputEvent::Kind::AppState;
      event_.name = String("app");
      if (event_.name != "background" && event_.name != "foreground")
        Fail("\"app\" must be \"background\" or \"foreground\"");
    } else if (action == "quit") {
      event_.kind = InputEvent::Kind::Quit;
      if (!item_["quit"].is_boolean() || !item_["quit"].get<bool>()) Fail("\"quit\" must be true");
    } else {
      event_.kind = InputEvent::Kind::Button;
      event_.name = String("button");
      if (event_.name.empty()) Fail("\"button\" needs an object path");
    }
  }

  // The name is looked up here only to refuse an unknown one early. The event keeps the text, and
  // Apply looks the action up again when it plays.
  void ReadDeviceAction() {
    event_.kind = InputEvent::Kind::DeviceAction;
    event_.name = String("action");
    Action known{};
    if (!Bindings::ActionFromName(event_.name, known)) Fail("names no action: \"" + event_.name + "\"");
    const Json* amount = item_.contains("amount") ? &item_["amount"] : nullptr;
    if (!amount || !amount->is_number() || !(amount->get<double>() >= 0.0 && amount->get<double>() <= 1.0)) {
      Fail("\"action\" needs an \"amount\" from 0 to 1");
    }
    event_.value = amount->get<float>();
  }

  void ReadAssist() {
    event_.kind = InputEvent::Kind::Assist;
    event_.name = String("assist");
    if (!DriveAssists::IsName(event_.name.c_str())) {
      Fail("names no assist: \"" + event_.name + "\" (\"hold_free\" or \"steering\")");
    }
    const Json* v = item_.contains("value") ? &item_["value"] : nullptr;
    // A scratch DriveAssists tries the value, so the range accepted in a file is the one SetByName
    // itself enforces; nothing of the game's own assists changes here.
    DriveAssists probe;
    if (!v || !v->is_number() || !probe.SetByName(event_.name.c_str(), v->get<float>())) {
      Fail("\"assist\" needs a \"value\": 0 or 1 for hold_free, 0.5 to 1.5 for steering");
    }
    event_.value = v->get<float>();
  }

  // Both the group and the verb must match, since "down", "move" and "up" occur for touch and
  // mouse alike. A touch may leave out "id" and then keeps the event's initial one. Every pointer
  // event except a touch going up goes on to need a position.
  void ReadPointer(const std::string& group) {
    const std::string verb = String(group.c_str());
    bool known = false;
    for (const NameOf& n : kPointerNames) {
      if (group == n.group && verb == n.verb) {
        event_.kind = n.kind;
        known = true;
      }
    }
    if (!known) Fail("\"" + group + "\" must be \"down\", \"move\" or \"up\"");
    if (group == "touch") {
      if (item_.contains("id")) {
        const Json& id = item_["id"];
        if (!id.is_number_integer() || id.get<long long>() < std::numeric_limits<int>::min() ||
            id.get<long long>() > std::numeric_limits<int>::max()) {
          Fail("\"id\" must be a whole number that fits in 32 bits");
        }
        event_.id = item_["id"].get<int>();
      }
      if (event_.kind == InputEvent::Kind::TouchUp) return;  // a finger lifts where it was
    }
    ReadPosition();
  }

  void ReadPosition() {
    const Json* p = item_.contains("position") ? &item_["position"] : nullptr;
    if (!p || !p->is_array() || p->size() != 2 || !(*p)[0].is_number() || !(*p)[1].is_number()) {
      Fail("needs \"position\": [x, y]");
    }
    event_.position = {Coordinate((*p)[0], "\"position\""), Coordinate((*p)[1], "\"position\"")};
  }

  // No screen or stick is a billion units across; a number past a float's
  // range would be written back as nothing that reads again.
  float Coordinate(const Json& number, const char* what) {
    const double value = number.get<double>();
    if (!std::isfinite(value) || std::fabs(value) > kLargestCoordinate) {
      Fail(std::string(what) + " numbers must lie within -1e9 to 1e9");
    }
    return static_cast<float>(value);
  }
  static constexpr double kLargestCoordinate = 1e9;

  // One key name gives three kinds of event: without "held" it is a press, with "held" true the
  // key goes down and stays down, and with "held" false it is let go.
  void ReadKey() {
    const std::string name = String("key");
    if (!Input::KeyFromName(name, event_.key)) Fail("names no key: \"" + name + "\"");
    if (!item_.contains("held")) {
      event_.kind = InputEvent::Kind::KeyPress;
      return;
    }
    if (!item_["held"].is_boolean()) Fail("\"held\" must be true or false");
    event_.kind = item_["held"].get<bool>() ? InputEvent::Kind::KeyHold : InputEvent::Kind::KeyRelease;
  }

  // The key must be present: indexing a const JSON object by a missing key is undefined in this
  // library. Callers reach this only for the action key that ReadAction has found.
  std::string String(const char* key) const {
    if (!item_[key].is_string()) Fail(std::string("\"") + key + "\" must be a string");
    return item_[key].get<std::string>();
  }

  const Json& item_;
  std::string where_;
  InputEvent event_;
};

bool IsPointer(InputEvent::Kind kind) {
  for (const NameOf& n : kPointerNames) {
    if (n.kind == kind) return true;
  }
  return false;
}

// The reverse of EventReader: whatever is written here has to pass its checks, so a new field or
// kind must be added on both sides. The ordered JSON type keeps keys as inserted, which puts the
// moment first on each line, as in {"frame":12,"touch":"up","id":0}.
Json ToJson(const InputEvent& e) {
  Json j;
  switch (e.when) {
    case InputEvent::When::Frame: j["frame"] = static_cast<long long>(e.at); break;
    case InputEvent::When::GameTime: j["time"] = e.at; break;
    case InputEvent::When::RealTime: j["realTime"] = e.at; break;
    case InputEvent::When::AdClock: j["adClock"] = e.at; break;
  }
  for (const NameOf& n : kPointerNames) {
    if (n.kind != e.kind) continue;
    j[n.group] = n.verb;
    if (std::string_view(n.group) == "touch") j["id"] = e.id;
    if (e.kind != InputEvent::Kind::TouchUp) j["position"] = {e.position.x, e.position.y};
    return j;
  }
  switch (e.kind) {
    case InputEvent::Kind::KeyPress: j["key"] = Input::KeyName(e.key); break;
    case InputEvent::Kind::KeyHold:
    case InputEvent::Kind::KeyRelease:
      j["key"] = Input::KeyName(e.key);
      j["held"] = e.kind == InputEvent::Kind::KeyHold;
      break;
    case InputEvent::Kind::Axis:
      j["axis"] = DriveAxisName(e.axis);
      j["value"] = e.value;
      break;
    case InputEvent::Kind::Button: j["button"] = e.name; break;
    case InputEvent::Kind::DeviceAction:
      j["action"] = e.name;
      j["amount"] = e.value;
      break;
    case InputEvent::Kind::AppState: j["app"] = e.name; break;
    case InputEvent::Kind::Assist:
      j["assist"] = e.name;
      j["value"] = e.value;
      break;
    case InputEvent::Kind::Quit: j["quit"] = true; break;
    // Pointer kinds have already returned from the loop above, so they need no case here.
    default: break;
  }
  return j;
}

// The file's "format" and "game": the version it was recorded with, empty
// for a file that does not say. A format this game does not know is refused.
std::string RecordedWith(const Json& doc) {
  if (doc.contains("format")) {
    const Json& format = doc["format"];
    if (!format.is_number_integer() || format.get<int64_t>() < 1)
      throw std::runtime_error("\"format\" must be a whole number from 1");
    if (format.get<int64_t>() > InputScript::kRecordingFormat) {
      throw std::runtime_error("is a recording of format " + std::to_string(format.get<int64_t>()) +
                               "; this game reads formats up to " + std::to_string(InputScript::kRecordingFormat));
    }
  }
  if (!doc.contains("game")) return "";
  if (!doc["game"].is_string() || doc["game"].get<std::string>().empty())
    throw std::runtime_error("\"game\" must be the version it was recorded with, as text");
  return doc["game"].get<std::string>();
}

// The file's "adsAnsweredBy": true when the player's own answers to the ads
// are among its events.
bool AdsAnsweredByPlayer(const Json& doc) {
  if (!doc.contains("adsAnsweredBy")) return false;
  const Json& by = doc["adsAnsweredBy"];
  if (!by.is_string() || (by.get<std::string>() != "player" && by.get<std::string>() != "runner"))
    throw std::runtime_error("\"adsAnsweredBy\" must be \"player\" or \"runner\"");
  return by.get<std::string>() == "player";
}

}  // namespace

std::shared_ptr<InputScript> InputScript::CreateDefault(Engine& engine) {
  return std::make_shared<InputScript>(engine);
}

InputScript::InputScript(Engine& engine) : engine_(engine) {
  engine_.AddSystem(this);
  // What the script writes into must exist before its first frame.
  engine_.Service<Input>();
  engine_.Service<UISystem>();
}

InputScript::~InputScript() { engine_.RemoveSystem(this); }

bool InputScript::LoadFile(const std::string& path, std::string* error) {
  std::string text;
  std::string reason;
  if (!ReadFileText(path, kRecordingInput, text, reason)) {
    if (error) *error = CannotBeRead(path, reason);
    return false;
  }
  return LoadText(text, error, path);
}

// All or nothing: any failure, from bad JSON to one wrong entry, returns false and leaves the
// queue as it was. The top level may be a bare array of events or an object holding "events"; only
// the object can say its version and who answered the ads.
bool InputScript::LoadText(std::string_view json_text, std::string* error, const std::string& origin) {
  try {
    const Json doc = Json::parse(json_text, nullptr, true, /*ignore_comments=*/true);
    const Json* list = &doc;
    std::string recorded_with;
    bool answered_by_player = false;
    if (doc.is_object()) {
      if (!doc.contains("events")) throw std::runtime_error("needs an \"events\" array");
      list = &doc["events"];
      recorded_with = RecordedWith(doc);
      answered_by_player = AdsAnsweredByPlayer(doc);
    }
    if (!list->is_array()) throw std::runtime_error("\"events\" must be an array");
    // Entries are gathered here first, so a fault in the last one does not leave the earlier ones
    // queued.
    std::vector<InputEvent> read;
    for (size_t i = 0; i < list->size(); ++i) read.push_back(EventReader((*list)[i], i).Read());
    // Loading adds to the queue rather than replacing it: the second of two files loaded plays
    // after the first, and its events wait for the first file's to be applied even if their own
    // moments come sooner.
    events_.insert(events_.end(), read.begin(), read.end());
    if (!recorded_with.empty()) recorded_with_ = recorded_with;
    // Stays true once one loaded file has said so, while the recorded version above is that of the
    // last file that named one.
    played_file_has_ad_answers_ = played_file_has_ad_answers_ || answered_by_player;
    return true;
  } catch (const std::exception& e) {
    if (error) *error = origin + ": " + e.what();
    return false;
  }
}

// Without a game version the format number is left out too. The version passes through the JSON
// writer so that quotes in it are escaped, and the last event gets no comma, because LoadText's
// parser accepts comments but not trailing commas.
std::string InputScript::ToJsonText(const std::vector<InputEvent>& events, const std::string& game_version,
                                    bool ads_answered_by_player) {
  // One event a line, so a recording reads and diffs well.
  std::string text = "{";
  if (!game_version.empty()) {
    text += "\"format\": " + std::to_string(kRecordingFormat) + ", \"game\": " + Json(game_version).dump() + ",\n ";
  }
  if (ads_answered_by_player) text += "\"adsAnsweredBy\": \"player\",\n ";
  text += "\"events\": [\n";
  for (size_t i = 0; i < events.size(); ++i) {
    text += "  " + ToJson(events[i]).dump() + (i + 1 < events.size() ? ",\n" : "\n");
  }
  return text + "]}\n";
}

bool InputScript::SaveRecording(const std::string& path, std::string* error) const {
  std::string reason;
  if (!WriteFileWhole(path, ToJsonText(recording_, game_version_, ads_answered_by_player_), reason)) {
    if (error) *error = CannotBeWritten("the input recording", path, reason);
    return false;
  }
  return true;
}

void InputScript::Add(InputEvent event) { events_.push_back(std::move(event)); }

// Replaces the event's moment with the present one. Within a frame that is the frame's own number;
// between frames it is the next, so input arriving after frame 5 is stamped 6. While an ad holds
// the game between frames the ad's clock is used instead, as frame numbers could not tell moments
// in that wait apart.
void InputScript::Stamp(InputEvent& event) const {
  if (!engine_.in_frame() && HeldUnderAd()) {
    event.when = InputEvent::When::AdClock;
    event.at = ad_clock_();
    return;
  }
  const int64_t frame = engine_.time().frameCount;
  event.when = InputEvent::When::Frame;
  event.at = static_cast<double>(engine_.in_frame() ? frame : frame + 1);
}

// Adds live input to the recording without applying it. Successive moves between frames are folded
// into one: a mouse going to (10, 10) and then (20, 20) before frame 6 leaves a single entry at
// (20, 20). Only the last entry is compared, so a press between two moves keeps both, and two
// fingers moving in turn are not merged.
void InputScript::Record(InputEvent event) {
  if (!keep_recording_) return;
  Stamp(event);
  // Between frames nothing reads the pointer; within one, a part of the game may.
  if (!engine_.in_frame() && !recording_.empty()) {
    InputEvent& last = recording_.back();
    const bool same_move = last.kind == event.kind && last.when == event.when && last.at == event.at &&
                           (event.kind == InputEvent::Kind::MouseMove ||
                            (event.kind == InputEvent::Kind::TouchMove && last.id == event.id));
    if (same_move) {
      last.position = event.position;
      return;
    }
  }
  recording_.push_back(std::move(event));
}

// Closes the recording with a quit at the last frame that ran, not the next one as Stamp would
// give between frames.
void InputScript::RecordEnd() {
  if (!keep_recording_) return;
  InputEvent quit{.kind = InputEvent::Kind::Quit};
  if (!engine_.in_frame() && HeldUnderAd()) {
    // Ended under an ad that holds the game: the replay ends in that held turn.
    quit.when = InputEvent::When::AdClock;
    quit.at = ad_clock_();
  } else {
    // A run that ends before its first frame would give 0, which ReadMoment refuses, so the frame
    // is at least 1.
    quit.at = static_cast<double>(std::max<int64_t>(engine_.time().frameCount, 1));
  }
  recording_.push_back(std::move(quit));
}

// Tests with "at or after" rather than equality, so an event whose moment passed while it waited
// behind another still plays. An event on the ad clock is not due while no such clock is set, and
// it holds back everything queued after it.
bool InputScript::IsDue(const InputEvent& event) const {
  const TimeState& t = engine_.time();
  switch (event.when) {
    case InputEvent::When::Frame: return static_cast<double>(t.frameCount) >= event.at;
    case InputEvent::When::GameTime: return t.time + kTimeEpsilon >= event.at;
    case InputEvent::When::RealTime: return t.unscaledTime + kTimeEpsilon >= event.at;
    case InputEvent::When::AdClock: return ad_clock_ && ad_clock_() + kTimeEpsilon >= event.at;
  }
  return false;
}

void InputScript::Apply(const InputEvent& e, Input& input) {
  using Kind = InputEvent::Kind;
  switch (e.kind) {
    case Kind::TouchDown: input.TouchDown(e.id, e.position); break;
    case Kind::TouchMove: input.TouchMove(e.id, e.position); break;
    case Kind::TouchUp: input.TouchUp(e.id); break;
    case Kind::MouseDown:
    case Kind::MouseUp:
    case Kind::MouseMove:
      // The position is set before the button, so that a press or release happens where the event
      // says and not where the mouse was before.
      input.SetMousePosition(e.position);
      if (e.kind != Kind::MouseMove) input.SetMouseButton(0, e.kind == Kind::MouseDown);
      break;
    case Kind::KeyPress: input.PressKey(e.key); break;
    case Kind::KeyHold: input.SetKeyHeld(e.key, true); break;
    case Kind::KeyRelease: input.SetKeyHeld(e.key, false); break;
    case Kind::Axis: input.SetAxis(e.axis, e.value); break;
    case Kind::DeviceAction: {
      Action action{};
      if (Bindings::ActionFromName(e.name, action)) input.SetDeviceAction(action, e.value);
      break;
    }
    case Kind::AppState: {
      const bool background = e.name == "background";
      if (background) {
        // Pause is pressed before the listener hears of the background, and only if the navigation
        // service already exists. Coming back to the foreground tells the listener alone, so
        // nothing here resumes the game.
        if (auto* nav = engine_.TryService<UINavigation>()) nav->PressPause();
      }
      if (app_state_listener_) app_state_listener_(background);
      return;
    }
    case Kind::Assist: {
      // Changes one assist in a copy of the current settings and hands the whole set back, which
      // leaves the other assist as it was.
      DriveAssists assists = input.driveAssists();
      if (assists.SetByName(e.name.c_str(), e.value)) input.SetDriveAssists(assists);
      break;
    }
    case Kind::Quit: engine_.Service<App>().Quit(); return;
    case Kind::Button: {
      // A touch or click written before the press reaches the UI first.
      DispatchPendingPointers();
      const PressResult result = engine_.Service<UISystem>().TryPressButton(e.name);
      if (result == PressResult::NoObject || result == PressResult::NoButton) {
        Log::Warning("Input script: no button at \"" + e.name + "\"");
      } else if (result == PressResult::NotLive) {
        Log::Warning("Input script: button \"" + e.name + "\" is not interactable or not active");
      }
      return;
    }
  }
  // Input keeps every press and release in order, so a press and a release
  // in one frame still reach the UI as a click when it is dispatched once,
  // after the frame's events: one pass over the held fingers a frame, not
  // one an event.
  if (IsPointer(e.kind)) pointers_pending_ = true;
}

// The flag is cleared before the UI runs, so a call made again from inside the dispatch returns at
// once unless new pointer events have been applied. Called from BeginFrame after all events, and
// earlier when a button event must come after the pointers written before it.
void InputScript::DispatchPendingPointers() {
  if (!pointers_pending_) return;
  pointers_pending_ = false;
  engine_.Service<UISystem>().DispatchPointers();
}

// Unlike Record, this does not fold moves together: each event applied gets its own entry. The
// stamp replaces the moment the script asked for, so an event written for 1 s and applied within
// frame 60 is recorded as frame 60.
void InputScript::Played(InputEvent event) {
  if (!keep_recording_) return;
  Stamp(event);
  recording_.push_back(std::move(event));
}

bool InputScript::ApplyDueEvents() {
  bool applied_any = false;
  // The size is read anew on each turn, so an event added by the one being applied can still play
  // in this same pass if it is due.
  while (next_ < events_.size() && IsDue(events_[next_])) {
    // A copy: a pressed button's operation may add events to this script.
    InputEvent event = events_[next_++];
    Apply(event, engine_.Service<Input>());
    Played(std::move(event));
    applied_any = true;
  }
  return applied_any;
}

// Applies the due events only; the pointer dispatch and the latching that end BeginFrame are not
// done here.
void InputScript::PlayHeldEvents() { ApplyDueEvents(); }

void InputScript::BeginFrame() {
  // With nothing queued or handed over, the input is not latched by the script.
  if (next_ == events_.size() && from_front_end_.empty()) return;
  bool applied_any = false;
  // Taken first: what they set off may hand over more for the next frame.
  std::vector<InputEvent> handed;
  // Events from the front end carry no wait: they are applied without asking IsDue, and before any
  // scripted event of the same frame.
  handed.swap(from_front_end_);
  for (InputEvent& event : handed) {
    Apply(event, engine_.Service<Input>());
    Played(std::move(event));
    applied_any = true;
  }
  // The call stands on the left of the "or" on purpose: the other way round, a frame with handed
  // events would skip the script's due ones.
  applied_any = ApplyDueEvents() || applied_any;
  DispatchPendingPointers();
  // Comes after the dispatch and happens once a frame, so all the events applied above are pending
  // together when the input is latched.
  if (applied_any) engine_.Service<Input>().LatchPending();
}

}  // namespace platform
