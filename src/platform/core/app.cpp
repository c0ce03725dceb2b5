/*
 * Takes quit requests and web addresses. An address is checked, recorded, and then logged only,
 * handed to the asker, or passed to the system opener; a yes from the player comes back through
 * OpenAsked.
 */
#include "platform/core/app.h"

#include <sys/wait.h>

#include <cctype>

#include "platform/core/log.h"
#include "platform/core/portable.h"

namespace platform {

std::shared_ptr<App> App::CreateDefault(Engine&) { return std::make_shared<App>(); }

App::~App() { ReapOpeners(); }

// The opener hands the address to the browser and exits; collect it so that
// no finished process lingers, without ever waiting on one still running.
void App::ReapOpeners() {
  // waitpid gives 0 while the process still runs. Its pid (finished) or -1 (nothing to wait for)
  // both drop the entry.
  std::erase_if(opener_pids_, [](int pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
}

void App::Quit() {
  quit_requested_ = true;
  Log::Info("Application quit requested");
}

bool App::IsWebAddress(std::string_view url) {
  auto starts = [&](std::string_view prefix) {
    if (url.size() <= prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
      if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
    }
    return true;
  };
  if (!starts("http://") && !starts("https://")) return false;
  for (char c : url) {
    // No spaces or control characters: the address goes to another program.
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;
  }
  return true;
}

bool App::OpenURL(std::string_view url) {
  if (!IsWebAddress(url)) {
    Log::Warning("Refused to open \"" + std::string(url) + "\": only http and https addresses are opened");
    return false;
  }
  // Recorded before the choice below, so the list also holds addresses that were never opened.
  opened_urls_.emplace_back(url);
  if (!use_system_opener_) {
    Log::Info("Open URL: " + std::string(url));
    return true;
  }
  if (ask_) {
    Log::Info("Open URL: " + std::string(url) + " (the player is asked first)");
    ask_(std::string(url));
    return true;
  }
  return StartOpener(std::string(url));
}

bool App::OpenAsked(const std::string& address) {
  // Checked again because this call does not pass through OpenURL.
  if (!IsWebAddress(address) || !use_system_opener_) return false;
  return StartOpener(address);
}

bool App::StartOpener(const std::string& address) {
  ReapOpeners();
  int pid = portable::OpenAddressOutside(address);
  if (pid < 0) {
    Log::Warning("No system opener for \"" + address + "\"");
    return false;
  }
  // A pid of 0 counts as opened but is not kept: waitpid would take 0 to mean any child in the
  // process group.
  if (pid > 0) opener_pids_.push_back(pid);
  return true;
}

}  // namespace platform
