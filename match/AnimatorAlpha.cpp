/*
 * Fades a whole subtree from one animated number. At start the object and its descendants are
 * walked once, and pointers to their images and texts are kept with the starting alphas; update
 * then reads the channel and rewrites those colours. Children added later are not picked up.
 */
#include "match/AnimatorAlpha.h"

#include <algorithm>

#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/UI.h"

namespace {

unsigned char scaled(unsigned char base, float alpha) {
    // Adding 0.5 before the truncating cast rounds to nearest: base 255 at alpha 0.5 gives 128,
    // not 127.
    return static_cast<unsigned char>(std::clamp(static_cast<float>(base) * alpha + 0.5f, 0.0f, 255.0f));
}

template <class Visit>
void forSubtree(engine::GameObject& object, const Visit& visit) {
    visit(object);
    for (const auto& child : object.children()) forSubtree(*child, visit);
}

}  // namespace

void AnimatorAlpha::start() {
    m_images.clear();
    m_texts.clear();
    forSubtree(gameObject(), [this](engine::GameObject& o) {
        for (const auto& c : o.components()) {
            if (auto* image = dynamic_cast<engine::Image*>(c.get())) m_images.push_back({image, image->color.a});
            if (auto* text = dynamic_cast<engine::Text*>(c.get()))
                m_texts.push_back({text, text->color.a, text->outline.a});
        }
    });
    update();
}

void AnimatorAlpha::update() {
    const auto* animator = gameObject().getComponent<engine::Animator>();
    apply(animator ? std::clamp(animator->channel("alpha", 1.0f), 0.0f, 1.0f) : 1.0f);
}

void AnimatorAlpha::apply(float alpha) {
    m_alpha = alpha;
    // Scaled from the stored base, not the current colour, so frames do not compound and a fade to
    // 0 can come back.
    for (const ImageAlpha& i : m_images) i.image->color.a = scaled(i.base, alpha);
    for (const TextAlpha& t : m_texts) {
        t.text->color.a = scaled(t.base, alpha);
        t.text->outline.a = scaled(t.outlineBase, alpha);
    }
}
