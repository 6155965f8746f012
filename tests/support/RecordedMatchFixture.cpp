/*
 * Adds a recorder to the running match engine and removes it before the base destroys that engine.
 */
#include "tests/support/RecordedMatchFixture.h"

#include "match/PlayerBot.h"

void RecordedMatchFixture::SetUp() {
    MatchFixture::SetUp();
    enableAutoplay(*engine);
    PlayerBot::attractMode = false;
    recorder = std::make_unique<replay::ReplayRecorder>(*engine);
}

void RecordedMatchFixture::TearDown() {
    recorder.reset();
    // The flag is class-wide and the shared reset does not touch it, so it is put back here.
    PlayerBot::attractMode = true;
    MatchFixture::TearDown();
}
