#pragma once
// Application services: quitting, and opening a web address.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Engine;

class App {
 public:
  virtual ~App();
  static std::shared_ptr<App> CreateDefault(Engine&);

  // Asks the front end to end the run after this frame.
  virtual void Quit();
  bool quit_requested() const { return quit_requested_; }

  // Opens an http or https address in the system's browser when allowed;
  // anything else is refused with a warning. Returns whether it was accepted.
  virtual bool OpenURL(std::string_view url);
  const std::vector<std::string>& opened_urls() const { return opened_urls_; }

  // Headless runs only log the address; the window turns this on for a run
  // the player plays themselves (never for a replay, the autopilot or an
  // input script: an address then opens only on the player's own press).
  void set_use_system_opener(bool use) { use_system_opener_ = use; }
  // Where the player is asked first. With an asker set and the opener on,
  // an accepted address is handed to it instead of opened, and opens only
  // when the player's yes calls OpenAsked. So an address from a scene or a
  // settings file someone sent is seen whole before anything opens it.
  void set_asker(std::function<void(const std::string&)> ask) { ask_ = std::move(ask); }
  // Opens an address the player said yes to (an http or https one only).
  bool OpenAsked(const std::string& address);

  static bool IsWebAddress(std::string_view url);

 private:
  void ReapOpeners();
  bool StartOpener(const std::string& address);

  bool quit_requested_ = false;
  bool use_system_opener_ = false;
  std::vector<std::string> opened_urls_;
  std::vector<int> opener_pids_;  // started openers not yet reaped
  std::function<void(const std::string&)> ask_;
};

}  // namespace platform
