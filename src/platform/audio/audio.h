#pragma once
// Sound: clips by name, sources that play them, and a backend that turns
// those calls into sound (SDL in the window) or just records them (headless).

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
