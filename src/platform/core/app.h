#pragma once
// Application services: quitting, and opening a web address.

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

  // Headless runs only log the address; the window turns this on.
  void set_use_system_opener(bool use) { use_system_opener_ = use; }

  static bool IsWebAddress(std::string_view url);

 private:
  void ReapOpeners();

  bool quit_requested_ = false;
  bool use_system_opener_ = false;
  std::vector<std::string> opened_urls_;
  std::vector<int> opener_pids_;  // started openers not yet reaped
};

}  // namespace platform
