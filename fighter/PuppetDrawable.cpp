/*
 * Draws a fighter as part sprites placed by the evaluated pose. draw first asks the PoseFollower
 * on the same object for its frame and falls back to a frame of its own when that one is for
 * another look or pose. start has to run first, because it finds both the animator and the
 * follower; with no animator the default pose is drawn.
 */
#include "fighter/PuppetDrawable.h"

#include "engine/Animator.h"
#include "engine/ContentList.h"
#include "engine/GameObject.h"
#include "content/fighters/FighterLooks.h"
#include "content/fighters/Puppet.h"
#include "content/fighters/PuppetSprites.h"
#include "fighter/PoseFollower.h"

namespace {

const content::PartSpriteSet& spritesFor(int index) {
    if (index < 0 || index >= content::kFighterLookCount) index = 0;
    return content::puppetPartSprites(content::fighterLook(index));
}

}  // namespace

void PuppetDrawable::collectContent(engine::ContentList& out) const { out.addAll(spritesFor(index)); }

void PuppetDrawable::start() {
    m_animator = gameObject().getComponent<engine::Animator>();
    m_follower = gameObject().getComponent<PoseFollower>();
}

void PuppetDrawable::draw(engine::RenderContext& ctx) {
    const unsigned long long poseVersion = m_animator ? m_animator->poseVersion() : 0;
    const content::PuppetLook& look = content::fighterLook(index);
    const content::PuppetFrame* placed = m_follower ? m_follower->placedFrame(&look, poseVersion) : nullptr;
    // m_framedIndex starts at -1, so the first draw that gets no frame from the follower evaluates
    // one for any roster index.
    if (!placed && (index != m_framedIndex || poseVersion != m_framedPose)) {
        m_frame = m_animator ? content::evaluate(look, m_animator->pose()) : content::evaluate(look, content::Pose{});
        m_framedIndex = index;
        m_framedPose = poseVersion;
    }
    const content::PuppetFrame& frame = placed ? *placed : m_frame;
    const content::PartSpriteSet& sprites = spritesFor(index);
    const engine::Affine2 root = gameObject().worldTransform();
    for (const content::PartDraw& part : frame.parts) {
        const engine::SpriteRef& sprite = sprites[static_cast<size_t>(part.sprite)];
        // The root is multiplied on the left, so a mirrored object flips the puppet as a whole and
        // not each part in place. A part without a sprite is skipped.
        if (sprite) ctx.drawSprite(*sprite, root * part.transform);
    }
}
