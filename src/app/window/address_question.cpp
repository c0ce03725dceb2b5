#include "app/window/address_question.h"

#include <imgui.h>

#include "app/window/window_runner.h"
#include "platform/core/app.h"
#include "platform/engine.h"

namespace farmapp::window {

void AddressQuestion::Attach(WindowRunner& runner, bool player_plays, bool open_browser) {
  runner.before_first_scene.push_back([this, player_plays, open_browser](platform::Engine& engine) {
    app_ = &engine.Service<platform::App>();
    const bool opens = player_plays && open_browser;
    app_->set_use_system_opener(opens);
    if (opens) app_->set_asker([this](const std::string& address) { asking_ = address; });
  });
  runner.before_engine_ends.push_back([this](platform::Engine&) {
    app_ = nullptr;
    asking_.clear();
  });
  runner.paint_overlays.push_back([this](float width, float height) { Paint(width, height); });
  runner.window_events.push_back([this](const SDL_Event& event) { return HandleEvent(event); });
}

void AddressQuestion::Answer(bool open) {
  if (open && app_ && !asking_.empty()) app_->OpenAsked(asking_);
  asking_.clear();
}

bool AddressQuestion::HandleEvent(const SDL_Event& event) {
  if (asking_.empty()) return false;
  if (event.type == SDL_KEYDOWN) {
    const SDL_Keycode key = event.key.keysym.sym;
    if (key == SDLK_RETURN || key == SDLK_KP_ENTER) Answer(true);
    if (key == SDLK_ESCAPE) Answer(false);
  }
  // Nothing reaches the game behind the question but the pointer's moves.
  return event.type != SDL_MOUSEMOTION;
}

void AddressQuestion::Paint(float width, float height) {
  if (asking_.empty()) return;
  using L = AddressQuestionLayout;
  const ImVec2 top_left((width - L::kWidth) * 0.5f, (height - L::kHeight) * 0.5f);
  ImGui::SetNextWindowPos(top_left);
  ImGui::SetNextWindowSize(ImVec2(L::kWidth, L::kHeight));
  ImGui::SetNextWindowBgAlpha(0.96f);
  constexpr ImGuiWindowFlags kFlags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                      ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoNav;
  if (ImGui::Begin("##open-address", nullptr, kFlags)) {
    ImGui::PushTextWrapPos(L::kWidth - 16.0f);
    const std::string question = "Open " + asking_ + " in your browser?";
    ImGui::TextUnformatted(question.c_str());
    ImGui::PopTextWrapPos();
    ImGui::SetCursorPos(ImVec2(L::kOpenLeft, L::kButtonTop));
    const bool open = ImGui::Button("Open", ImVec2(L::kButtonWidth, L::kButtonHeight));
    ImGui::SetCursorPos(ImVec2(L::kCancelLeft, L::kButtonTop));
    const bool cancel = ImGui::Button("Cancel", ImVec2(L::kButtonWidth, L::kButtonHeight));
    if (open || cancel) Answer(open);
  }
  ImGui::End();
}

}  // namespace farmapp::window
