// A recorded fight played again: the same blows, the same end, the same match time to the bit, whatever
// the frames' lengths and wherever the input came from; and the player's store never hears of it.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Device.h"
#include "engine/Input.h"
#include "engine/Store.h"
#include "engine/Trace.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "engine/GameObject.h"
#include "match/CharacterSounds.h"
#include "match/GameManager.h"
#include "match/PlayerBot.h"
#include "replay/Replay.h"
#include "replay/ReplayArchive.h"
#include "replay/ReplayRecorder.h"
#include "replay/Resimulation.h"
#include "tests/support/RecordedMatchFixture.h"

namespace {

class ReplayPlaybackTest : public RecordedMatchFixture {
protected:

    /// Plays one fight to its end after `menuFrames` frames of the menu (a fight starts at any time and
    /// in any phase of the physics steps): `step(frame)` gives each frame's length, `input(frame)` may add
    /// input before it. Returns the finished fight's file (empty when it never ended).
    std::vector<std::uint8_t> record(const std::function<float(int)>& step, const std::function<void(int)>& input,
                                     int menuFrames = 0) {
        if (menuFrames > 0) {
            load("FirstScene");
            for (int i = 0; i < menuFrames; ++i) engine->runFrame(step(-1 - i));
            engine->loadScene("GameScene");
            engine->runFrame(step(0));
        } else {
            build();
        }
        for (int frame = 0; frame < 60 * 300 && !ReplayArchive::lastFinished(); ++frame) {
            input(frame);
            engine->runFrame(step(frame));
        }
        const auto* file = ReplayArchive::lastFinished();
        return file ? *file : std::vector<std::uint8_t>{};
    }

