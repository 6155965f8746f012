#pragma once

#include "engine/Audio.h"
#include "engine/Component.h"
#include "engine/Handle.h"

namespace engine {
class World;
}

/// The menu music: one object that survives scene loads and plays on every menu screen; later copies remove
/// themselves. It ends when the ladder, the match or the campaign introduction opens.
class BackGroundMusic : public engine::Component {
public:
    engine::ClipRef menu;

    void collectContent(engine::ContentList& out) const override;

    /// Builds a menu scene's music object ("BackGroundMusic", with its audio source and the menu clip).
    static BackGroundMusic& create(engine::World& world);

private:
    inline static engine::Ref<BackGroundMusic> instance;
};
