/*
 * Asks the player before a web address is opened, in a dialog laid over the game. StartGame gives
 * the App a callback that stores the address, and a non-empty `asking_` is what marks the question
 * as open. While it is, TakeEvent keeps input from the game and Paint lays out and draws the
 * dialog each frame. A key or a button ends in Answer, which opens the address or drops it and
 * closes the question either way.
 */
#include "app/window/address_question.h"

#include <imgui.h>

#include <algorithm>

#include "app/window/ui_fonts.h"
#include "platform/core/app.h"
#include "platform/engine.h"
#include "platform/ui/text_layout.h"
#include "platform/ui/translation.h"

namespace farmapp::window {

namespace {

// A line still too wide (an address has no spaces to wrap at) is cut
// between characters, so the whole address shows, never clipped.
void CutToWidth(const std::string& line, float font_size, float width, std::vector<std::string>& out) {
  // Works in whole UTF-8 characters: bytes of the form 10xxxxxx continue the one before, so a cut
  // never splits a character.
  std::string piece;
  for (size_t i = 0; i < line.size();) {
    size_t next = i + 1;
    while (next < line.size() && (static_cast<unsigned char>(line[next]) & 0xC0) == 0x80) ++next;
    const std::string glyph = line.substr(i, next - i);
    // The check for an empty piece puts at least one character on each line, so a character wider
    // than the whole width gets a line of its own and no blank line is added.
    if (!piece.empty() && platform::TextWidth(piece + glyph, font_size) > width) {
      out.push_back(std::move(piece));
      piece.clear();
    }
    piece += glyph;
    i = next;
  }
  if (!piece.empty()) out.push_back(std::move(piece));
}

glm::vec4 Scaled(glm::vec4 units, float pixels_per_unit) { return units * pixels_per_unit; }

// The drawable's pixels a window unit: 1 on most desktops, the device pixel
// ratio in a page (whose window is measured in CSS pixels).
float PixelsPerWindowUnit(float drawable_width) {
  // Without a current window, or with one of no width, the ratio is 1. A drawable 1600 wide in a
  // window 800 wide gives 2.
  SDL_Window* window = SDL_GL_GetCurrentWindow();
  int width = 0, height = 0;
  if (window) SDL_GetWindowSize(window, &width, &height);
  return width > 0 ? std::max(1.0f, drawable_width / static_cast<float>(width)) : 1.0f;
}

}  // namespace

// Everything is worked out in units and turned into pixels only at the end. `window` comes in as
// pixels. Nothing is drawn here, so the layout can be computed without a dialog on screen.
AddressQuestionLayout LayOutAddressQuestion(const std::string& question, const std::string& open_label,
                                            const std::string& cancel_label, glm::vec2 window, float pixels_per_unit,
                                            float text_scale) {
  using L = AddressQuestionLayout;
  // The lower limit keeps the division below from meeting zero.
  const float ppu = std::max(pixels_per_unit, 0.01f);
  const glm::vec2 room = window / ppu;  // the window in units
  // A narrow window shrinks the dialog to leave a margin on both sides, and never below zero.
  const float width = std::max(0.0f, std::min(L::kWidth, room.x - 2.0f * L::kMargin));
  const float font = L::kFontSize * text_scale;
  std::vector<std::string> lines;
  for (const std::string& line : platform::WrapText(question, font, width - 2.0f * L::kPadding)) {
    CutToWidth(line, font, width - 2.0f * L::kPadding, lines);
  }
  const float text_height = static_cast<float>(lines.size()) * font * L::kLineHeight;
  // Both buttons share one width, set by the longer label, so they match in every language.
  const float button_width = std::max(
      L::kButtonWidth,
      std::max(platform::TextWidth(open_label, font), platform::TextWidth(cancel_label, font)) + 2.0f * L::kPadding);
  // The buttons keep their usual place until the text grows tall enough to push them down.
  const float button_top = std::max(L::kButtonTop, L::kPadding + text_height + L::kPadding);
  // Side by side where the two fit the dialog; else Open above Cancel, so
  // neither shrinks under a finger's size nor leaves the dialog.
  const bool side_by_side = 2.0f * button_width + L::kButtonGap <= width - 2.0f * L::kPadding;
  const float buttons_height = side_by_side ? L::kButtonHeight : 2.0f * L::kButtonHeight + L::kButtonGap;
  const glm::vec2 size(width, button_top + buttons_height + L::kBottom);
  // Centred, except that a dialog larger than the window starts at the window's edge, which keeps
  // its beginning in view.
  const glm::vec2 corner = glm::max((room - size) * 0.5f, glm::vec2(0.0f));
  const glm::vec2 open_at = corner + glm::vec2(side_by_side ? (width - 2.0f * button_width - L::kButtonGap) * 0.5f
                                                            : (width - button_width) * 0.5f,
                                               button_top);
  // Cancel is placed from Open: one button and a gap to the right, or one button and a gap below.
  const glm::vec2 cancel_at = open_at + (side_by_side ? glm::vec2(button_width + L::kButtonGap, 0.0f)
                                                      : glm::vec2(0.0f, L::kButtonHeight + L::kButtonGap));
  AddressQuestionLayout laid;
  laid.dialog = Scaled({corner.x, corner.y, size.x, size.y}, ppu);
  laid.open = Scaled({open_at.x, open_at.y, button_width, L::kButtonHeight}, ppu);
  laid.cancel = Scaled({cancel_at.x, cancel_at.y, button_width, L::kButtonHeight}, ppu);
  laid.text_at = (corner + L::kPadding) * ppu;
  laid.font_size = font * ppu;
  laid.line_height = font * L::kLineHeight * ppu;
  laid.lines = std::move(lines);
  return laid;
}

void AddressQuestion::StartGame(platform::Engine& engine) {
  app_ = &engine.Service<platform::App>();
  app_->set_use_system_opener(opens_);
  // The callback holds `this`, so this object has to stay alive as long as the App may call it. A
  // second address asked for while the question is open replaces the first.
  if (opens_) app_->set_asker([this](const std::string& address) { asking_ = address; });
}

// An unanswered question is dropped with the game, so it cannot show up in the next one.
void AddressQuestion::EndGame(platform::Engine&) {
  app_ = nullptr;
  asking_.clear();
}

void AddressQuestion::Answer(bool open) {
  // The address is cleared only after this call, which still needs it.
  if (open && app_ && !asking_.empty()) app_->OpenAsked(asking_);
  asking_.clear();
}

// True means the event is taken and must not be passed on. With no question open, everything goes
// through.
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
  const std::string open_label = platform::Tr("Open"), cancel_label = platform::Tr("Cancel");
  // Laid out afresh each frame, so a resized window or a changed text size shows at once.
  const AddressQuestionLayout laid =
      LayOutAddressQuestion(platform::Fill(platform::Tr("Open %s in your browser?"), {asking_}), open_label,
                            cancel_label, glm::vec2(width, height), PixelsPerWindowUnit(width), UiTextScale());
  const glm::vec4 d = laid.dialog;
  ImGui::SetNextWindowPos(ImVec2(d.x, d.y));
  ImGui::SetNextWindowSize(ImVec2(d.z, d.w));
  ImGui::SetNextWindowBgAlpha(0.96f);
  constexpr ImGuiWindowFlags kFlags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                      ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoNav;
  const WidgetFont font(laid.font_size);
  if (ImGui::Begin("##open-address", nullptr, kFlags)) {
    font.ScaleWindow();
    // ImGui places its cursor relative to the window, so the dialog's corner is taken off the
    // layout's screen positions, here and for the buttons.
    float y = laid.text_at.y - d.y;
    for (const std::string& line : laid.lines) {
      ImGui::SetCursorPos(ImVec2(laid.text_at.x - d.x, y));
      ImGui::TextUnformatted(line.c_str());
      y += laid.line_height;
    }
    auto button = [&](const std::string& label, glm::vec4 r) {
      ImGui::SetCursorPos(ImVec2(r.x - d.x, r.y - d.y));
      return ImGui::Button(label.c_str(), ImVec2(r.z, r.w));
    };
    // Both buttons are drawn before either answer is acted on, so the frame is complete even when
    // the question closes in it.
    const bool open = button(open_label, laid.open);
    const bool cancel = button(cancel_label, laid.cancel);
    if (open || cancel) Answer(open);
  }
  // ImGui requires End after every Begin, even one that returned false, so it stands outside the
  // block.
  ImGui::End();
}

}  // namespace farmapp::window
