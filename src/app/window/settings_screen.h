#pragma once
// The window's settings screen: music and effects volume, subtitles, full
// screen, and the other parts' settings. It opens from a gear at the left
// edge of the main menu's first screen and of the pause panel, is drawn by
// the window (the game's scenes and rules know nothing of it), and keeps what
// the player sets in the player's settings file, saved when it closes.
//
// The subtitle line is drawn here too: the spoken line of the voice clip
// playing now, unless the player switched subtitles off.

#include <SDL.h>

#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace platform {
enum class Action;
enum class Key;
class CanvasScaler;
class Engine;
class Settings;
class UserSettings;
}  // namespace platform

namespace farmapp::window {

// The keys and defaults of the screen's own rows.
inline constexpr const char* kMusicVolumeKey = "audio.music_volume";
inline constexpr const char* kEffectsVolumeKey = "audio.effects_volume";
inline constexpr const char* kSubtitlesKey = "subtitles.enabled";
inline constexpr const char* kSpeechVolumeKey = "audio.speech_volume";
// The player's text size, in per cent of the designed size: 100, 150 or 200.
inline constexpr const char* kTextSizeKey = "ui.text_size";
// The text size as a factor (1 = 100 %); a hand-edited file may hold
// anything, so it is held to the sizes the screens are checked at.
float TextScaleFrom(const platform::Settings& settings);
inline constexpr const char* kFullScreenKey = "window.fullscreen";

// A window whose shorter side is under kSmallScreenSide window units (a
// page's CSS pixels) is a phone's or a small tablet's, worked by a finger:
// there every control of the screen is at least kFingerSize units tall and
// wide, the size a finger hits surely. The finger's size in the window's
// pixels (`pixels_per_unit` of them a unit), or 0 on a larger screen.
inline constexpr float kSmallScreenSide = 500.0f;
inline constexpr float kFingerSize = 44.0f;
float SettingsFingerSize(glm::vec2 window, float pixels_per_unit);

class SettingsScreen {
 public:
  // `live` is the run's settings (what the game and the window read);
  // `user` the player's file. A change goes into both.
  SettingsScreen(platform::Engine& engine, platform::UserSettings& user, platform::Settings& live, SDL_Window* window);

  // The settings the window applies itself (volumes, full screen), from
  // the live settings: at the start and after each change.
  void Apply();
  // The language of the live settings (the player's choice, else the
  // system's), its catalogue read from `locale_dir`: at the start, and
  // again when the player chooses another.
  void UseLanguage(const std::string& locale_dir);
  // The gear where the screen can be opened, then the screen while open.
  // Returns true while the screen is open: the game's UI takes no pointer then.
  bool Paint(const platform::CanvasScaler& scaler);
  // The subtitle of the moment, at the bottom of the screen.
  // `look_now` looks for the playing voice in this frame whatever the
  // cadence: a screenshot shows the line of its own frame, drawn or fast-forwarded.
  // `bottom_taken`: the window pixels along the bottom edge a run mode's panel takes.
  void PaintSubtitle(const platform::CanvasScaler& scaler, bool look_now = false, float bottom_taken = 0.0f);
  // The player's text size as a factor (1 = 100 %).
  float TextScale() const;
  bool open() const { return open_; }
  // Opens the screen as its gear does.
  void Open() { open_ = true; }
  // While the screen waits for the key of a control: that key, from the
  // window's event. Returns true when the event was taken.
  bool TakeKey(const SDL_Event& event);
  // True once after the graphics quality or the render scale was changed on the screen.
  bool TakeQualityChange();
  // Lines for the player (a file that cannot be written), printed by the window.
  std::string TakeMessage();
  // The size of every control the last frame of the open screen drew, in
  // the window's pixels: what a finger has to hit.
  const std::vector<glm::vec2>& drawn_controls() const { return drawn_controls_; }

 private:
  bool GearShows() const;
  void PaintGear(const platform::CanvasScaler& scaler);
  void PaintScreen(const platform::CanvasScaler& scaler);
  void Close();
  void PaintSoundRows();
  void PaintDisplayRows();
  void PaintClosingRow();
  void PaintGamepadRows();
  void PaintRenderScale();
  void PaintMinimapTurn();
  void PaintTextSize();
  void PaintLanguage();
  void PaintAssists();
  void PaintControls(float scale);
  void PaintKeyButtons(platform::Action action);
  // The width the action's key buttons take side by side.
  float KeyButtonsWidth(platform::Action action) const;
  void PaintStackedKeyRow(platform::Action action);
  void PaintPendingSwap();
  float PixelsPerWindowUnit(float drawable_width) const;
  bool Noted(bool pressed);
  bool RowButton(const char* label, bool small = true);
  void Rebind(platform::Action action, size_t slot, platform::Key key);
  void SaveBindings();
  template <class T>
  void Set(const char* key, T value);

  platform::Engine& engine_;
  platform::UserSettings& user_;
  platform::Settings& live_;
  SDL_Window* window_;
  float finger_ = 0.0f;  // this frame's finger size in pixels, 0 for a mouse
  std::vector<glm::vec2> drawn_controls_;
  bool open_ = false;
  bool changed_ = false;
  std::string message_;
  std::string locale_dir_;
  bool quality_changed_ = false;
  // The index of the action whose key the screen waits for (-1: none), and
  // which of its keys the new one takes.
  int rebinding_ = -1;
  size_t rebinding_slot_ = 0;
  // A key pressed for an action that another needed at the same moment
  // holds: the screen asks whether to swap before binding it.
  struct PendingSwap {
    platform::Action action;
    size_t slot = 0;
    platform::Key key;
    std::string question;
    bool refused = false;  // the other action would be left with no key
  };
  std::optional<PendingSwap> pending_swap_;
  bool escape_taken_ = false;  // the Escape that ended a wait for a key closes nothing
  static constexpr int kFramesBetweenSubtitleLooks = 8;
  int subtitle_wait_ = 0;
  std::string subtitle_;
  std::string subtitle_speaker_;
};

}  // namespace farmapp::window
