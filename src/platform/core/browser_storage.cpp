#include "platform/core/browser_storage.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/em_asm.h>
#endif

namespace platform::browser_storage {

void KeepWrites() {
#ifdef __EMSCRIPTEN__
  // The file system and the browser's storage belong to the page's thread;
  // a write made on another thread asks it from there.
  MAIN_THREAD_ASYNC_EM_ASM({
    if (Module["farmKeepWrites"]) Module["farmKeepWrites"]();
  });
#endif
}

}  // namespace platform::browser_storage
