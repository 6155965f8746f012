#include "engine/DurableStorage.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine {

void DurableStorage::committed() {
#ifdef __EMSCRIPTEN__
    // The page owns the copy (FS.syncfs); it also copies on pagehide and when the tab is hidden.
    EM_ASM({ if (Module.zanfraySync) Module.zanfraySync(); });
#endif
}

void DurableStorage::cacheWritten() {
#ifdef __EMSCRIPTEN__
    EM_ASM({ if (Module.zanfrayCacheSync) Module.zanfrayCacheSync(); });
#endif
}

}  // namespace engine
