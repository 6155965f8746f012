// The controls' layout screen: dragging, sizing and fading a control with scripted fingers, reset, leaving,
// the keyboard, and what it stores being what the fight then shows.
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/UI.h"
#include "engine/World.h"

#include "data/SceneNames.h"
#include "frontend/ControlsLayoutManager.h"
#include "frontend/ControlsLayoutScreen.h"
#include "match/TouchLayout.h"
#include "tests/support/BinaryRun.h"
#include "tests/support/MatchFixture.h"

namespace {

using engine::Vec2;

// Plays fingers and keys into the layout screen and checks three things against each other: what
// is drawn, what the manager holds and what is written under "ControlsLayout". Positions come in
// two systems, screen pixels counted down from the top and layout points counted up from the
// bottom, so the checks convert with 1080 - y. The store outlives an engine restart, which lets a
// test reopen the screen at another size, or build the fight, and find the layout made before.
class ControlsLayoutTest : public MatchFixture {
protected:
    // Restarts the engine but leaves the store alone, so a second call shows what the first visit
    // kept. References and object pointers taken before it must not be used afterwards.
    void open(int width = 1920, int height = 1080) {
        restartEngine(width, height);
        engine->registerScene(ControlsLayoutManager::sceneName, &ControlsLayoutScreen::build);
        // One object is enough for this scene, since the tests ask only whether it became the
        // active one.
        engine->registerScene(SceneNames::settings, [](engine::World& w) { w.createObject("StandIn"); });
        engine->loadSceneNow(ControlsLayoutManager::sceneName);
        frames(1);
    }
    ControlsLayoutManager& manager() const {
        return *engine->world().findAll<ControlsLayoutManager>().front();
    }
    // In screen pixels with y running downward, as the pointer calls take it.
    engine::UIRect::Rect rect(const std::string& name) const {
        return object(name)->getComponent<engine::UIRect>()->screenRect();
    }
    Vec2 centre(const std::string& name) const {
        const auto r = rect(name);
        return {r.x + r.w * 0.5f, r.y + r.h * 0.5f};
    }
    /// A finger down on the control's centre, moved by (dx, dy) screen pixels in a few steps; held.
    void holdAndMove(const std::string& name, float dx, float dy) {
        // Read once before the press: the control moves with the finger, so reading its centre
        // again during the drag would shift the target.
        const Vec2 from = centre(name);
        engine->pointerDown(7, from.x, from.y);
        // Four moves with a frame after each, so a drag of 400 passes 100, 200 and 300 and ends
        // exactly on 400.
        for (int step = 1; step <= 4; ++step) {
            engine->pointerMove(7, from.x + dx * step / 4.0f, from.y + dy * step / 4.0f);
            frames(1);
        }
        m_at = {from.x + dx, from.y + dy};
    }
    // Completes holdAndMove and must follow it: it lifts the same finger, number 7, at the point
    // that call left in m_at.
    void letGo() {
        engine->pointerUp(7, m_at.x, m_at.y);
        frames(1);
    }
    /// A press and release on a point of the screen.
    void tapAt(float x, float y) {
        // Press and release arrive with no frame between them, so the screen has to handle both
        // from the pointer calls alone.
        engine->pointerDown(8, x, y);
        engine->pointerUp(8, x, y);
        frames(1);
    }
    // Reads the layout back through the parser, so a text that does not parse fails here with its
    // reason. The check is an EXPECT because an ASSERT cannot be used in a function that returns a
    // value; an empty layout is returned to let the test go on.
    TouchLayout stored() const {
        std::string why;
        const auto layout = TouchLayout::parse(store->getString("ControlsLayout"), why);
        EXPECT_TRUE(layout) << why << ": " << store->getString("ControlsLayout");
        return layout ? *layout : TouchLayout{};
    }
    // Counts the lines of the store's trace that name the key. The quotes are part of the search,
    // so a longer key that merely contains this name is not counted.
    size_t writes() const {
        size_t n = 0;
        for (const std::string& line : traced("store"))
            if (line.find("\"ControlsLayout\"") != std::string::npos) ++n;
        return n;
    }
    std::string text(const std::string& name) const {
        return object(name)->getComponent<engine::Text>()->text;
    }
    void key(const char* name) {
        engine::Input::injectKey(name, true);
        frames(1);
        engine::Input::injectKey(name, false);
        frames(1);
    }

