#pragma once
// An input script: what a player does in a headless run, as a timeline of
// events applied at the start of the frames they are due in, before the
// frame's Start pass. Beside the script it keeps a recording of every event
// that took effect, played or written by a front end, stamped with its frame,
// so a run can be saved to a file in the same format and replayed.
//
// File (JSON, comments allowed): {"events": [ ... ]} or a bare array. Each
// event names its moment with one of
//   "frame": n          the n-th frame of the run (the first frame is 1)
//   "time": s           the first frame whose scaled game time is at least s
//   "realTime": s       the same in unscaled time (runs on while paused)
//   "adClock": s        the first moment, a frame's start or a turn the game is
//                       held under an ad, at which the ad networks' clock is at
//                       least s (what a player did while an ad held the game)
// and one action:
//   {"touch": "down"|"move"|"up", "id": 0, "position": [x, y]}
//   {"mouse": "down"|"up"|"move", "position": [x, y]}   (left button)
//   {"key": "Escape"}                        pressed: down for one frame
//   {"key": "W", "held": true|false}         held down, or let go
//   {"axis": "Throttle", "value": 1.0}       stays until changed
//   {"button": "Canvas/Panel/Skip"}          pressed by object path (or name)
//   {"action": "throttle", "amount": 0.6}    a gamepad's share of an action
//                                            (its settings name); stays until changed
//   {"app": "background"|"foreground"}       the game leaves the screen or comes back
//   {"assist": "hold_free", "value": 1}      a driving assist set (drive_assist.h): hold-free
//   {"assist": "steering", "value": 1.25}    driving on (1) or off (0), the steering factor
//   {"quit": true}                           the player ends the game after this frame
// Positions are reference-screen pixels, origin bottom left. Events apply in
// list order: an event waits until it is due and every event before it has
// been applied.
// A recording also says what wrote it: {"format": 3, "game": "0.2.0",
// "events": [...]}. A file without them is a recording of the first format
// (or a script written by hand) and plays as it always has. A recording where
// the player answered the full-screen ads and the consent form themselves
// says so with "adsAnsweredBy": "player": their presses are among its events,
// so its replay must not answer for them; any other file's replay answers the
// ads as the headless player does.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/engine.h"
#include "platform/input/input.h"

namespace platform {

struct InputEvent {
  enum class When { Frame, GameTime, RealTime, AdClock };
  enum class Kind {
    TouchDown,
    TouchMove,
    TouchUp,
    MouseDown,
    MouseUp,
    MouseMove,
    KeyPress,
    KeyHold,
    KeyRelease,
    Axis,
    Button,
    DeviceAction,
    AppState,
    Assist,
    Quit
  };

  When when = When::Frame;
  double at = 1.0;  // frame number, or seconds of game, real or ad time
  Kind kind = Kind::KeyPress;
  int id = 0;                    // finger id of a touch
  glm::vec2 position{0.0f};      // touch and mouse
  Key key = Key::Escape;         // key events
  DriveAxis axis = DriveAxis::Throttle;  // axis events
  // The button's object path, the action's settings name, "background" /
  // "foreground", or the assist's name.
  std::string name{};
  float value = 0.0f;  // axis value, an action's amount, or an assist's value

  friend bool operator==(const InputEvent&, const InputEvent&) = default;
};

class InputScript : public EngineSystem {
 public:
  static std::shared_ptr<InputScript> CreateDefault(Engine& engine);
  explicit InputScript(Engine& engine);
  ~InputScript() override;

  // Adds the file's events after the ones already listed. On an error nothing
  // is added, and `error` names the file, the place and the fault.
  bool LoadFile(const std::string& path, std::string* error);
  bool LoadText(std::string_view json_text, std::string* error, const std::string& origin = "input script");

  // Adds an event to play when it is due.
  void Add(InputEvent event);
  const std::vector<InputEvent>& events() const { return events_; }
  // How many events, from the front of the list, have been applied.
  size_t applied() const { return next_; }
  bool finished() const { return next_ == events_.size(); }

