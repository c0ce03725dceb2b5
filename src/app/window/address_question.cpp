#include "app/window/address_question.h"

#include <imgui.h>

#include "platform/core/app.h"
#include "platform/engine.h"
#include "platform/ui/translation.h"

namespace farmapp::window {

void AddressQuestion::StartGame(platform::Engine& engine) {
  app_ = &engine.Service<platform::App>();
  app_->set_use_system_opener(opens_);
  if (opens_) app_->set_asker([this](const std::string& address) { asking_ = address; });
}

void AddressQuestion::EndGame(platform::Engine&) {
  app_ = nullptr;
  asking_.clear();
}

void AddressQuestion::Answer(bool open) {
  if (open && app_ && !asking_.empty()) app_->OpenAsked(asking_);
  asking_.clear();
}

bool AddressQuestion::TakeEvent(const SDL_Event& event) {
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
    const std::string question = platform::Fill(platform::Tr("Open %s in your browser?"), {asking_});
    ImGui::TextUnformatted(question.c_str());
    ImGui::PopTextWrapPos();
    ImGui::SetCursorPos(ImVec2(L::kOpenLeft, L::kButtonTop));
    const bool open = ImGui::Button(platform::Tr("Open").c_str(), ImVec2(L::kButtonWidth, L::kButtonHeight));
    ImGui::SetCursorPos(ImVec2(L::kCancelLeft, L::kButtonTop));
    const bool cancel = ImGui::Button(platform::Tr("Cancel").c_str(), ImVec2(L::kButtonWidth, L::kButtonHeight));
    if (open || cancel) Answer(open);
  }
  ImGui::End();
}

}  // namespace farmapp::window