    // The screen size that open() uses by default, needed to turn layout places into points. Tests
    // at other sizes must pass their own.
    static constexpr Vec2 k169{1920, 1080};
    // Where finger 7 was last moved to, in screen pixels; written by holdAndMove and read by
    // letGo.
    Vec2 m_at{};
};

TEST_F(ControlsLayoutTest, DraggingAControlMovesItAndStoresItWhenLetGo) {
    open();
    const Vec2 before = centre("JoyStick");
    holdAndMove("JoyStick", 400, -150);
    EXPECT_NEAR(centre("JoyStick").x, before.x + 400, 1.0f);
    EXPECT_NEAR(centre("JoyStick").y, before.y - 150, 1.0f);
    EXPECT_FALSE(visible("editor")) << "the card steps aside during a drag";
    EXPECT_EQ(writes(), 0u) << "nothing is stored until the finger lets go";
    letGo();
    EXPECT_TRUE(visible("editor"));
    EXPECT_EQ(writes(), 1u);
    // The stored place is turned back into a point of the 1920 by 1080 screen. Dragging up by 150
    // makes the screen's y smaller and the layout's y larger, hence 1080 - (before.y - 150).
    const Vec2 stick = stored().centreOf(TouchLayout::kJoyStick, k169);
    EXPECT_NEAR(stick.x, before.x + 400, 1.0f);
    EXPECT_NEAR(stick.y, 1080 - (before.y - 150), 1.0f);
    EXPECT_EQ(manager().selected, TouchLayout::kJoyStick);

    // Far past the bottom left corner: kept wholly on the screen, and now hung from the left side.
    holdAndMove("FistAttackBtn", -5000, 5000);
    letGo();
    // The finger went thousands of pixels past the corner, so both edges are checked: the left one
    // at 0 and the bottom one at 1080.
    const auto r = rect("FistAttackBtn");
    EXPECT_NEAR(r.x, 0.0f, 1.0f);
    EXPECT_NEAR(r.y + r.h, 1080.0f, 1.0f);
    EXPECT_EQ(stored().places[TouchLayout::kFistAttackBtn].side, TouchLayout::Side::Left);
    EXPECT_EQ(manager().selected, TouchLayout::kFistAttackBtn);
    // And not into the gauges' band at the top.
    holdAndMove("BlockOn", 0, -5000);
    letGo();
    EXPECT_NEAR(rect("BlockOn").y, TouchLayout::kTopReserve, 1.0f);

    // The fight shows them where they were put.
    const Vec2 stickNow = centre("JoyStick"), attackNow = centre("FistAttackBtn"),
               blockNow = centre("BlockOn");
    // The three centres had to be read before this point, because from here on the same names are
    // looked up in the fight.
    seedNormal(0, 1);
    build();
    frames(1);
    EXPECT_NEAR(centre("JoyStick").x, stickNow.x, 1.0f);
    EXPECT_NEAR(centre("JoyStick").y, stickNow.y, 1.0f);
    EXPECT_NEAR(centre("FistAttackBtn").x, attackNow.x, 1.0f);
    EXPECT_NEAR(centre("BlockOn").y, blockNow.y, 1.0f);
}

TEST_F(ControlsLayoutTest, ATapSelectsAControlAndShowsItWithoutStoringAnything) {
    open();
    EXPECT_EQ(manager().selected, TouchLayout::kJoyStick);
    EXPECT_EQ(text("selectedName"), "Joystick");
    tap("BlockOn");
    frames(1);
    EXPECT_EQ(manager().selected, TouchLayout::kBlockOn);
    EXPECT_EQ(text("selectedName"), "Block");
    // The ring is around the block button.
    const auto ring = rect("selectionFrame"), block = rect("BlockOn");
    // Strict comparisons on all four sides: a ring of exactly the button's size would not pass.
    EXPECT_LT(ring.x, block.x);
    EXPECT_LT(ring.y, block.y);
    EXPECT_GT(ring.x + ring.w, block.x + block.w);
    EXPECT_GT(ring.y + ring.h, block.y + block.h);
    EXPECT_EQ(writes(), 0u);
    // Opening the screen and selecting must not even write the default, so the key itself stays
    // absent.
    EXPECT_FALSE(store->hasKey("ControlsLayout"));
}

TEST_F(ControlsLayoutTest, SizeAndOpacityChangeTheSelectedControlAndAreStored) {
    TouchLayout start = TouchLayout::defaults(k169);
    // The scale is pinned to 1 so that the sums in the table hold whatever the default size is.
    // The opacity stays at its default, 0.75 in the first row.
    start.setScale(TouchLayout::kFistAttackBtn, 1.0f, k169);
    store->setString("ControlsLayout", start.serialise());
    open();
    tap("FistAttackBtn");
    frames(1);
    // Taps one pixel inside the slider's end, where the press still lands on it; the table
    // nevertheless expects the exact end value, such as 1.6. The rectangle is read at each call,
    // in case the slider has moved.
    const auto sliderEnd = [this](const char* slider, bool right) {
        const auto r = rect(slider);
        tapAt(right ? r.x + r.w - 1 : r.x + 1, r.y + r.h * 0.5f);
    };
    // Scale and alpha are the totals after the step, not the change it makes. The steps build on
    // each other, so their order matters.
    struct Step {
        const char* what;
        std::function<void()> act;
        float scale, alpha;
        const char* sizeText;
    };
    // Each button press is worth 0.1: three presses take 1.0 to 1.3. Ten presses down from there
    // would give 0.3 but stop at the floor of 0.6. Opacity goes from 0.75 to 0.65 and is held
    // between 0.3 and 1.0.
    const Step steps[] = {
        {"three times bigger", [this] { tap("BiggerBtn"), tap("BiggerBtn"), tap("BiggerBtn"); }, 1.3f, 0.75f,
         "130%"},
        {"smaller past the floor",
         [this] {
             for (int i = 0; i < 10; ++i) tap("SmallerBtn");
         },
         0.6f, 0.75f, "60%"},
        {"size slider's far end", [&] { sliderEnd("SizeSlider", true); }, 1.6f, 0.75f, "160%"},
        {"size slider's near end", [&] { sliderEnd("SizeSlider", false); }, 0.6f, 0.75f, "60%"},
        {"fainter", [this] { tap("FainterBtn"); }, 0.6f, 0.65f, "60%"},
        {"opacity slider's near end", [&] { sliderEnd("OpacitySlider", false); }, 0.6f, 0.3f, "60%"},
        {"fainter past the floor", [this] { tap("FainterBtn"); }, 0.6f, 0.3f, "60%"},
        {"opacity slider's far end", [&] { sliderEnd("OpacitySlider", true); }, 0.6f, 1.0f, "60%"},
        {"stronger past full", [this] { tap("StrongerBtn"); }, 0.6f, 1.0f, "60%"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        frames(1);
        const TouchLayout::Place& place = manager().layout.places[TouchLayout::kFistAttackBtn];
        EXPECT_FLOAT_EQ(place.scale, s.scale);
        EXPECT_FLOAT_EQ(place.alpha, s.alpha);
        EXPECT_EQ(stored().places[TouchLayout::kFistAttackBtn], place) << "stored as it is made";
        // The attack button is 230 wide at scale 1, so 1.3 gives 299 and 0.6 gives 138.
        EXPECT_NEAR(rect("FistAttackBtn").w, 230 * s.scale, 0.5f);
        // Alpha is drawn on a scale of 0 to 255: 0.65 gives 165.75, and the tolerance of 1 leaves
        // room for rounding to a whole number.
        EXPECT_NEAR(object("FistAttackBtn")->getComponent<engine::Image>()->color.a, s.alpha * 255, 1.0f);
        EXPECT_EQ(text("sizeValue"), s.sizeText);
        // Only the selected control changes.
        EXPECT_EQ(manager().layout.places[TouchLayout::kJoyStick],
                  TouchLayout::defaults(k169).places[TouchLayout::kJoyStick]);
    }

    // A slider stores once, when it is let go, however far it is dragged.
    const size_t before = writes();
    const auto r = rect("SizeSlider");
    engine->pointerDown(9, r.x + 1, r.y + r.h * 0.5f);
    for (int i = 1; i <= 5; ++i) {
        engine->pointerMove(9, r.x + r.w * i / 5.0f, r.y + r.h * 0.5f);
        frames(1);
    }
    EXPECT_EQ(writes(), before);
    engine->pointerUp(9, r.x + r.w, r.y + r.h * 0.5f);
    // Checked with no frame in between: the write belongs to the release itself.
    EXPECT_EQ(writes(), before + 1);
    EXPECT_FLOAT_EQ(stored().places[TouchLayout::kFistAttackBtn].scale, 1.6f);

    // Grown in a corner, the joystick is pushed inward rather than off the screen.
    holdAndMove("JoyStick", -2000, 2000);
    letGo();
    // The drag has just selected the joystick, so these presses act on it and not on the attack
    // button used above. They run it up to the ceiling of 1.6, which makes it 480 wide.
    for (int i = 0; i < 10; ++i) tap("BiggerBtn");
    const auto stick = rect("JoyStick");
    EXPECT_NEAR(stick.w, 300 * 1.6f, 0.5f);
    EXPECT_GE(stick.x, -1.0f);
    EXPECT_GE(stick.y, TouchLayout::kTopReserve - 1.0f);
}

TEST_F(ControlsLayoutTest, ResetPutsEveryControlBackAndTheFightUsesTheDefault) {
    open();
    holdAndMove("JoyStick", 500, -200);
    letGo();
    // This tap selects the special button, so the next two change its size and opacity and the
    // reset has more than one control to restore.
    tap("specialattackbtn");
    tap("BiggerBtn");
    tap("FainterBtn");
    // If the layout were still the default here, the reset below would prove nothing, so the test
    // stops.
    ASSERT_NE(stored(), TouchLayout::defaults(k169));

    ASSERT_TRUE(tap("ResetLayoutBtn"));
    frames(1);
    EXPECT_EQ(manager().layout, TouchLayout::defaults(k169));
    EXPECT_EQ(store->getString("ControlsLayout"), "") << "the empty value: the default at any size";
    for (int i = 0; i < TouchLayout::kCount; ++i) {
        const Vec2 c = TouchLayout::defaults(k169).centreOf(i, k169);
        const Vec2 shown = centre(TouchLayout::names[static_cast<size_t>(i)]);
        EXPECT_NEAR(shown.x, c.x, 0.5f) << TouchLayout::names[static_cast<size_t>(i)];
        EXPECT_NEAR(shown.y, 1080 - c.y, 0.5f) << TouchLayout::names[static_cast<size_t>(i)];
    }
    EXPECT_EQ(text("sizeValue"), "100%");

    // At 21:9 the fight uses the 21:9 default.
    restartEngine(2520, 1080);
    seedNormal(0, 1);
    build();
    frames(1);
    // Both the default layout and the conversion to a point depend on the screen, so both are
    // given the wide size; k169 would yield a place for another screen.
    const Vec2 c = TouchLayout::defaults({2520, 1080}).centreOf(TouchLayout::kJoyStick, {2520, 1080});
    EXPECT_NEAR(centre("JoyStick").x, c.x, 0.5f);
}

TEST_F(ControlsLayoutTest, DoneAndTheKeyboardLeadBackToTheSettings) {
    open();
    ASSERT_TRUE(tap("BackToSettings"));
    frames(1);
    EXPECT_EQ(engine->activeScene(), SceneNames::settings);

    // The keyboard selects a control like a tap, and Escape leaves.
    open();
    // The joystick is selected when the screen opens. Selecting Block first makes sure that the
    // choice seen after Return came from the key.
    tap("BlockOn");
    frames(1);
    key("Right");   // the focus shows, on the joystick first
    key("Return");  // which it selects
    EXPECT_EQ(manager().selected, TouchLayout::kJoyStick);
    key("Escape");
    EXPECT_EQ(engine->activeScene(), SceneNames::settings);
}

TEST_F(ControlsLayoutTest, ADamagedStoredLayoutShowsTheDefaultAndIsKeptUntilAChange) {
    store->setString("ControlsLayout", "v1;JoyStick:L,what");
    open();
    // Adds 1 for each log line with the phrase. Exactly one is expected, so the complaint must not
    // come again on later frames.
    size_t lines = 0;
    for (const std::string& line : traced("log")) lines += line.find("controls layout") != std::string::npos;
    EXPECT_EQ(lines, 1u);
    EXPECT_EQ(manager().layout, TouchLayout::defaults(k169));
    tap("JoyStick");
    frames(1);
    // Selecting a control leaves the damaged text as it was, letter for letter.
    EXPECT_EQ(store->getString("ControlsLayout"), "v1;JoyStick:L,what");
    tap("BiggerBtn");
    // The first real change replaces the damaged text by one that parses, built on the default:
    // its scale plus one step of 0.1.
    EXPECT_NEAR(stored().places[TouchLayout::kJoyStick].scale,
                TouchLayout::defaults(k169).places[TouchLayout::kJoyStick].scale + 0.1f, 0.001f);
}

TEST_F(ControlsLayoutTest, ADragInTheScreensFirstFrameMovesThePlayersOwnLayout) {
    TouchLayout mine = TouchLayout::defaults(k169);
    // The point is in layout terms, so y 420 is 660 pixels down from the top on this screen.
    mine.moveTo(TouchLayout::kJoyStick, {700, 420}, k169);
    // Changes to two other controls make the final comparison tell this layout from the default: a
    // drag that started from the default would lose them.
    mine.setScale(TouchLayout::kFistAttackBtn, 0.8f, k169);
    mine.setAlpha(TouchLayout::kBlockOn, 0.4f);
    store->setString("ControlsLayout", mine.serialise());
    // The steps of open() are written out because open() runs a frame, and this test needs the
    // moment before the first one.
    restartEngine(1920, 1080);
    engine->registerScene(ControlsLayoutManager::sceneName, &ControlsLayoutScreen::build);
    engine->loadSceneNow(ControlsLayoutManager::sceneName);
    // No frame has run yet: the finger lands on the joystick where the player keeps it.
    const Vec2 from = centre("JoyStick");
    EXPECT_NEAR(from.x, 700, 1.0f);
    engine->pointerDown(7, from.x, from.y);
    // Press, move and release all come before any frame, so the drag has to work from the stored
    // layout at once.
    engine->pointerMove(7, from.x + 100, from.y);
    engine->pointerUp(7, from.x + 100, from.y);
    frames(1);
    TouchLayout want = mine;
    // Moving the finger 100 pixels to the right turns 700 into 800, while the height stays 420.
    want.moveTo(TouchLayout::kJoyStick, {800, 420}, k169);
    EXPECT_EQ(stored(), want);
}

TEST_F(ControlsLayoutTest, NoControlIsLostUnderTheCardOrUnderAnother) {
    // The two touch at most along an edge when this is true, so a shared border does not count as
    // covered.
    const auto apart = [](const engine::UIRect::Rect& a, const engine::UIRect::Rect& b) {
        return a.x + a.w <= b.x || b.x + b.w <= a.x || a.y + a.h <= b.y || b.y + b.h <= a.y;
    };
    for (const auto& [w, h] : {std::pair{1920, 1080}, std::pair{2340, 1080}, std::pair{2520, 1080}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        store->setString("ControlsLayout", "");
        open(w, h);
        ASSERT_TRUE(apart(rect("editor"), rect("JoyStick")));
        // Each control in turn dropped in the middle of the card: the card moves off it, and a finger there
        // picks the control up, not the card's size slider.
        for (const char* name : TouchLayout::names) {
            SCOPED_TRACE(name);
            // Read again for each control, since the card moves out of the way of whichever one
            // was dropped. The difference of the two centres is the drag that lands the control in
            // the card's middle.
            const Vec2 card = centre("editor"), at = centre(name);
            holdAndMove(name, card.x - at.x, card.y - at.y);
            letGo();
            frames(1);
            EXPECT_TRUE(visible("editor"));
            EXPECT_TRUE(apart(rect("editor"), rect(name))) << "the card still covers it";
            // Kept from before the press: if the finger reached the size slider instead of the
            // control, the scale would change and the last check would show it.
            const float scaleBefore = manager().layout.places[TouchLayout::indexOf(name)].scale;
            const Vec2 c = centre(name);
            engine->pointerDown(9, c.x, c.y);
            // Asked while finger 9 is still down, as this is about what the finger is holding.
            EXPECT_EQ(engine::UISystem::pressTarget(9), object(name));
            engine->pointerUp(9, c.x, c.y);
            frames(1);
            EXPECT_FLOAT_EQ(manager().layout.places[TouchLayout::indexOf(name)].scale, scaleBefore);
            // Put back, away from the others.
            manager().ResetLayoutBtn();
            frames(1);
        }
        EXPECT_FALSE(visible("FistAttackBtnOverlap"));
        EXPECT_EQ(text("LayoutHint"), "Drag a control to move it. Every change is kept.");

        // Attack dropped on special: both ringed and named, at every aspect; moved apart, the rings go.
        const Vec2 special = centre("specialattackbtn"), attack = centre("FistAttackBtn");
        // The 40 pixels keep the two centres apart, so this is a partial overlap and not an exact
        // stack.
        holdAndMove("FistAttackBtn", special.x - attack.x + 40, special.y - attack.y);
        letGo();
        EXPECT_TRUE(visible("FistAttackBtnOverlap"));
        EXPECT_TRUE(visible("specialattackbtnOverlap"));
        EXPECT_FALSE(visible("JoyStickOverlap"));
        EXPECT_EQ(text("LayoutHint"), "Attack and Special overlap: drag one aside.");
        holdAndMove("FistAttackBtn", 0, -300);
        letGo();
        EXPECT_FALSE(visible("FistAttackBtnOverlap"));
        EXPECT_FALSE(visible("specialattackbtnOverlap"));
    }
}

TEST_F(ControlsLayoutTest, ALayoutMadeOnAWideScreenStaysWholeAndReachableOnNarrowerOnes) {
    open(2520, 1080);
    // Both thumbs' controls pulled in towards the middle, from either side.
    holdAndMove("JoyStick", 700, -300);
    letGo();
    holdAndMove("FistAttackBtn", -700, -300);
    letGo();
    holdAndMove("specialattackbtn", -400, 0);
    letGo();
    // The last drag selected the special button, so it is the one that grows.
    tap("BiggerBtn"), tap("BiggerBtn"), tap("BiggerBtn");
    // Kept as text, so that the comparison after each reopening catches a rewrite of any kind.
    const std::string made = store->getString("ControlsLayout");
    // On the wide screen itself the overlap that the narrowest screen would bring is shown already.
    const bool overlapNarrow = !stored().overlaps({2520, 1080}).empty();
    // The expected value comes from the layout's own overlaps(), so the test asks that screen and
    // rule agree, whichever way the answer falls.
    EXPECT_EQ(visible("JoyStickOverlap") || visible("FistAttackBtnOverlap"), overlapNarrow);
    for (const auto& [w, h] : {std::pair{1920, 1080}, std::pair{2340, 1080}, std::pair{2520, 1080}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        open(w, h);
        // Showing the layout on a narrower screen must not store a fitted version. The loop ends
        // on the wide size again, where the layout as made is still needed.
        EXPECT_EQ(store->getString("ControlsLayout"), made);
        for (const char* name : TouchLayout::names) {
            SCOPED_TRACE(name);
            const auto r = rect(name);
            // One pixel of slack on each side allows for rounding.
            EXPECT_TRUE(r.x >= -1 && r.y >= -1 && r.x + r.w <= w + 1 && r.y + r.h <= h + 1)
                << "off the screen";
            // Reachable: a finger on its centre holds it, or the overlap is shown.
            const Vec2 c = centre(name);
            engine->pointerDown(9, c.x, c.y);
            // Taken between press and release, as the target is asked for while the finger is
            // down.
            const bool held = engine::UISystem::pressTarget(9) == object(name);
            engine->pointerUp(9, c.x, c.y);
            frames(1);
            EXPECT_TRUE(held || visible(std::string(name) + "Overlap"));
        }
    }
}

// The real game: the scene opens by name and a scripted finger drags the joystick.
TEST(ControlsLayoutBinary, AScriptedDragIsStored) {
    namespace fs = std::filesystem;
    // The process number in the name keeps runs at the same time out of each other's files.
    const fs::path dir = fs::temp_directory_path() / ("zanfray-controls-" + std::to_string(::getpid()));
    // Clears what an earlier run with the same number may have left, since an old trace could
    // satisfy the search below.
    fs::remove_all(dir);
    fs::create_directories(dir);
    binaryrun::writeFile(dir / "drag.txt",
                         "frames 2\n"
                         "drag JoyStick 1 0\n"
                         "frames 2\n"
                         "lift JoyStick\n"
                         "frames 2\n"
                         "quit\n");
    // The game runs as a process of its own, so the test sees into it through the exit code, its
    // error output and the trace file.
    const int code =
        binaryrun::run({ZANFRAY_BINARY, "--headless", "--data-dir", (dir / "data").string(), "--scene",
                        "ControlsLayout", "--window", "1920x1080", "--script", (dir / "drag.txt").string(),
                        "--trace", (dir / "trace.jsonl").string(), "--quit-after", "10"},
                       dir / "out.txt", dir / "err.txt");
    EXPECT_EQ(code, 0) << binaryrun::readFile(dir / "err.txt");
    const std::string trace = binaryrun::readFile(dir / "trace.jsonl");
    const size_t at = trace.find("\"key\":\"ControlsLayout\"");
    ASSERT_NE(at, std::string::npos) << trace;
    // 9 is the length of the text "value":" with its quotes, so this points at the first character
    // of the value. The value is then cut at the next quote, which works as long as the layout's
    // text contains none.
    const size_t from = trace.find("\"value\":\"", at) + 9;
    std::string why;
    const auto layout = TouchLayout::parse(trace.substr(from, trace.find('"', from) - from), why);
    ASSERT_TRUE(layout) << why;
    const TouchLayout fallback = TouchLayout::defaults({1920, 1080});
    // A scripted drag of 1 means half the joystick's width. It is 300 wide at scale 1, so the
    // offset grows by 150 times the scale, rounded to a whole number.
    EXPECT_FLOAT_EQ(layout->places[TouchLayout::kJoyStick].offset.x,
                    fallback.places[TouchLayout::kJoyStick].offset.x +
                        std::round(150.0f * fallback.places[TouchLayout::kJoyStick].scale));
    fs::remove_all(dir);
}

}  // namespace
