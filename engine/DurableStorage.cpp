#include "engine/DurableStorage.h"

#include <mutex>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine {

namespace {

// Content is kept from worker threads too.
std::mutex g_mutex;
int g_holds = 0;
bool g_pending = false;
long long g_asked = 0;

void askCacheCopy() {
    ++g_asked;
#ifdef __EMSCRIPTEN__
    EM_ASM({ if (Module.zanfrayCacheSync) Module.zanfrayCacheSync(); });
#endif
}

}  // namespace

void DurableStorage::committed() {
#ifdef __EMSCRIPTEN__
    // The page owns the copy (FS.syncfs); it also copies on pagehide and when the tab is hidden.
    EM_ASM({ if (Module.zanfraySync) Module.zanfraySync(); });
#endif
}

void DurableStorage::cacheWritten() {
    std::lock_guard lock(g_mutex);
    if (g_holds > 0)
        g_pending = true;
    else
        askCacheCopy();
}

void DurableStorage::holdCacheCopies() {
    std::lock_guard lock(g_mutex);
    ++g_holds;
}

void DurableStorage::releaseCacheCopies() {
    std::lock_guard lock(g_mutex);
    if (g_holds > 0) --g_holds;
    if (g_holds == 0 && g_pending) {
        g_pending = false;
        askCacheCopy();
    }
}

void DurableStorage::pageHidden() {
    std::lock_guard lock(g_mutex);
    if (!g_pending) return;
    g_pending = false;
    askCacheCopy();
}

long long DurableStorage::cacheCopiesAsked() {
    std::lock_guard lock(g_mutex);
    return g_asked;
}

}  // namespace engine
