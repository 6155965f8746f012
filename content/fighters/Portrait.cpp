#include "content/fighters/Portrait.h"

#include "content/fighters/PoseChannels.h"
#include "content/fighters/Puppet.h"
#include "content/fighters/PuppetClip.h"
#include "content/fighters/PuppetSprites.h"
#include "content/raster/VectorArt.h"

namespace content {

engine::Pixmap fighterPortrait(const PuppetLook& look, int size) {
    engine::Pixmap pm(size, size);
    // The panel: the fighter's colour pair, muted, in the house outline.
    VectorArt panel;
    const float s = static_cast<float>(size);
    panel.setOutline({30, 22, 34, 255}, 3.0f * 110.0f / s);
    panel.shape(Path::roundRect({0.03f, 0.03f}, {0.97f, 0.97f}, 0.12f), mix(look.primary, {60, 60, 70, 255}, 0.55f),
                mix(look.secondary, {40, 40, 50, 255}, 0.5f), 0.5f);
    panel.render(pm, {s, 0, 0, -s, 0, s});

    // The fighter in a calm guard, drawn big: head and shoulders fill the panel.
    Pose pose = findFighterClip(clipname::kIdle)->sample(0.0f);
    pose.set(channel::kArmFUpper, 10).set(channel::kArmBUpper, 5).set(channel::kArmFLower, 20).set(channel::kArmBLower, 20);
    pose.set(channel::kTorso, 2).set(channel::kHead, 0).set(channel::kAura, 1);
    const PuppetFrame frame = evaluate(look, pose);
    const float ppu = s / (look.build.headHeight * 2.7f);
    const PuppetSprites sprites = buildPuppetSprites(look, ppu);
    const engine::Vec2 h = frame.head;
    const engine::Affine2 toPx{ppu, 0, 0, -ppu, s * 0.5f + h.x * ppu, s * 0.42f + h.y * ppu};
    drawPuppet(pm, sprites, frame, toPx);
    // Keep the art inside the rounded panel.
    engine::Pixmap mask(size, size);
    VectorArt clip;
    clip.fill(Path::roundRect({0.012f, 0.012f}, {0.988f, 0.988f}, 0.13f), {255, 255, 255, 255});
    clip.render(mask, {s, 0, 0, -s, 0, s});
    for (size_t i = 3; i < pm.rgba.size(); i += 4) pm.rgba[i] = static_cast<std::uint8_t>(pm.rgba[i] * mask.rgba[i] / 255);
    return pm;
}

}  // namespace content
