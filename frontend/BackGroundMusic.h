#pragma once

#include "engine/Audio.h"
#include "engine/Component.h"
#include "engine/Handle.h"

namespace engine {
class World;
}

/// The menu music: one object that survives scene loads and plays on every menu screen; later copies remove
/// themselves. It ends when the ladder, the match or the campaign introduction opens, and follows the sound
/// setting every frame (stops on "OFF", starts again from the beginning on "ON").
class BackGroundMusic : public engine::Component {
public:
    engine::ClipRef menu;

    void collectContent(engine::ContentList& out) const override;

    /// Builds a menu scene's music object ("BackGroundMusic", with its audio source and the menu clip).
    /// Call it from any menu screen's builder: only the first copy lives on.
    static BackGroundMusic& create(engine::World& world);
    /// The menu theme, traced as `menu` (one clip for the process, so its samples are made once).
    static engine::ClipRef menuTheme();

    /// Load time: survives loads and takes the slot, or removes itself when another copy holds it; the slot's
    /// holder starts the music unless sound is switched off.
    void awake() override;
    /// Ends the object when a scene without menu music is active, then follows "SoundOFFON".
    void update() override;

private:
    engine::AudioSource* audio() const;

    inline static engine::Ref<BackGroundMusic> instance;
    bool m_duplicate = false;
};
