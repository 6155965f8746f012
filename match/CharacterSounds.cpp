/*
 * Plays a match's voice lines in order on one audio source and turns their progress into flags.
 * After start has reset the flags and read the fighters, update polls the source and takes the
 * next step when it falls silent: the fighter's opening line, the opponent's, the start of the
 * fight, then two closing lines and showpop. Nothing begins until the tutorial's static flag is
 * true, and with the sound off the fight begins without any lines.
 */
#include "match/CharacterSounds.h"

#include "audio/GameUtils.h"
#include "audio/Sounds.h"
#include "data/SettingsStore.h"
#include "data/StoredKeys.h"
#include "engine/ContentList.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Trace.h"
#include "frontend/TutorialManager.h"
#include "match/GameManager.h"
#include "match/OpeningCue.h"

// A missing source counts as idle, so the sequence runs on instead of waiting for a line that
// cannot end.
bool CharacterSounds::idle() const { return !player || !player->isPlaying(); }

void CharacterSounds::play(const std::vector<engine::ClipRef>& lines, int fighter) {
    // A fighter without a line leaves the source untouched, so it stays idle and the next step
    // follows.
    if (fighter < 0 || fighter >= static_cast<int>(lines.size())) {
        engine::debugLogOnce("voices:range:" + std::to_string(fighter),
                             "no voice line for fighter " + std::to_string(fighter));
        return;
    }
    GameUtils::playSound(lines[static_cast<size_t>(fighter)], player);
}

// The first opening line, under the two names.
void CharacterSounds::openingLines() {
    play(charstart, charfighter);
    // Cleared even if no line could be played, which lets update go on to the opponent's line.
    firstcharsound = false;
    if (OpeningCue* c = cue.get()) c->showNames(charfighter, charoponent);
}

// The fight begins, with its cue in the same frame; traced once per match.
void CharacterSounds::beginFight() {
    // A silent match calls this on each update, so the repeats must have no effect.
    if (gamestarts) return;
    gamestarts = true;
    if (OpeningCue* c = cue.get()) c->showFight();
    engine::Trace::event("match", {{"phase", "start"}});
}

void CharacterSounds::start() {
    startedloop = false;
    // This flag and showpop are static and outlive the previous match's object, so they must be
    // cleared for each match.
    gamestarts = false;
    endloop = false;
    finalloop = false;
    showpop = false;
    firstcharsound = true;
    tutorialCompleted = TutorialManager::tutorialCompleted;
    volumeoffon = SettingsStore::HasKey(StoredKeys::soundOFFON) ? SettingsStore::GetString(StoredKeys::soundOFFON)
                                                                 : std::string(StoredKeys::on);
    player = gameObject().getComponent<engine::AudioSource>();
    // The same fighters the match controller created, damaged store values included.
    GameManager::matchFighters(SettingsStore::GetString(StoredKeys::arcadeOrNormal), charfighter, charoponent);
    // With a tutorial pending the opening is left to update, which asks for the flag again each
    // frame.
    if (!tutorialCompleted) return;
    if (volumeoffon == StoredKeys::on) {
        openingLines();
    } else {
        beginFight();
    }
}

void CharacterSounds::collectContent(engine::ContentList& out) const {
    if (!Sounds::soundOn()) return;
    // Asked at load too, before start() has read the fighters: the same choice it makes.
    int p = charfighter, o = charoponent;
    // A null player is taken as the sign that start has not run; the fighters then go into locals,
    // as this const method cannot store them.
    if (!player) GameManager::matchFighters(SettingsStore::GetString(StoredKeys::arcadeOrNormal), p, o);
    for (const std::vector<engine::ClipRef>* lines : {&charstart, &charwin, &charlose})
        for (int fighter : {p, o})
            if (fighter >= 0 && fighter < static_cast<int>(lines->size())) out.add((*lines)[static_cast<size_t>(fighter)]);
}

void CharacterSounds::update() {
    if (!tutorialCompleted) tutorialCompleted = TutorialManager::tutorialCompleted;
    if (!tutorialCompleted) return;
    // Any setting other than "ON" counts as silence, so the fight still begins.
    if (volumeoffon != StoredKeys::on) {
        beginFight();
        return;
    }
    if (idle() && !startedloop && firstcharsound) openingLines();
    // Idle is asked again because the step above may just have started a clip, in which case this
    // one waits for a later frame.
    if (idle() && !startedloop && !firstcharsound) {
        play(charstart, charoponent);
        startedloop = true;
    }
    if (idle() && startedloop && !firstcharsound) beginFight();
    const std::string& winner = GameManager::winner;
    // A winner of "none" holds the closing lines back. For "ai" the player's fighter speaks its
    // losing line first and the opponent its winning line second; for "player" it is the winning
    // line, then the opponent's losing one.
    if (GameManager::gameEnd && idle() && !endloop && !finalloop && winner != "none") {
        if (winner == "ai") play(charlose, charfighter);
        if (winner == "player") play(charwin, charfighter);
        endloop = true;
    }
    if (GameManager::gameEnd && endloop && idle() && !finalloop) {
        if (winner == "ai") play(charwin, charoponent);
        if (winner == "player") play(charlose, charoponent);
        finalloop = true;
    }
    // The flag finalloop may have been set just above, so the idle test keeps the end panel
    // waiting until the last line is over.
    if (GameManager::gameEnd && endloop && idle() && finalloop) showpop = true;
}
