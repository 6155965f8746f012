#pragma once

#include "engine/Audio.h"

/// A screen's music following the stored sound setting, read every frame.
namespace SoundSetting {

/// Stops `source` on "OFF"; on "ON" starts `clip` from the beginning, looping, when the source is silent.
/// A missing setting (or a missing source) changes nothing.
void follow(engine::AudioSource* source, const engine::ClipRef& clip);

}  // namespace SoundSetting
