// stb's Vorbis decoder (Debian's libstb-dev, mended by cmake/stb_vorbis.cmake),
// built into the engine's sound part here, the same code on the desktop and
// in the browser.
#include <stb_vorbis_mended.h>
