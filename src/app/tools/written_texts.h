#pragma once
// The texts the game writes into a scene's labels while it plays (a level's
// instruction into the mission panel's label, the field's progress into the
// bar's caption, the flicker and failed panels' captions), each measured in the label it is written into, as the
// layout check measures the texts the scene files give: in the language in
// use, at the player's text size. A scene's own text for those labels is
// empty or a stand-in, so only this sees whether the real ones fit.

#include <vector>

#include "platform/ui/layout_check.h"

namespace platform {
class Engine;
}

namespace farmapp {

// Every written text that does not fit its label, in a scene built (not
// awoken) in `engine`.
std::vector<platform::LayoutFault> CheckWrittenTexts(platform::Engine& engine, float text_scale);

}  // namespace farmapp
