// The computer's fighter: distance bands, decision timers and the two decision tables.
#include "engine/Engine.h"
#include "engine/Random.h"
#include "data/SettingsStore.h"
#include "data/StoredKeys.h"
#include "fighter/CharacterMovement.h"
#include "match/GameManager.h"

namespace {
// Distances are the computer's x minus the opponent's, so the bands take the computer to be on the
// right: 16 walks in, 10 makes a ranged decision, 2 fights hand to hand. A negative distance also
// lands in the melee band.
constexpr float kFarBand = 15.0f;
constexpr float kCloseBand = 3.9f;
constexpr float kApproachSpeed = 3.0f;

int draw() { return engine::Random::inclusive(1, 6); }
}  // namespace

int CharacterMovement::levelForFight(const std::string& fight) {
    // Three fights share a level: index 2 gives 0, index 3 gives 1, index 7 gives 2. The negative
    // test must come before the division, because -1 / 3 truncates to 0 and an unknown fight would
    // pass for level 0.
    const int index = StoredKeys::fightIndex(fight);
    return index < 0 ? -1 : index / 3;
}

void CharacterMovement::AiMovement() {
    if (!enemyCM || !OnGround || GameManager::gameEnd) return;
    const float d = positionCheckX() - enemyCM->positionCheckX();
    if (d >= kFarBand) {
        block = false;
        // During a stagger the knock-back owns the velocity, so walking must not overwrite it.
        if (!wepattack) setVelocity(-speed, 0.0f);
    } else if (d >= kCloseBand) {
        AiThrow();
    } else {
        if (!wepattack) setVelocity(0.0f, 0.0f);
        AiFistOrLegAttack();
    }
}

void CharacterMovement::AiThrow() {
    AiStarttime += engine::Time::deltaTime();
    if (AiStarttime < AiAttackTime) return;
    // Stops even a staggered fighter while few decisions have passed since the last approach.
    if (aitrigger <= 4) setVelocity(0.0f, 0.0f);
    aitrigger += 1;
    block = false;
    if (!wepattack) setVelocity(0.0f, 0.0f);
    // Outside arcade, ranged decisions use level 2 while melee decisions use level 1.
    int level = 2;
    if (normalOrArcade == StoredKeys::arcade) {
        level = levelForFight(fightNumber);
        if (level < 0) return;
    }
    aiThrowDifficulty(level);
}

void CharacterMovement::aiThrowDifficulty(std::int32_t difficulty) {
    const int r = draw();
    bool resetTimer = true;
    if (r <= 3 && specialready) {
        if (r <= 2 || difficulty == 2) startSpecialAttack();
    } else if (r <= 3) {
        if (difficulty != 0 || draw() <= 3) block = true;
    } else if (r == 4) {
        if (difficulty != 1) block = true;
    } else if (r == 5) {
        if (specialready) {
            if (difficulty == 2) startSpecialAttack();
        } else if (aitrigger >= 5) {
            approach();
        }
    } else {
        if (health < 30.0f) {
            if (difficulty == 2) block = true;
            resetTimer = false;
        } else if (aitrigger < 5) {
            // Leaving the timer expired lets the next AiThrow call decide again without a wait,
            // and each such decision brings aitrigger closer to the 5 an approach needs.
            resetTimer = false;
        } else {
            approach();
        }
    }
    if (resetTimer) AiStarttime = 0.0f;
}

void CharacterMovement::AiFistOrLegAttack() {
    fightNumber = SettingsStore::GetString(StoredKeys::fightNumber);
    AiStartFistOrLeg += engine::Time::deltaTime();
    if (AiStartFistOrLeg < AiAttackFistOrLegTime) return;
    block = false;
    int level = 1;
    if (normalOrArcade == StoredKeys::arcade) {
        level = levelForFight(fightNumber);
        if (level < 0) return;
    }
    aiLegOrFistDifficulty(level);
}

// Raises flags that attackfistfunction and attacklegfunction later turn into animation triggers.
// Unlike the ranged table, every roll here restarts the timer.
void CharacterMovement::aiLegOrFistDifficulty(std::int32_t difficulty) {
    switch (draw()) {
        case 1:
            attackfist = true;
            break;
        case 2:
            legattack = true;
            break;
        case 3:
            // At level 0 a second draw must also be 3 or less, so fewer of these rolls become
            // punches.
            if (difficulty != 0 || draw() <= 3) attackfist = true;
            break;
        case 4:
            if (difficulty != 0) block = true;
            break;
        case 5:
            if (specialready)
                startSpecialAttack();
            else if (difficulty == 2)
                block = true;
            break;
        default:
            if (health < 35.0f)
                block = true;
            else
                legattack = true;
            break;
    }
    AiStartFistOrLeg = 0.0f;
}

void CharacterMovement::approach() {
    if (wepattack) return;
    // The walk has no timer of its own: the speed holds until a later decision or distance band
    // changes it. With aitrigger back at 0, the fifth decision from here is the earliest that can
    // approach again.
    setVelocity(-kApproachSpeed, 0.0f);
    aitrigger = 0;
}
