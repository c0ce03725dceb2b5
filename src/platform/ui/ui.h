#pragma once
// Screen UI: canvases and panels are ordinary scene objects; these components
// give them a screen rectangle, labels, sliders and buttons, and UISystem
// delivers pointer presses to them.

#include "platform/ui/button.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/layout_check.h"
#include "platform/ui/text_layout.h"
#include "platform/ui/translation.h"
#include "platform/ui/ui_elements.h"
#include "platform/ui/ui_navigation.h"
#include "platform/ui/ui_system.h"
