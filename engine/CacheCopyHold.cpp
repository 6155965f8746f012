#include "engine/CacheCopyHold.h"

#include "engine/DurableStorage.h"

namespace engine {

void CacheCopyHold::awake() {
    if (m_holding) return;
    m_holding = true;
    DurableStorage::holdCacheCopies();
}

void CacheCopyHold::onDestroy() { release(); }

CacheCopyHold::~CacheCopyHold() { release(); }

void CacheCopyHold::release() {
    if (!m_holding) return;
    m_holding = false;
    DurableStorage::releaseCacheCopies();
}

}  // namespace engine
