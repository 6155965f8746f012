#include "fighter/PuppetDrawable.h"

#include <array>
#include <memory>

#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "content/fighters/FighterLooks.h"
#include "content/fighters/Puppet.h"
#include "content/fighters/PuppetSprites.h"

namespace {

using PartSprites = std::array<engine::SpriteRef, static_cast<size_t>(content::PartSprite::Count)>;

const PartSprites& spritesFor(int index) {
    static std::array<std::unique_ptr<PartSprites>, content::kFighterLookCount> cache;
    if (index < 0 || index >= content::kFighterLookCount) index = 0;
    auto& slot = cache[static_cast<size_t>(index)];
    if (!slot) {
        const content::PuppetLook& look = content::fighterLook(index);
        const content::PuppetSprites pictures = content::buildPuppetSprites(look);
        slot = std::make_unique<PartSprites>();
        for (size_t i = 0; i < slot->size(); ++i) {
            const content::PartPicture& part = pictures.parts[i];
            if (part.pixels.empty()) continue;
            const auto sprite = static_cast<content::PartSprite>(i);
            (*slot)[i] = engine::Sprite::fromPixmap(look.name + "." + content::partSpriteName(sprite),
                                                    std::make_shared<engine::Pixmap>(part.pixels),
                                                    pictures.pixelsPerUnit, part.pivot01());
        }
    }
    return *slot;
}

}  // namespace

void PuppetDrawable::start() { m_animator = gameObject().getComponent<engine::Animator>(); }

void PuppetDrawable::draw(engine::RenderContext& ctx) {
    const content::PuppetLook& look = content::fighterLook(index);
    const content::Pose pose = m_animator ? content::Pose::fromMap(m_animator->pose()) : content::Pose{};
    const content::PuppetFrame frame = content::evaluate(look, pose);
    const PartSprites& sprites = spritesFor(index);
    const engine::Affine2 root = gameObject().worldTransform();
    for (const content::PartDraw& part : frame.parts) {
        const engine::SpriteRef& sprite = sprites[static_cast<size_t>(part.sprite)];
        if (sprite) ctx.drawSprite(*sprite, root * part.transform);
    }
}
