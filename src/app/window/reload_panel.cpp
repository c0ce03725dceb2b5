/*
 * Draws the errors of a failed scene reload as a dark red box over the game. Nothing is kept
 * between calls: SceneReload holds the errors and the last action, so the box goes on the first
 * call that finds the error list empty.
 */
#include "app/window/reload_panel.h"

#include <imgui.h>

#include <algorithm>

#include "app/session/scene_reload.h"
#include "app/window/ui_fonts.h"

namespace farmapp::window {

void PaintReloadPanel(const SceneReload& reload, float width, float height) {
  if (reload.errors().empty()) return;
  // Two percent of the width, but at least 8: 1000 wide gives 20, 300 gives 8.
  const float margin = std::max(8.0f, width * 0.02f);
  // Below the strip the ad networks' top banners take.
  ImGui::SetNextWindowPos(ImVec2(margin, std::max(margin, height * 0.12f)));
  // Equal least and greatest widths fix the width, while the height follows the text up to 60% of
  // the window.
  ImGui::SetNextWindowSizeConstraints(ImVec2(width - 2 * margin, 0), ImVec2(width - 2 * margin, height * 0.6f));
  ImGui::SetNextWindowBgAlpha(0.92f);
  ImGui::PushStyleColor(ImGuiCol_WindowBg, IM_COL32(90, 16, 16, 255));
  ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(255, 240, 230, 255));
  // At the player's text size; what does not fit the panel's most height scrolls.
  constexpr ImGuiWindowFlags kFlags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize |
                                      ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoMove |
                                      ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_AlwaysAutoResize |
                                      ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav;
  const WidgetFont font(static_cast<float>(UiFonts::kWidgetSize) * UiTextScale());
  if (ImGui::Begin("##scene-reload-errors", nullptr, kFlags)) {
    font.ScaleWindow();
    // Measured from the panel's own left edge; the panel is two margins narrower than the window,
    // so text wraps one margin short of its right side.
    ImGui::PushTextWrapPos(width - 3 * margin);
    ImGui::TextUnformatted(reload.last_action().c_str());
    ImGui::Separator();
    for (const std::string& line : reload.errors()) ImGui::TextUnformatted(line.c_str());
    ImGui::PopTextWrapPos();
    ImGui::Separator();
    ImGui::TextUnformatted("Save the file again once it is mended: this panel goes and the scene reloads.");
  }
  // ImGui needs End even when Begin returned false, so it stays outside the if.
  ImGui::End();
  ImGui::PopStyleColor(2);
}

}  // namespace farmapp::window
