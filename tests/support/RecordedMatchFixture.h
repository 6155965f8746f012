#pragma once

#include <memory>

#include "replay/ReplayRecorder.h"
#include "tests/support/MatchFixture.h"

/// The fight scene with the autoplay bot and the game's recorder, as a run with --autoplay has them.
class RecordedMatchFixture : public MatchFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    std::unique_ptr<replay::ReplayRecorder> recorder;
};
