/*
 * Acts only where the stored setting and the source's state disagree, so calling it every frame
 * does not restart music already playing.
 */
#include "audio/SoundSetting.h"

#include <string>

#include "audio/GameUtils.h"
#include "data/SettingsStore.h"
#include "data/StoredKeys.h"

void SoundSetting::follow(engine::AudioSource* source, const engine::ClipRef& clip) {
    if (!source || !SettingsStore::HasKey(StoredKeys::soundOFFON)) return;
    const std::string sound = SettingsStore::GetString(StoredKeys::soundOFFON);
    // A stored value other than these two leaves the source as it is.
    if (sound == StoredKeys::off && source->isPlaying())
        GameUtils::stopsound(source);
    else if (sound == StoredKeys::on && !source->isPlaying())
        GameUtils::playSoundBackGround(clip, source);
}
