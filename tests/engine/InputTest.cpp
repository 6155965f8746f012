// Keyboard state and the "Horizontal" axis from scripted keys, and the device services' traces.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Trace.h"

using namespace engine;

namespace {

// Input is reached only through static calls, so its state outlives a test: the axis test ends
// with D still held. Shutting down both before and after each test keeps such leftovers from
// reaching the next one.
class InputTest : public ::testing::Test {
protected:
    void SetUp() override { Input::shutdown(); }
    void TearDown() override { Input::shutdown(); }
};

}  // namespace

TEST_F(InputTest, HorizontalAxisFromHeldKeysCancelsWhenBothSidesAreHeld) {
    struct Case {
        std::vector<std::string> held;
        float axis;
    };
    // Two keys on the same side count once, so Left with A gives -1, not -2. Keys from opposite
    // sides give 0 even when they come from different pairs, as Left with D does.
    const Case cases[] = {
        {{}, 0.0f},        {{"D"}, 1.0f},      {{"A"}, -1.0f},        {{"Left"}, -1.0f},
        {{"Right"}, 1.0f}, {{"A", "D"}, 0.0f}, {{"Left", "D"}, 0.0f}, {{"Left", "A"}, -1.0f},
        {{"Space"}, 0.0f},
    };
    for (const Case& c : cases) {
        std::string name;
        for (const auto& k : c.held) name += k + " ";
        SCOPED_TRACE("held: " + name);
        for (const auto& k : c.held) Input::injectKey(k, true);
        EXPECT_FLOAT_EQ(Input::getAxis("Horizontal"), c.axis);
        // The keys must be released before the next case, because all cases share one Input state.
        // The zero check after it shows that no key stayed held.
        for (const auto& k : c.held) Input::injectKey(k, false);
        EXPECT_FLOAT_EQ(Input::getAxis("Horizontal"), 0.0f);
    }
    // D is held here so that "Horizontal" would read 1; the 0 for the unknown axis therefore comes
    // from its name and not from idle keys.
    Input::injectKey("D", true);
    EXPECT_FLOAT_EQ(Input::getAxis("NoSuchAxis"), 0.0f);
}

TEST_F(InputTest, KeyEdgesLastOneFrameAndNamesAreSdlKeyNames) {
    Input::injectKey("J", true);
    EXPECT_TRUE(Input::key("J"));
    EXPECT_TRUE(Input::key("j"));  // SDL names letters in either case
    EXPECT_TRUE(Input::keyDown("J"));
    EXPECT_FALSE(Input::keyUp("J"));
    Input::beginFrame();
    EXPECT_TRUE(Input::key("J"));
    EXPECT_FALSE(Input::keyDown("J"));
    Input::injectKey("J", true);  // still held: no second edge
    EXPECT_FALSE(Input::keyDown("J"));
    Input::injectKey("J", false);
    EXPECT_FALSE(Input::key("J"));
    EXPECT_TRUE(Input::keyUp("J"));
    Input::beginFrame();
    EXPECT_FALSE(Input::keyUp("J"));

    Input::injectKey("Escape", true);
    EXPECT_TRUE(Input::keyDown("Escape"));
    EXPECT_FALSE(Input::key("Space"));

    Input::injectKey("NoSuchKey", true);  // logged, ignored
    EXPECT_FALSE(Input::key("NoSuchKey"));
}

TEST_F(InputTest, PrimaryPressLastsTheFrameItHappenedIn) {
    EXPECT_FALSE(Input::primaryPressedThisFrame());
    Input::notePrimaryPress();
    EXPECT_TRUE(Input::primaryPressedThisFrame());
    Input::beginFrame();
    EXPECT_FALSE(Input::primaryPressedThisFrame());
}

namespace {
// Reads the primary press each frame; a second component presses after it has read.
struct PressReader : Component {
    std::vector<bool> seen;
    void update() override { seen.push_back(Input::primaryPressedThisFrame()); }
};
struct LatePresser : Component {
    int frame = 0;
    void update() override {
        // The count is raised before the comparison, so the press falls in the second frame.
        // PressReader's object is created first, so it has already read by then.
        if (++frame == 2) Engine::current()->pointerDown(7, 1, 1);
    }
};
}  // namespace

TEST_F(InputTest, APressMadeByAComponentReachesReadersThatRanBeforeIt) {
    Engine eng(EngineConfig{.headless = true});
    PressReader* reader = nullptr;
    eng.registerScene("S", [&](World& w) {
        reader = &w.createObject("reader").addComponent<PressReader>();
        w.createObject("presser").addComponent<LatePresser>();
    });
    eng.loadSceneNow("S");
    for (int i = 0; i < 4; ++i) eng.runFrame(1.0f / 60.0f);
    // In frame 2 the reader runs before the press and sees false. The press is carried into frame
    // 3, where it is seen once, and it is gone in frame 4.
    EXPECT_EQ(reader->seen, (std::vector<bool>{false, false, true, false}));
}

TEST_F(InputTest, WithoutControllersPadsReadReleasedAndRumbleReportsNone) {
    EXPECT_FALSE(Input::pad(PadButton::A));
    EXPECT_FALSE(Input::padDown(PadButton::Start));
    EXPECT_FLOAT_EQ(Input::padVertical(), 0.0f);
    EXPECT_FALSE(Input::rumble(0.6f, 120));
}

TEST(Device, ServicesAreTracedAndHeadlessOpensNoAddressButQuitStopsTheLoop) {
    const auto path = std::filesystem::temp_directory_path() / "zanfray-device-trace.jsonl";
    // The trace is opened before the engine is made, so the three lines expected below also mean
    // that making a headless engine writes none.
    ASSERT_TRUE(Trace::open(path.string()));
    Engine engine(EngineConfig{.headless = true});
    Device::vibrate();
    Device::openURL("https://example.org/zanfray");
    // Checked between the calls, so that the stop request can be put down to quit and not to
    // vibrate or openURL.
    EXPECT_FALSE(engine.quitRequested());
    Device::quit();
    EXPECT_TRUE(engine.quitRequested());
    // The trace has to be closed before the file is read back, so that its lines are complete on
    // disk.
    Trace::close();

    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].find("\"ev\":\"vibrate\""), std::string::npos);
    EXPECT_NE(lines[1].find("\"ev\":\"url\""), std::string::npos);
    EXPECT_NE(lines[1].find("\"url\":\"https://example.org/zanfray\""), std::string::npos);
    EXPECT_NE(lines[2].find("\"ev\":\"quit\""), std::string::npos);
    std::filesystem::remove(path);
}
