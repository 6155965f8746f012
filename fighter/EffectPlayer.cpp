/*
 * Plays a short sprite sequence once by elapsed time, independent of frame rate, and lists its
 * frames as content.
 */
#include "fighter/EffectPlayer.h"

#include "engine/ContentList.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"

void EffectPlayer::start() {
    if (auto* r = gameObject().getComponent<engine::SpriteRenderer>(); r && !frames.empty()) r->sprite = frames.front();
}

void EffectPlayer::update() {
    if (frames.empty() || secondsPerFrame <= 0.0f) return;
    m_time += engine::Time::deltaTime();
    // At 0.05 seconds per frame, 0.12 seconds gives index 2. The clamp below keeps the last
    // picture once time runs past the list.
    size_t i = static_cast<size_t>(m_time / secondsPerFrame);
    if (i >= frames.size()) i = frames.size() - 1;
    if (auto* r = gameObject().getComponent<engine::SpriteRenderer>()) r->sprite = frames[i];
}

void EffectPlayer::collectContent(engine::ContentList& out) const { out.addAll(frames); }
