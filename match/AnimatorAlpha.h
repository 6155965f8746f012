#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

/// Applies the "alpha" channel of its object's Animator (0..1) to the Image and Text colours of the
/// object and its descendants, scaling the alpha each had at first activation. For fading overlays.
class AnimatorAlpha : public engine::Component {
public:
    /// Takes the animator and the images and texts of the subtree with their own alphas.
    void start() override;
    /// Writes the current alpha (the animator advances after the updates, so the look trails by one frame).
    void update() override;
    /// The alpha last applied, 0..1.
    float alpha() const { return m_alpha; }

private:
    void apply(float alpha);

    struct ImageAlpha {
        engine::Image* image;
        unsigned char base;
    };
    struct TextAlpha {
        engine::Text* text;
        unsigned char base;
        unsigned char outlineBase;
    };
    std::vector<ImageAlpha> m_images;
    std::vector<TextAlpha> m_texts;
    float m_alpha = 1.0f;
};
