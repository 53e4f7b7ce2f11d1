#include "engine/core/PersistentStorage.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine {

void FlushPersistentStorage() {
#ifdef __EMSCRIPTEN__
  // The page mounted the data directory and set vornFlush up (web/pre.js); a page without it
  // (the node smoke run) keeps the files in memory.
  EM_ASM({
    if (Module.vornFlush) Module.vornFlush();
  });
#endif
}

}  // namespace engine
