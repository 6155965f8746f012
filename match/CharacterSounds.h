#pragma once

#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/Component.h"
#include "engine/Handle.h"

class OpeningCue;

/// The match's opening and closing voice lines; its flags gate the fight and the end panel.
/// Each line waits for the one before it to end on the object's own source.
class CharacterSounds : public engine::Component {
public:
    inline static bool gamestarts = false;
    inline static bool showpop = false;

    std::vector<engine::ClipRef> charstart;
    std::vector<engine::ClipRef> charwin;
    std::vector<engine::ClipRef> charlose;
    engine::AudioSource* player = nullptr;
    int charfighter = 0;
    int charoponent = 0;
    bool startedloop = false;
    bool endloop = false;
    bool finalloop = false;
    std::string volumeoffon;
    bool tutorialCompleted = false;
    bool firstcharsound = true;
    /// What the opening shows: the names while the opening lines play, FIGHT! as the fight begins.
    engine::Ref<OpeningCue> cue;

    /// First activation (after the tutorial decided at load time): resets the flags, reads the fighters and
    /// the sound setting, and opens the sequence unless a tutorial is pending.
    void start() override;
    /// Advances the sequence by at most one line a frame.
    void update() override;
    /// The lines this match can play (both fighters' openings, wins and losses), so none is decoded in the
    /// fight; none with the sound off.
    void collectContent(engine::ContentList& out) const override;

private:
    bool idle() const;
    void play(const std::vector<engine::ClipRef>& lines, int fighter);
    void openingLines();
    void beginFight();
};