    /// The blows traced after the first `from`, as written but for the frame number (a played-back fight
    /// counts its frames from its own start; its clock is the recorded one).
    std::vector<std::string> hitsFrom(std::size_t from) const {
        const std::vector<std::string> all = traced("hit");
        std::vector<std::string> out;
        for (std::size_t i = from; i < all.size(); ++i) {
            std::string line = all[i];
            const auto at = line.find("\"f\":");
            if (at != std::string::npos) line.erase(at, line.find(',', at) - at + 1);
            out.push_back(line);
        }
        return out;
    }
};

struct InputCase {
    const char* name;
    std::function<float(int)> step;
    std::function<void(int)> input;
    int menuFrames = 0;
    /// The screen the fight is fought on (the arena is as wide as its shape); played back at 1280x720.
    int width = 1280;
    int height = 720;
};

void tapOn(engine::Engine& engine, const std::string& name, int pointer) {
    engine::GameObject* o = engine.world().find(name);
    if (!o) return;
    const auto r = o->getComponent<engine::UIRect>()->screenRect();
    engine.pointerDown(pointer, r.x + r.w * 0.5f, r.y + r.h * 0.5f);
    engine.pointerUp(pointer, r.x + r.w * 0.5f, r.y + r.h * 0.5f);
}

TEST_F(ReplayPlaybackTest, APlayedBackFightEndsAsRecorded) {
    const auto sixtieth = [](int) { return 1.0f / 60.0f; };
    const auto none = [](int) {};
    const std::vector<InputCase> cases = {
        {"the bot in headless frames", sixtieth, none},
        // A window's frames: vsync jitter, a dropped frame now and then, a long hitch.
        {"the bot in a window's uneven frames",
         [](int f) {
             if (f % 97 == 13) return 1.0f / 30.0f;
             if (f == 400) return 0.25f;
             return 1.0f / 60.0f + static_cast<float>((f * 7919) % 11 - 5) * 0.00013f;
         },
         none, 37},
        // Keys, a controller, the device's interruptions and taps between frames beside the bot's own fingers.
        {"the bot with keys, a controller, interruptions and taps", sixtieth,
         [this](int f) {
             if (f == 300 || f == 420 || f == 560 || f == 790) tapOn(*engine, "pauseplaybtn", 7);
             if (f == 500) engine::Device::noteInterruption();
             if (f == 700) engine::Device::setCovered(true);
             if (f == 760) engine::Device::setCovered(false);
             if (f % 150 == 40) engine::Input::injectKey("J", true);
             if (f % 150 == 41) engine::Input::injectKey("J", false);
             if (f % 200 == 90) engine::Input::injectKey("L", true);
             if (f % 200 == 120) engine::Input::injectKey("L", false);
             if (f % 170 == 60) engine::Input::injectPadButton(static_cast<int>(engine::PadButton::X), true);
             if (f % 170 == 62) engine::Input::injectPadButton(static_cast<int>(engine::PadButton::X), false);
             if (f % 230 == 10) engine::Input::injectPadAxis(0, 30000);
             if (f % 230 == 50) engine::Input::injectPadAxis(0, 0);
         },
         101},
        {"the bot on a wide phone's screen", sixtieth, none, 0, 2400, 1080},
    };
    int round = 0;
    for (const InputCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (round++ || c.width != 1280 || c.height != 720) {
            recorder.reset();
            restartEngine(c.width, c.height);
            enableAutoplay(*engine);
            recorder = std::make_unique<replay::ReplayRecorder>(*engine);
            ReplayArchive::close();
        }
        seedArcade(2, 4, "FightFour");
        const std::size_t hitsBefore = traced("hit").size();
        const std::vector<std::uint8_t> file = record(c.step, c.input, c.menuFrames);
        ASSERT_FALSE(file.empty()) << "the fight never ended";
        const std::vector<std::string> original = hitsFrom(hitsBefore);
        ASSERT_GT(original.size(), 5u);
        engine::Input::releaseAll();

        std::string error;
        const std::optional<replay::Replay> recorded = replay::decode(file, &error);
        ASSERT_TRUE(recorded) << error;
        EXPECT_EQ(recorded->winner, GameManager::winner);
        EXPECT_EQ(std::bit_cast<std::uint32_t>(recorded->time), std::bit_cast<std::uint32_t>(gm().t));
        EXPECT_EQ(recorded->fightKey, "FightFour");
        EXPECT_EQ(recorded->difficulty, 1);
        EXPECT_EQ(recorded->screenWidth, c.width);
        EXPECT_EQ(recorded->screenHeight, c.height);
        // A won ladder fight is kept as its slot's replay; a lost one is not.
        EXPECT_EQ(ReplayArchive::slot(2, "FightFour") == file, recorded->winner == "player");

        // Played in an engine of its own, while the player's progress says something else.
        store->setFloat("FightFour", 123.0f);
        recorder.reset();
        engine.reset();
        const std::size_t hitsMid = traced("hit").size();
        const replay::Outcome outcome = replay::resimulate(*recorded);
        EXPECT_TRUE(outcome.matches(*recorded)) << outcome.error << " " << outcome.winner << " " << outcome.time;
        const std::vector<std::string> replayed = hitsFrom(hitsMid);
        EXPECT_EQ(replayed, original);
        EXPECT_FLOAT_EQ(engine::Store(dataDir).getFloat("FightFour"), 123.0f);
        EXPECT_EQ(engine::Store::current(), store);
    }
}

TEST_F(ReplayPlaybackTest, AFightLeftBeforeItsEndIsNoReplay) {
    seedNormal(0, 1);
    build();
    untilFightBegins();
    seconds(2.0f);
    EXPECT_TRUE(recorder->recording());
    engine->loadScene("FirstScene");
    frames(2);
    EXPECT_FALSE(recorder->recording());
    EXPECT_EQ(ReplayArchive::lastFinished(), nullptr);
}

TEST_F(ReplayPlaybackTest, AReplayThatDoesNotEndAsRecordedIsCaught) {
    seedNormal(0, 1);
    const std::vector<std::uint8_t> file = record([](int) { return 1.0f / 60.0f; }, [](int) {});
    ASSERT_FALSE(file.empty());
    recorder.reset();
    engine.reset();
    std::optional<replay::Replay> r = replay::decode(file, nullptr);
    ASSERT_TRUE(r);
    // Another seed is another fight; cut short, it never ends.
    replay::Replay otherSeed = *r;
    otherSeed.seed ^= 1;
    EXPECT_FALSE(replay::resimulate(otherSeed).matches(*r));
    replay::Replay cut = *r;
    cut.frames.resize(cut.frames.size() / 2);
    const replay::Outcome shortened = replay::resimulate(cut);
    EXPECT_FALSE(shortened.finished);
    EXPECT_FALSE(shortened.error.empty());
}

}  // namespace
