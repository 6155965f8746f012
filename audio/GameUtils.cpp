/*
 * Both play calls share one routine that restarts a source on a clip, differing only in the loop
 * flag.
 */
#include "audio/GameUtils.h"

#include "engine/GameObject.h"
#include "engine/Log.h"

namespace {

void startClip(const engine::ClipRef& clip, engine::AudioSource* audio, bool loop) {
    if (!audio) {
        engine::debugLogOnce("GameUtils:nosource", "a clip was played without an audio source");
        return;
    }
    // Returns before the stop below, so a missing clip leaves whatever the source was playing
    // untouched.
    if (!clip) {
        // The object's name in the key gives each differently named object its own single log
        // entry.
        engine::debugLogOnce("GameUtils:noclip:" + audio->gameObject().name(),
                             "a missing clip was played on " + audio->gameObject().name());
        return;
    }
    audio->stop();
    audio->clip = clip;
    audio->loop = loop;
    audio->setTime(0.0);
    audio->play();
}

}  // namespace

void GameUtils::playSound(const engine::ClipRef& clip, engine::AudioSource* audio) { startClip(clip, audio, false); }

void GameUtils::playSoundBackGround(const engine::ClipRef& clip, engine::AudioSource* audio) {
    startClip(clip, audio, true);
}

void GameUtils::stopsound(engine::AudioSource* audio) {
    if (audio) audio->stop();
}
