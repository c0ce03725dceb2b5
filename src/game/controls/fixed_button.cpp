/*
 * Registers the button type and exposes its held state as a field.
 */
#include "game/controls/fixed_button.h"

namespace game {

void FixedButton::Describe(platform::Fields<FixedButton>& f) { f.field("Pressed", &FixedButton::Pressed); }

FARM_REGISTER_TYPE(FixedButton);

}  // namespace game
