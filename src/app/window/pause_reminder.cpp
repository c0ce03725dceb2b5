/*
 * Lays out the mission text over the pause panel and draws it. PauseReminderNow works afresh from
 * the game's state at each call and gives nothing unless the panel is active and the mission has
 * text. PaintPauseReminder draws its lines from the box's upper edge down, scaled from canvas
 * units to the window.
 */
#include "app/window/pause_reminder.h"

#include <imgui.h>

#include "app/window/ui_fonts.h"
#include "game/level/game_manager.h"
#include "platform/engine.h"
#include "platform/ui/translation.h"
#include "platform/ui/ui.h"

namespace farmapp::window {

namespace {

// Between the panel's title (its foot 75 units over the middle) and its
// buttons (their tops 25 under it), on the panel's dark cover.
constexpr float kFont = 24.0f;
constexpr float kWidth = 860.0f;
constexpr float kTop = 68.0f;  // over the canvas's middle
// Three lines end 4 units under the middle (68 - 72); a fourth would end 28 under, over the
// buttons.
constexpr int kMostLines = 3;

}  // namespace

std::optional<PauseReminder> PauseReminderNow(platform::Engine&, glm::vec2 canvas) {
  const game::GameManager* director = game::GameManager::instance.TryGet();
  if (!director) return std::nullopt;
  const platform::SceneObject* pause = director->LevelPausePanal.TryGet();
  const platform::Text* mission = director->Inst.TryGet();
  if (!pause || !pause->activeInHierarchy() || !mission || mission->text.empty()) return std::nullopt;
  PauseReminder reminder;
  // Translated before wrapping, since the line breaks depend on the words shown.
  reminder.lines = platform::WrapText(platform::Tr(mission->text), kFont, kWidth);
  if (reminder.lines.size() > static_cast<size_t>(kMostLines)) reminder.lines.resize(kMostLines);
  const float height = kFont * static_cast<float>(reminder.lines.size());
  // The upper edge stays 68 over the middle and the box grows downward: two lines are 48 high, so
  // y is 20 over it.
  reminder.box = {0.5f * (canvas.x - kWidth), 0.5f * canvas.y + kTop - height, kWidth, height};
  return reminder;
}

void PaintPauseReminder(platform::Engine& engine, const platform::CanvasScaler& scaler) {
  const std::optional<PauseReminder> reminder = PauseReminderNow(engine, scaler.canvasSize());
  if (!reminder) return;
  const float s = scaler.scale();
  ImDrawList& draw = *ImGui::GetBackgroundDrawList();
  // The box's w is its height and canvas y runs upward, so each further line subtracts kFont.
  float top = reminder->box.y + reminder->box.w;
  for (const std::string& line : reminder->lines) {
    const float width = platform::TextWidth(line, kFont);
    const glm::vec2 at = scaler.ToWindow({0.5f * (scaler.canvasSize().x - width), top});
    AddUiText(draw, kFont * s, ImVec2(at.x, at.y), IM_COL32(255, 236, 170, 255), line);
    top -= kFont;
  }
}

}  // namespace farmapp::window
