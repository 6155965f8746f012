#pragma once

#include "engine/Render.h"

namespace engine {
class Animator;
}

/// Draws fighter `index`'s puppet parts in the animator's current pose, at its object's world transform
/// (mirroring included). The part pictures are rasterized once per fighter, at the first draw.
class PuppetDrawable : public engine::Drawable {
public:
    int index = 0;

    /// Takes the animator of its own object.
    void start() override;
    void draw(engine::RenderContext& ctx) override;

private:
    engine::Animator* m_animator = nullptr;
};
