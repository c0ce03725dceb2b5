#pragma once
// The words on the field's progress bar: what the level's tool has done so
// far and how much completes the field ("Ploughed 120 / 259"). On a level
// with no field to work the bar says nothing. It reads the level director's
// count each frame and writes only its own label.

#include <string>

#include "platform/engine.h"
#include "platform/ui/ui_elements.h"

namespace game {

class FieldBarCaption : public platform::Component {
 public:
  platform::Ref<platform::Text> caption;

  // "Ploughed 120 / 259" for the level's count; empty where the level works no field.
  static std::string CaptionFor(int levelno, int counted);
  static void Describe(platform::Fields<FieldBarCaption>& f);

 private:
  void LateUpdate() override;
};

}  // namespace game
