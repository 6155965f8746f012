/*
 * Pairs one hold on durable storage's cache copies with one release.
 */
#include "engine/CacheCopyHold.h"

#include "engine/DurableStorage.h"

namespace engine {

CacheCopyHold::CacheCopyHold() { DurableStorage::holdCacheCopies(); }

void CacheCopyHold::onDestroy() { release(); }

CacheCopyHold::~CacheCopyHold() { release(); }

void CacheCopyHold::release() {
    // Both onDestroy() and the destructor come here; only the first releases.
    if (!m_holding) return;
    m_holding = false;
    DurableStorage::releaseCacheCopies();
}

}  // namespace engine
