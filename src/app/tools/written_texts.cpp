/*
 * Measures, without playing, the texts that game code puts into labels. The walk over the engine's
 * objects looks for four components that own such a label, and each text one of them can show goes
 * through Measure, which adds a fault when it does not fit. Inactive objects are visited too,
 * since panels may be hidden when the scene is built.
 */
#include "app/tools/written_texts.h"

#include <string>

#include "game/fieldwork/field_bar_caption.h"
#include "game/fieldwork/field_tool.h"
#include "game/level/game_manager.h"
#include "game/level/panel_captions.h"
#include "game/shared/level_rules.h"
#include "platform/engine.h"
#include "platform/ui/ui.h"

namespace farmapp {

namespace {

// `english` is the text before translation; the fault quotes the translated one. A label without a
// rectangle, or an empty text, is passed over without a fault.
void Measure(const platform::Text& label, const std::string& english, float text_scale, const std::string& what,
             std::vector<platform::LayoutFault>& faults) {
  const auto* rect = label.sceneObject().GetComponent<platform::UIRect>();
  if (!rect || english.empty()) return;
  const std::string shown = platform::Tr(english);
  // Scaled in the same step as the player's text size, so a text that fits at scale 1 may fail at
  // a larger one.
  const float font_size = platform::ScaledFontSize(static_cast<float>(label.fontSize), text_scale);
  // The third and fourth values are the rectangle's width and height; its position plays no part
  // in the fit.
  const glm::vec4 r = rect->ScreenRect();
  const platform::TextFit fit = platform::FitText(shown, font_size, glm::vec2(r.z, r.w));
  if (fit.fits) return;
  auto size = [](glm::vec2 s) { return std::to_string(static_cast<int>(s.x)) + " x " + std::to_string(static_cast<int>(s.y)); };
  faults.push_back({label.sceneObject().Path(), what + " \"" + shown + "\" needs " + size(fit.needed) +
                                                   " at font size " + std::to_string(static_cast<int>(font_size)) +
                                                   " but its rectangle is " + size(glm::vec2(r.z, r.w))});
}

}  // namespace

std::vector<platform::LayoutFault> CheckWrittenTexts(platform::Engine& engine, float text_scale) {
  std::vector<platform::LayoutFault> faults;
  engine.ForEachObject(
      [&](platform::SceneObject& object) {
        // A component whose label is not set is skipped, as there is nothing to measure against.
        if (const auto* director = object.GetComponent<game::GameManager>(); director && director->Inst) {
          // Levels are counted from 0 here, and the fault names them by that number.
          for (size_t level = 0; level < director->Instruc.size(); ++level) {
            Measure(*director->Inst, director->Instruc[level], text_scale,
                    "level " + std::to_string(level) + "'s instruction", faults);
          }
        }
        if (const auto* flicker = object.GetComponent<game::FlickerCaption>(); flicker && flicker->caption) {
          for (const char* text : game::FlickerCaption::kCaptions) {
            Measure(*flicker->caption, text, text_scale, "the flicker panel's caption", faults);
          }
        }
        if (const auto* failed = object.GetComponent<game::FailedCaption>(); failed && failed->caption) {
          for (const char* text : game::FailedCaption::kCaptions) {
            Measure(*failed->caption, text, text_scale, "the failed panel's reason", faults);
          }
        }
        if (const auto* bar = object.GetComponent<game::FieldBarCaption>(); bar && bar->caption) {
          // The widest count a level shows: every tile done.
          for (int level = 0; level < game::kLevelCount; ++level) {
            // The caption is made by the function the component itself offers, so the check does
            // not keep a second copy of the wording.
            Measure(*bar->caption, game::FieldBarCaption::CaptionFor(level, game::FieldTool::kCompletionCount),
                    text_scale, "level " + std::to_string(level) + "'s field caption", faults);
          }
        }
      },
      /*include_inactive=*/true);
  return faults;
}

}  // namespace farmapp
