#pragma once

#include <vector>

#include "engine/Render.h"

/// Steps its object's SpriteRenderer through a short list of frames, then holds the last one.
class EffectPlayer : public engine::Component {
public:
    std::vector<engine::SpriteRef> frames;
    float secondsPerFrame = 0.05f;

    /// Shows the first frame.
    void start() override;
    /// Advances by frame time.
    void update() override;
    void collectContent(engine::ContentList& out) const override;

private:
    float m_time = 0.0f;
};
