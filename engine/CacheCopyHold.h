#pragma once

#include "engine/Component.h"

namespace engine {

/// While it lives (from the moment it is added, so the content its scene's load makes is held too), the
/// content cache's copies to durable storage wait
/// (DurableStorage::holdCacheCopies): a fight's scene carries one, so pictures and sounds made for the
/// fight are copied after it, not in the middle of it.
class CacheCopyHold : public Component {
public:
    CacheCopyHold();
    void onDestroy() override;
    ~CacheCopyHold() override;

private:
    void release();
    bool m_holding = true;
};

}  // namespace engine
