#pragma once

#include "engine/Component.h"

namespace engine {

/// While it lives (from awake), the content cache's copies to durable storage wait
/// (DurableStorage::holdCacheCopies): a fight's scene carries one, so pictures and sounds made for the
/// fight are copied after it, not in the middle of it.
class CacheCopyHold : public Component {
public:
    void awake() override;
    void onDestroy() override;
    ~CacheCopyHold() override;

private:
    void release();
    bool m_holding = false;
};

}  // namespace engine
