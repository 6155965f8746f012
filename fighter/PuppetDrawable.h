#pragma once

#include "content/fighters/Puppet.h"
#include "engine/Render.h"

namespace engine {
class Animator;
}
class PoseFollower;

/// Draws fighter `index`'s puppet parts in the animator's current pose, at its object's world transform
/// (mirroring included). The part pictures are made once per fighter, by the load that shows it.
class PuppetDrawable : public engine::Drawable {
public:
    int index = 0;

    /// Takes the animator of its own object.
    void start() override;
    void draw(engine::RenderContext& ctx) override;
    void collectContent(engine::ContentList& out) const override;

private:
    engine::Animator* m_animator = nullptr;
    const PoseFollower* m_follower = nullptr;  // works the same pose out for the fight, when there is one
    // The parts of the last pose drawn, kept while the animator's pose and the fighter stay the same.
    content::PuppetFrame m_frame;
    int m_framedIndex = -1;
    unsigned long long m_framedPose = 0;
};