  // The recording: every event that took effect in this run, stamped with
  // its frame, so that playing the recording gives the same run. Played
  // events go in as they are applied; a front end adds what it wrote itself
  // into Input with Record, when it writes it (between frames: the coming
  // frame; at the start of a frame, from an engine system: this frame).
  // Nothing is kept until a front end asks for the recording (a run with a
  // recording to write): a long game played without one would only fill memory.
  // Pointer moves written between two frames are kept as the last of them:
  // only where the pointer is when the frame begins is seen.
  void KeepRecording(bool keep) { keep_recording_ = keep; }
  bool keeps_recording() const { return keep_recording_; }
  void Record(InputEvent event);
  // The run ended after the frame just stepped (the window closed, a time
  // limit): a quit at that frame, so the replay of the recording ends where
  // the run did; or while an ad held the game: a quit at the ad's clock.
  void RecordEnd();
  const std::vector<InputEvent>& recording() const { return recording_; }
  bool SaveRecording(const std::string& path, std::string* error) const;

  // A front end's event that must meet the game where a played one does: at
  // the start of the coming frame, after its time has moved on (a pause
  // pressed between frames would already stop that frame's clock). Applied
  // before the script's own events of that frame, and recorded as played.
  void PlayAtNextFrame(InputEvent event) { from_front_end_.push_back(std::move(event)); }

  // The game leaving the screen presses the pause of a level in play; what
  // else hears of it (the ad networks) the front end says here.
  void SetAppStateListener(std::function<void(bool background)> listener) { app_state_listener_ = std::move(listener); }

  // The ad networks' clock, and whether an ad holds the game now (the front
  // end stops stepping frames then and only runs that clock on). What a
  // front end writes while the game is held is stamped with that clock, as
  // there is no coming frame to stamp it with; a replay plays it in the same
  // held turn (PlayHeldEvents). Without the query nothing is stamped so.
  void SetAdClock(std::function<double()> now, std::function<bool()> holds_game) {
    ad_clock_ = std::move(now);
    ad_holds_game_ = std::move(holds_game);
  }
  // Call in each turn the game is held under an ad, before the ad's clock
  // runs on: the events due by the ad's clock are applied (pointers are left
  // for the caller's dispatch, as the front end's own are).
  void PlayHeldEvents();

  // The player answered the ads in the run this recording keeps (a window
  // run played by a person), or in the run the played file recorded.
  void SetAdsAnsweredByPlayer(bool by_player) { ads_answered_by_player_ = by_player; }
  bool ads_answered_by_player() const { return ads_answered_by_player_; }
  bool played_file_has_ad_answers() const { return played_file_has_ad_answers_; }

  // The recording's format: 1 had no "format" or "game"; 2 names both; 3
  // may set driving assists, stamp events with the ad clock and say who
  // answered the ads. A file of a later format than this is refused, not
  // half played.
  static constexpr int kRecordingFormat = 3;
  // The game's version written into a recording saved from this run.
  void SetGameVersion(std::string version) { game_version_ = std::move(version); }
  // The game's version the played file was recorded with; empty when it
  // does not say (a recording of the first format, a hand-written script).
  const std::string& recorded_with() const { return recorded_with_; }

  // Events in the file format above; `game_version` (when not empty) and
  // the format head them, and "adsAnsweredBy" when `ads_answered_by_player`.
  static std::string ToJsonText(const std::vector<InputEvent>& events, const std::string& game_version = "",
                                bool ads_answered_by_player = false);

  void BeginFrame() override;

 private:
  bool IsDue(const InputEvent& event) const;
  bool HeldUnderAd() const { return ad_holds_game_ && ad_holds_game_(); }
  // Applies the listed events that are due, in order; true when any was.
  bool ApplyDueEvents();
  void Apply(const InputEvent& event, Input& input);
  void DispatchPendingPointers();
  void Played(InputEvent event);
  // The moment a recording gives what is written or played now.
  void Stamp(InputEvent& event) const;

  Engine& engine_;
  std::vector<InputEvent> events_;
  size_t next_ = 0;
  bool pointers_pending_ = false;  // pointer events applied and not yet sent to the UI
  std::vector<InputEvent> recording_;
  bool keep_recording_ = false;
  std::function<void(bool)> app_state_listener_;
  std::vector<InputEvent> from_front_end_;
  std::string game_version_;
  std::string recorded_with_;
  std::function<double()> ad_clock_;
  std::function<bool()> ad_holds_game_;
  bool ads_answered_by_player_ = false;
  bool played_file_has_ad_answers_ = false;
};

}  // namespace platform
