// stb's Vorbis decoder (Debian's libstb-dev), built into the engine's sound
// part here, the same code on the desktop and in the browser.
#include <stb/stb_vorbis.h>
