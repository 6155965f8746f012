// The touch controls' stored layout: its text form, what counts as damaged or off screen, the default that
// keeps both fighters' start positions clear, and the fight placing its controls from the store.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Physics.h"
#include "engine/Render.h"
#include "engine/UI.h"

#include "fighter/JoyStick.h"
#include "match/GameManager.h"
#include "match/TouchLayout.h"
#include "tests/support/MatchFixture.h"

namespace {

using engine::Vec2;

// Layouts are measured on a canvas 1080 units high whose width follows the aspect: 1920 / 1080 is
// 16:9 and 2520 / 1080 is 21:9.
constexpr Vec2 k169{1920, 1080};
constexpr Vec2 k219{2520, 1080};

// A moved, enlarged and faded layout that fits both 16:9 and 21:9.
const std::string kCustom =
    "v1;JoyStick:R,500,300,1.4,0.5;FistAttackBtn:L,260,180,0.8,1;specialattackbtn:L,520,420,1.6,0.3;"
    "BlockOn:R,150,640,0.6,0.9";

// Parsing and writing must be exact inverses, for the defaults of three widths and for a layout in
// which each value was changed.
TEST(TouchLayoutText, RoundTripsThroughItsTextForm) {
    std::string why;
    for (Vec2 size : {k169, k219, Vec2{2340, 1080}}) {
        const TouchLayout layout = TouchLayout::defaults(size);
        const auto back = TouchLayout::parse(layout.serialise(), why);
        ASSERT_TRUE(back) << why;
        EXPECT_EQ(*back, layout) << layout.serialise();
    }
    const auto custom = TouchLayout::parse(kCustom, why);
    ASSERT_TRUE(custom) << why;
    // Compares the text itself, so numbers have to be written in their short form: 1 stays "1" and
    // 0.8 stays "0.8".
    EXPECT_EQ(custom->serialise(), kCustom);
    const TouchLayout::Place& stick = custom->places[TouchLayout::kJoyStick];
    EXPECT_EQ(stick.side, TouchLayout::Side::Right);
    EXPECT_EQ(stick.offset, (Vec2{500, 300}));
    EXPECT_FLOAT_EQ(stick.scale, 1.4f);
    EXPECT_FLOAT_EQ(stick.alpha, 0.5f);

    // The controls may come in any order; they are written back in the fixed one.
    const auto shuffled = TouchLayout::parse(
        "v1;BlockOn:R,150,640,0.6,0.9;specialattackbtn:L,520,420,1.6,0.3;JoyStick:R,500,300,1.4,0.5;"
        "FistAttackBtn:L,260,180,0.8,1",
        why);
    ASSERT_TRUE(shuffled) << why;
    EXPECT_EQ(*shuffled, *custom);
}

TEST(TouchLayoutText, TheDefaultKeepsEachControlAsFarFromItsNearerEdgesAtEveryAspect) {
    // What the thumb feels: how far the control's rectangle lies from the screen's side it is nearer to,
    // and from the bottom.
    const auto edges = [](const TouchLayout& layout, int control, Vec2 size) {
        // The rectangle's y counts up from the bottom, so r.y is already the distance to the lower
        // edge. A control 300 wide at x 250 on a 1920 canvas lies 250 from the left and 1920 - 250
        // - 300 = 1370 from the right, so 250 counts.
        const TouchLayout::Rect r = layout.rectOf(control, size);
        return std::pair{std::min(r.x, size.x - r.x - r.w), r.y};
    };
    const TouchLayout narrow = TouchLayout::defaults(k169);
    for (const Vec2 size : {Vec2{2340, 1080}, k219, Vec2{2400, 1080}}) {
        SCOPED_TRACE(std::to_string(size.x));
        const TouchLayout wide = TouchLayout::defaults(size);
        EXPECT_TRUE(wide.overlaps(size).empty());
        for (int i = 0; i < TouchLayout::kCount; ++i) {
            SCOPED_TRACE(TouchLayout::names[static_cast<size_t>(i)]);
            const auto [side, bottom] = edges(wide, i, size);
            const auto [side169, bottom169] = edges(narrow, i, k169);
            EXPECT_NEAR(side, side169, 1.0f);
            EXPECT_NEAR(bottom, bottom169, 1.0f);
            // The nearer-edge distance is the same for a control mirrored to the other half, so
            // the side has to be compared on its own.
            EXPECT_EQ(wide.places[static_cast<size_t>(i)].side, narrow.places[static_cast<size_t>(i)].side);
        }
    }
}

TEST(TouchLayoutText, DamagedValuesAreRefusedWithTheReason) {
    // The three sound entries without the JoyStick one, so that each case below can put its own
    // damaged stick in front and fail for that reason alone.
    const std::string rest =
        ";FistAttackBtn:R,370,200,1,0.75;specialattackbtn:R,600,270,1,0.75;BlockOn:R,135,108,1,0.75";
    struct Case {
        const char* what;
        std::string text;
        const char* reason;  // a part of the reason given
    };
    // The number cases sit just outside the ranges: 0.59 and 1.61 around a scale of 0.6 to 1.6,
    // 0.29 and 1.01 around an opacity of 0.3 to 1. The words nan and inf are listed because the
    // standard number parsers accept them. A trailing separator leaves an empty entry, which is
    // refused as an unknown control.
    const Case cases[] = {
        {"another version", "v2;JoyStick:L,400,210,1,0.75" + rest, "v1"},
        {"no version", "JoyStick:L,400,210,1,0.75" + rest, "v1"},
        {"not a layout", "garbage", "v1"},
        {"only the version", "v1", "missing"},
        {"a control missing", "v1" + rest, "JoyStick is missing"},
        {"a control twice", "v1;JoyStick:L,400,210,1,0.75;JoyStick:L,400,210,1,0.75" + rest, "twice"},
        {"an unknown control", "v1;Kick:L,400,210,1,0.75;JoyStick:L,400,210,1,0.75" + rest, "unknown"},
        {"a name without fields", "v1;JoyStick" + rest, "unknown"},
        {"a field missing", "v1;JoyStick:L,400,210,1" + rest, "side,x,y"},
        {"a field too many", "v1;JoyStick:L,400,210,1,0.75,3" + rest, "side,x,y"},
        {"a bad side", "v1;JoyStick:M,400,210,1,0.75" + rest, "side,x,y"},
        {"a word for a number", "v1;JoyStick:L,left,210,1,0.75" + rest, "side,x,y"},
        {"a number with junk after it", "v1;JoyStick:L,400px,210,1,0.75" + rest, "side,x,y"},
        {"an empty number", "v1;JoyStick:L,,210,1,0.75" + rest, "side,x,y"},
        {"not a number", "v1;JoyStick:L,nan,210,1,0.75" + rest, "side,x,y"},
        {"infinity", "v1;JoyStick:L,400,inf,1,0.75" + rest, "side,x,y"},
        {"a trailing separator", "v1;JoyStick:L,400,210,1,0.75" + rest + ";", "unknown"},
        {"scale too small", "v1;JoyStick:L,400,210,0.59,0.75" + rest, "scale"},
        {"scale too large", "v1;JoyStick:L,400,210,1.61,0.75" + rest, "scale"},
        {"opacity too low", "v1;JoyStick:L,400,210,1,0.29" + rest, "opacity"},
        {"opacity above full", "v1;JoyStick:L,400,210,1,1.01" + rest, "opacity"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string why;
        EXPECT_FALSE(TouchLayout::parse(c.text, why));
        // Just a part of the reason is compared, so its wording can change as long as that part
        // stays.
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    }
    // The range ends themselves are fine.
    std::string why;
    // At scale 1.6 the 300-unit stick is 480 high, so y 250 puts its lower edge at 10, where 210
    // would put it at -30.
    EXPECT_TRUE(TouchLayout::parse("v1;JoyStick:L,400,250,1.6,0.3" + rest, why)) << why;
    EXPECT_TRUE(TouchLayout::parse("v1;JoyStick:L,400,210,0.6,1" + rest, why)) << why;
}

TEST(TouchLayoutText, FitsOnlyWhenEveryControlIsWhollyOnTheScreenBelowTheGauges) {
    std::string why;
    TouchLayout layout = *TouchLayout::parse(kCustom, why);
    EXPECT_TRUE(layout.fits(k169, why)) << why;
    EXPECT_TRUE(layout.fits(k219, why)) << why;

    struct Case {
        const char* what;
        TouchLayout::Place place;  // for the block button (side 170)
        bool fits169, fits219;
    };
    using S = TouchLayout::Side;
    // The block button reaches 85 from its centre at scale 1. At x 1900 its right edge is 1985,
    // past 1920 but within 2520. At y 60 its lower edge is -25. The gauges' band starts at 1080 -
    // 256 = 824: a centre at 764 reaches up to 849, while one at 739 ends exactly on 824 and still
    // fits. At scale 1.4 it reaches 119, more than the 100 below its centre.
    const Case cases[] = {
        {"past the far side at 16:9 only", {S::Left, {1900, 300}, 1, 1}, false, true},
        {"past its own side", {S::Right, {40, 300}, 1, 1}, false, false},
        {"under the bottom", {S::Right, {300, 60}, 1, 1}, false, false},
        {"into the gauges' band", {S::Right, {300, 1080 - 256 - 60}, 1, 1}, false, false},
        {"touching the gauges' band", {S::Right, {300, 1080 - 256 - 85}, 1, 1}, true, true},
        {"grown past the bottom", {S::Right, {300, 100}, 1.4f, 1}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The other three controls keep their fitting places, so a refusal can come from this one
        // alone. Each control is judged by itself: at 21:9 the first case lays the button, from
        // 1815 to 1985, over the stick, from 1810 to 2230, and still fits.
        layout.places[TouchLayout::kBlockOn] = c.place;
        EXPECT_EQ(layout.fits(k169, why), c.fits169);
        EXPECT_EQ(layout.fits(k219, why), c.fits219);
        // In the first case the 21:9 call succeeds after the 16:9 call has failed, so the reason
        // must also survive a later success.
        if (!c.fits169) {
            EXPECT_NE(why.find("BlockOn"), std::string::npos) << why;
        }
    }
}

TEST(TouchLayoutText, MovingAndSizingKeepAControlOnTheScreenAndHangItFromTheNearerSide) {
    TouchLayout layout = TouchLayout::defaults(k169);
    layout.setScale(TouchLayout::kJoyStick, 1.0f, k169);
    // The centre at 1500 lies right of the middle, 960, so the control is hung from the right side
    // and its offset becomes 1920 - 1500 = 420. The height is kept as it is.
    layout.moveTo(TouchLayout::kJoyStick, {1500, 400}, k169);
    EXPECT_EQ(layout.places[TouchLayout::kJoyStick].side, TouchLayout::Side::Right);
    EXPECT_EQ(layout.places[TouchLayout::kJoyStick].offset, (Vec2{420, 400}));

    layout.moveTo(TouchLayout::kJoyStick, {-500, 5000}, k169);  // far past the top left
    const TouchLayout::Rect r = layout.rectOf(TouchLayout::kJoyStick, k169);
    // The control is held at the limits rather than refused: its left edge stops at 0 and its top
    // at the lower end of the gauges' band.
    EXPECT_FLOAT_EQ(r.x, 0.0f);
    EXPECT_FLOAT_EQ(r.y + r.h, 1080.0f - TouchLayout::kTopReserve);

    // Growing it in the corner pushes it inward rather than off the screen.
    layout.setScale(TouchLayout::kJoyStick, 9.0f, k169);
    EXPECT_FLOAT_EQ(layout.places[TouchLayout::kJoyStick].scale, TouchLayout::kMaxScale);
    std::string why;
    // Clamping the scale is not enough here. At 1.6 the stick is 480 wide, so its centre must move
    // to at least 240 from the left, where 150 was enough at scale 1.
    EXPECT_TRUE(layout.fits(k169, why)) << why;
    layout.setScale(TouchLayout::kJoyStick, 0.1f, k169);
    EXPECT_FLOAT_EQ(layout.places[TouchLayout::kJoyStick].scale, TouchLayout::kMinScale);
    layout.setAlpha(TouchLayout::kJoyStick, 0.0f);
    EXPECT_FLOAT_EQ(layout.places[TouchLayout::kJoyStick].alpha, TouchLayout::kMinAlpha);
    layout.setAlpha(TouchLayout::kJoyStick, 2.0f);
    EXPECT_FLOAT_EQ(layout.places[TouchLayout::kJoyStick].alpha, TouchLayout::kMaxAlpha);
}

// --- the fight ---

class TouchLayoutFightTest : public MatchFixture {
protected:
    struct ScreenRect {
        float x0, y0, x1, y1;  // screen pixels, y down
    };
    // The comparisons are strict, so rectangles that merely share an edge do not overlap: one from
    // 0 to 100 and one from 100 to 200 are apart.
    static bool overlap(const ScreenRect& a, const ScreenRect& b) {
        return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
    }
    // Turns origin and size into two corners in screen pixels, the form overlap() and the centre
    // checks work with. The named control must exist in the built scene.
    ScreenRect control(const std::string& name) const {
        const auto r = object(name)->getComponent<engine::UIRect>()->screenRect();
        return {r.x, r.y, r.x + r.w, r.y + r.h};
    }
    // The fighter's solid body box on the screen.
    ScreenRect body(engine::GameObject& fighter) const {
        // Projects two opposite corners of the collider through the main camera, which puts the
        // fighter in the same pixel space as the controls.
        const auto* box = fighter.getComponent<engine::BoxCollider2D>();
        const engine::Vec3 at = fighter.worldPosition();
        const engine::Vec3 scale = fighter.localScale();
        const Vec2 centre{at.x + box->offset.x * scale.x, at.y + box->offset.y * scale.y};
        const engine::Camera* camera = engine::Camera::main();
        const Vec2 a =
            camera->worldToScreenPoint({centre.x - box->size.x * 0.5f, centre.y + box->size.y * 0.5f, 0});
        const Vec2 b =
            camera->worldToScreenPoint({centre.x + box->size.x * 0.5f, centre.y - box->size.y * 0.5f, 0});
        // World y runs up and screen y down, so the corners are sorted here; overlap() needs x0 <=
        // x1 and y0 <= y1.
        return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    }
    unsigned char alphaOf(const std::string& name) const {
        return object(name)->getComponent<engine::Image>()->color.a;
    }
    // The layout's log lines since the last fightAt().
    std::vector<std::string> layoutLogLines() const {
        std::vector<std::string> lines;
        const std::vector<std::string> all = traced("log");
        // The trace keeps growing over the fights of one test, so the entries before the mark
        // belong to earlier fights and are skipped.
        for (size_t i = m_logMark; i < all.size(); ++i)
            if (all[i].find("controls layout") != std::string::npos) lines.push_back(all[i]);
        return lines;
    }
    void fightAt(int width, int height) {
        // The mark has to be taken before the match is built, since the layout is read, and any
        // complaint about it logged, after this point. The store outlives the restart, which is
        // why the tests write ControlsLayout before calling this.
        m_logMark = traced("log").size();
        restartEngine(width, height);
        seedNormal(0, 1);
        build();
        frames(1);
    }

    // Index of the first log entry that belongs to the current fight.
    size_t m_logMark = 0;
};

TEST_F(TouchLayoutFightTest, TheDefaultKeepsBothStartPositionsClearAtEveryAspect) {
    for (const auto& [w, h] :
         {std::pair{1920, 1080}, {2160, 1080}, {2340, 1080}, {2520, 1080}, {1280, 720}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        fightAt(w, h);
        const ScreenRect bodies[] = {body(*gm().player), body(*gm().ai)};
        // The smallest width allowed for a control, scaled with the screen's height: 120 pixels at
        // 1080 and 80 at 720.
        const float thumb = 120.0f * static_cast<float>(h) / 1080.0f;
        // Each control is compared with those placed before it, which covers every pair once.
        std::vector<ScreenRect> placed;
        for (const char* name : TouchLayout::names) {
            SCOPED_TRACE(name);
            const ScreenRect c = control(name);
            EXPECT_FALSE(overlap(c, bodies[0])) << "covers the player's fighter";
            EXPECT_FALSE(overlap(c, bodies[1])) << "covers the opponent";
            EXPECT_GE(c.x1 - c.x0, thumb);
            EXPECT_GE(c.x0, 0.0f);
            EXPECT_LE(c.x1, static_cast<float>(w));
            EXPECT_LE(c.y1, static_cast<float>(h));
            for (const ScreenRect& other : placed)
                EXPECT_FALSE(overlap(c, other)) << "covers another control";
            placed.push_back(c);
        }
        // No stored layout is an ordinary case and not a damaged one, so the default is used
        // without a log line.
        EXPECT_TRUE(layoutLogLines().empty());
    }
}

TEST_F(TouchLayoutFightTest, TheFightPlacesScalesAndFadesItsControlsFromTheStore) {
    struct Expect {
        const char* name;
        bool right;
        float x, y, side, alpha;  // canvas units from the corner; side at that scale
    };
    // The sides are the full sizes times the stored scales: 300 * 1.4 = 420, 230 * 0.8 = 184, 180
    // * 1.6 = 288 and 170 * 0.6 = 102. Both screens are 1080 high, so one canvas unit is one
    // pixel.
    const Expect expected[] = {
        {"JoyStick", true, 500, 300, 300 * 1.4f, 0.5f},
        {"FistAttackBtn", false, 260, 180, 230 * 0.8f, 1.0f},
        {"specialattackbtn", false, 520, 420, 180 * 1.6f, 0.3f},
        {"BlockOn", true, 150, 640, 170 * 0.6f, 0.9f},
    };
    for (const auto& [w, h] : {std::pair{1920, 1080}, {2520, 1080}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        store->setString("ControlsLayout", kCustom);
        fightAt(w, h);
        for (const Expect& e : expected) {
            SCOPED_TRACE(e.name);
            const ScreenRect c = control(e.name);
            // Offsets count from the control's own side. The stick, 500 from the right, is centred
            // at 1420 on the narrow screen and at 2020 on the wide one, while the left-hung
            // buttons keep the same x on both.
            EXPECT_NEAR((c.x0 + c.x1) * 0.5f, e.right ? w - e.x : e.x, 0.5f);
            // The stored y counts up from the bottom and the screen's y down from the top, so 300
            // becomes 1080 - 300 = 780.
            EXPECT_NEAR((c.y0 + c.y1) * 0.5f, h - e.y, 0.5f);
            EXPECT_NEAR(c.x1 - c.x0, e.side, 0.5f);
            EXPECT_NEAR(c.y1 - c.y0, e.side, 0.5f);
            // The colour holds whole steps, and 0.5 * 255 is 127.5, so a difference of one step is
            // allowed.
            EXPECT_NEAR(alphaOf(e.name), e.alpha * 255.0f, 1.0f);
        }
        // The knob grows with its base and stays the more solid of the two.
        const ScreenRect knob = control("JoyStickKnob");
        // The knob's width is 0.44 of its base: 420 * 0.44 = 184.8.
        EXPECT_NEAR(knob.x1 - knob.x0, 300 * 1.4f * 0.44f, 1.0f);
        EXPECT_GT(alphaOf("JoyStickKnob"), alphaOf("JoyStick"));
        // The hit area follows the scale: the enlarged base's edge is a full push.
        const ScreenRect base = control("JoyStick");
        const float cy = (base.y0 + base.y1) * 0.5f;
        // One pixel inside the edge is 209 of the 210 pixels of the radius, about 0.995 and within
        // the tolerance of a full push.
        engine->pointerDown(1, base.x1 - 1.0f, cy);
        EXPECT_NEAR(JoyStick::instance->inputVector.x, 1.0f, 0.02f);
        // A quarter of the base's width left of the centre is half its radius, hence -0.5. A push
        // still measured against the unscaled radius of 150 would give -0.7.
        engine->pointerMove(1, (base.x0 + base.x1) * 0.5f - (base.x1 - base.x0) * 0.25f, cy);
        EXPECT_NEAR(JoyStick::instance->inputVector.x, -0.5f, 0.02f);
        engine->pointerUp(1, base.x0, cy);
        // Placing the controls reads the stored layout and must not rewrite it.
        EXPECT_EQ(store->getString("ControlsLayout"), kCustom);
        EXPECT_TRUE(layoutLogLines().empty());
    }
}

TEST_F(TouchLayoutFightTest, ADamagedOrOffScreenLayoutFallsBackToTheDefaultWithOneLogLine) {
    struct Case {
        const char* what;
        std::string stored;
        const char* says;
    };
    // Starts with the right version, so it gets past that check and is refused for what follows,
    // while being far longer than the log line may be.
    const std::string longJunk = "v1;" + std::string(5000, 'x');
    const Case cases[] = {
        {"unreadable", "v1;JoyStick:L,abc", "damaged"},
        {"another version", "v9;JoyStick:L,400,210,1,0.75", "damaged"},
        {"scale out of range",
         "v1;JoyStick:L,400,210,3,0.75;FistAttackBtn:R,370,200,1,0.75;"
         "specialattackbtn:R,600,270,1,0.75;BlockOn:R,135,108,1,0.75",
         "damaged"},
        {"off a 16:9 screen",
         "v1;JoyStick:L,2300,300,1,0.75;FistAttackBtn:R,370,200,1,0.75;"
         "specialattackbtn:R,600,270,1,0.75;BlockOn:R,135,108,1,0.75",
         "does not fit a 1920x1080"},
        {"very long", longJunk, "damaged"},
    };
    // The places expected after each refusal: the whole default, including for the controls whose
    // stored entries were fine.
    const TouchLayout fallback = TouchLayout::defaults(k169);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        store->setString("ControlsLayout", c.stored);
        fightAt(1920, 1080);
        const std::vector<std::string> lines = layoutLogLines();
        // Exactly one line for each fight, so the layout is not reported again for each control.
        // The ASSERT also guards lines[0] below.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(c.says), std::string::npos) << lines[0];
        EXPECT_LT(lines[0].size(), 400u) << "a long value is cut in the line";
        for (int i = 0; i < TouchLayout::kCount; ++i) {
            const Vec2 centre = fallback.centreOf(i, k169);
            const ScreenRect r = control(TouchLayout::names[static_cast<size_t>(i)]);
            EXPECT_NEAR((r.x0 + r.x1) * 0.5f, centre.x, 0.5f);
            // centreOf() counts y up from the bottom, so it is turned over to match the screen: a
            // centre at 210 is expected at 870.
            EXPECT_NEAR((r.y0 + r.y1) * 0.5f, 1080.0f - centre.y, 0.5f);
        }
        EXPECT_EQ(store->getString("ControlsLayout"), c.stored) << "the stored value is kept";
    }
    // The layout that does not fit 16:9 is the player's at 21:9.
    store->setString("ControlsLayout", cases[3].stored);
    fightAt(2520, 1080);
    EXPECT_TRUE(layoutLogLines().empty());
    const ScreenRect stick = control("JoyStick");
    EXPECT_NEAR((stick.x0 + stick.x1) * 0.5f, 2300.0f, 0.5f);

    // A value stored as another type is not text: the default, with its line.
    store->setInt("ControlsLayout", 7);
    fightAt(1920, 1080);
    EXPECT_EQ(layoutLogLines().size(), 1u);
}

}  // namespace
