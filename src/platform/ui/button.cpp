#include "platform/ui/button.h"

namespace platform {

void Button::Describe(Fields<Button>& f) {
  f.field("interactable", &Button::interactable).field("onClick", &Button::onClick);
}

bool Button::Press() {
  if (!interactable || !isActiveAndEnabled()) return false;
  ++presses_;
  // By index: a bound call may not add bindings, but it must not be able to
  // invalidate the loop either.
  for (size_t i = 0; i < onClick.size(); ++i) {
    const OperationBinding& binding = onClick[i];
    Component* target = binding.target.TryGet();
    if (!target) {
      Log::Warning("Button \"" + sceneObject().Path() + "\": the target of \"" + binding.operation + "\" is gone");
      continue;
    }
    engine().Guard(*target, binding.operation.c_str(), [&] {
      if (!binding.Call()) {
        Log::Warning("Button \"" + sceneObject().Path() + "\": " + target->TypeName() + " on \"" +
                     target->sceneObject().Path() + "\" cannot take \"" + binding.operation + "\" with this argument");
      }
    });
  }
  return true;
}

FARM_REGISTER_TYPE(Button);

}  // namespace platform
