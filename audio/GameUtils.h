#pragma once

#include "engine/Audio.h"

/// Playback helpers every sound of the game goes through. They never consult the sound setting: the
/// callers do.
class GameUtils {
public:
    /// Stop; set the clip; looping off; position 0; play. A missing source or clip logs once and does nothing.
    static void playSound(const engine::ClipRef& clip, engine::AudioSource* audio);
    /// Stop; set the clip; looping on; position 0; play. A missing source or clip logs once and does nothing.
    static void playSoundBackGround(const engine::ClipRef& clip, engine::AudioSource* audio);
    /// Stops the source; a missing source is ignored.
    static void stopsound(engine::AudioSource* audio);
};
