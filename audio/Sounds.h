#pragma once

#include <array>
#include <string>

#include "engine/Audio.h"
#include "engine/Component.h"
#include "engine/Handle.h"

/// The fight scene's sound bank: the shared clips every fighter, the match and the tutorial play.
/// Registers itself in `instance` at load time; a later bank leaves a live one in place.
class Sounds : public engine::Component {
public:
    /// The registered bank; empty until one loads (and again once its scene has ended).
    inline static engine::Ref<Sounds> instance;

    engine::ClipRef womanHit;
    engine::ClipRef manHit;
    engine::ClipRef background;
    engine::ClipRef zaroviaBackground;
    std::array<engine::ClipRef, 3> punch;
    engine::ClipRef throww;
    engine::ClipRef broke;
    engine::ClipRef aplause;
    engine::ClipRef menu;
    engine::ClipRef gunshot;
    engine::ClipRef block;
    engine::ClipRef specialme;
    engine::ClipRef specialai;
    engine::ClipRef lose;
    /// The quiet loop under the end panels once the end clip is over.
    engine::ClipRef results;

    /// Load time: takes `instance` when it is empty or its bank has ended; otherwise leaves it.
    void awake() override;
    /// The stored sound setting as the fight scene's objects read it ("ON", or missing).
    static bool soundOn();
    /// The effects some part of the game plays (unplayed ones are made on use; the music is added by the
    /// one that plays it).
    void collectContent(engine::ContentList& out) const override;
    /// Fills every clip field with the game's synthesized clips (drawn on first play).
    void fillWithSynthesizedClips();

    /// The clip held by the field of that name ("punch0".."punch2" for the array); null for any other name.
    engine::ClipRef clipByName(const std::string& field) const;
};
