// Canvas layout, pointer routing and the looks of the UI layer.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Trace.h"
#include "engine/UI.h"
#include "engine/World.h"

using namespace engine;

namespace {

/// A hold control like the joystick: records what it hears and the local point of each event.
struct HoldRecorder : Component, PointerHandler {
    std::vector<std::string> events;
    std::vector<Vec2> points;
    // The event is recorded first and the point only if the conversion works, so events and points
    // share indexes as long as all conversions succeed. The owner must carry a UIRect.
    void note(const std::string& what, const PointerEvent& e) {
        events.push_back(what + ":" + std::to_string(e.pointerId));
        Vec2 local;
        if (gameObject().getComponent<UIRect>()->screenToLocal(e.position, local)) points.push_back(local);
    }
    void onPointerDown(const PointerEvent& e) override { note("down", e); }
    void onDrag(const PointerEvent& e) override { note("drag", e); }
    void onPointerUp(const PointerEvent& e, bool over) override { note(over ? "up-over" : "up-away", e); }
};

/// Counts a button's callbacks.
struct Clicks {
    int press = 0, release = 0, click = 0;
    // The callbacks capture this, so the Clicks object must stay where it is for as long as the
    // button can call them.
    void wire(Button& b) {
        b.onPress = [this] { ++press; };
        b.onRelease = [this] { ++release; };
        b.onClick = [this] { ++click; };
    }
};

/// Records what a UI draw asks for.
struct RecordingContext : RenderContext {
    // sprite tells a picture (true) from a flat rectangle (false). The members are filled by
    // position below, so their order must match.
    struct Call {
        bool sprite;
        float x, y, w, h;
        Color tint;
        float u0, v0, u1, v1;
        bool flipX;
    };
    std::vector<Call> calls;
    // World-space drawing is ignored; a draw that took this path would show up as a missing call.
    void drawSprite(const Sprite&, const Affine2&, Color) override {}
    void drawSpriteScreen(const Sprite&, float x, float y, float w, float h, Color tint, float u0, float v0,
                          float u1, float v1, float, bool flipX) override {
        calls.push_back({true, x, y, w, h, tint, u0, v0, u1, v1, flipX});
    }
    void fillRectScreen(float x, float y, float w, float h, Color color) override {
        calls.push_back({false, x, y, w, h, color, 0, 0, 1, 1, false});
    }
    int screenWidth() const override { return Screen::width(); }
    int screenHeight() const override { return Screen::height(); }
    SDL_Renderer* sdl() const override { return nullptr; }
};

// Opaque white, and twice as wide as high by default, so a wrong aspect shows.
SpriteRef tinySprite(int w = 4, int h = 2) {
    auto pixels = std::make_shared<Pixmap>(w, h);
    std::fill(pixels->rgba.begin(), pixels->rgba.end(), 255);
    return Sprite::fromPixmap("tiny", pixels);
}

// Screen and UISystem are used through static calls, so their state is reset around each test,
// while the world is a fresh member per test.
class UITest : public ::testing::Test {
protected:
    void SetUp() override {
        UISystem::reset();
        // At 1920x1080 the canvas scale is 1, so tests that keep this size can read canvas units
        // as pixels.
        setScreen(1920, 1080);
    }
    void TearDown() override {
        // UISystem remembers a target object for a held pointer, and the world is destroyed after
        // TearDown, so presses are dropped here first.
        UISystem::reset();
        Screen::setSize(0, 0);
        Screen::setSafeInsets({});
    }
    void setScreen(int w, int h) { Screen::setSize(w, h); }

    GameObject& canvas(int sortingOrder = 0) {
        auto& o = world.createObject("Canvas");
        o.addComponent<Canvas>().sortingOrder = sortingOrder;
        return o;
    }
    /// A UI object of `size` anchored at `anchor` of its parent, pivot at its centre.
    UIRect& element(const std::string& name, GameObject& parent, Vec2 size, Vec2 anchor = {0.5f, 0.5f},
                    Vec2 position = {}) {
        auto& o = world.createObject(name, &parent);
        auto& r = o.addComponent<UIRect>();
        // Equal anchors make a point, and size is then the real size. Tests that want stretching
        // set the two apart afterwards, and size becomes an addition to the span.
        r.anchorMin = r.anchorMax = anchor;
        r.size = size;
        r.anchoredPosition = position;
        return r;
    }
    // The Image gives the button something to draw and to be hit on. Centre anchors make position
    // an offset from the parent's middle, with y up.
    Button& button(const std::string& name, GameObject& parent, Vec2 position, Vec2 size = {200, 200}) {
        auto& r = element(name, parent, size, {0.5f, 0.5f}, position);
        r.gameObject().addComponent<Image>();
        return r.gameObject().addComponent<Button>();
    }
    // In screen pixels with y down, the space pointer events use.
    static Vec2 centreOf(const Component& c) {
        const auto r = c.gameObject().getComponent<UIRect>()->screenRect();
        return {r.x + r.w / 2, r.y + r.h / 2};
    }
    // Returns the object that took the press, which may be an ancestor of the one that was hit.
    GameObject* down(int pointer, Vec2 at) { return UISystem::pointerDown(world, {pointer, at, nullptr}); }
    void move(int pointer, Vec2 at) { UISystem::pointerMove(world, {pointer, at, nullptr}); }
    void up(int pointer, Vec2 at) { UISystem::pointerUp(world, {pointer, at, nullptr}); }

    World world;
};

}  // namespace

TEST_F(UITest, CanvasMatchesHeightAndARightAnchoredElementStaysOnTheRightEdge) {
    struct Case {
        int w, h;
        float scale, canvasWidth;
    };
    // Scale is height / 1080 and canvas width is w / scale: 3200x1440 gives 4/3, and 3200 / (4/3)
    // = 2400.
    const Case cases[] = {
        {1920, 1080, 1.0f, 1920.0f},         // 16:9 reference
        {1280, 720, 2.0f / 3.0f, 1920.0f},   // 16:9 smaller
        {2520, 1080, 1.0f, 2520.0f},         // 21:9
        {3200, 1440, 4.0f / 3.0f, 2400.0f},  // 20:9 phone
    };
    auto& root = canvas();
    auto& right = element("right", root, {200, 100}, {1.0f, 0.5f}, {-20, 0});
    // With the pivot on its right edge, the offset of -20 measures from the canvas edge to the
    // element's edge and not to its centre.
    right.pivot = {1.0f, 0.5f};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        // The screen changes after the elements were built, so the layout has to follow the
        // current size and not one stored at creation.
        setScreen(c.w, c.h);
        const Canvas& cv = *root.getComponent<Canvas>();
        EXPECT_NEAR(cv.scaleFactor(), c.scale, 1e-5f);
        EXPECT_NEAR(cv.size().x, c.canvasWidth, 1e-2f);
        EXPECT_NEAR(cv.size().y, 1080.0f, 1e-4f);
        const auto r = right.screenRect();
        EXPECT_NEAR(r.x + r.w, c.w - 20 * c.scale, 1e-2f);
        EXPECT_NEAR(r.w, 200 * c.scale, 1e-2f);
        EXPECT_NEAR(r.y + r.h / 2, c.h / 2.0f, 1e-2f);
    }
}

TEST_F(UITest, StretchedAnchorsAddSizeAsMarginAndChildrenFollowTheirParent) {
    setScreen(1280, 720);
    auto& root = canvas();
    // Once the anchors are apart, size is added to the span: width 1920 - 100 = 1820 starting at
    // 50, height 0.1 * 1080 + 0 = 108 starting at 972.
    auto& bar = element("bar", root, {-100, 0});
    bar.anchorMin = {0, 0.9f};
    bar.anchorMax = {1, 1};  // full width less 50 on each side, top tenth
    // Anchor and pivot are both the lower right corner, so the tip's corner sits on the bar's, at
    // 50 + 1820 = 1870 across and 972 up.
    auto& tip = element("tip", bar.gameObject(), {40, 20}, {1, 0}, {0, 0});
    tip.pivot = {1, 0};
    const auto b = bar.canvasRect();
    EXPECT_NEAR(b.x, 50, 1e-3);
    EXPECT_NEAR(b.w, 1820, 1e-3);
    EXPECT_NEAR(b.y, 972, 1e-3);
    EXPECT_NEAR(b.h, 108, 1e-3);
    const auto t = tip.canvasRect();
    EXPECT_NEAR(t.x + t.w, 1870, 1e-3);
    EXPECT_NEAR(t.y, 972, 1e-3);
    // Screen pixels: y flipped, top-left origin, scaled by 720/1080.
    const auto s = bar.screenRect();
    EXPECT_NEAR(s.y, 0, 1e-3);
    EXPECT_NEAR(s.h, 72, 1e-3);
}

TEST_F(UITest, ThingsOnTheCanvasKeepInsideTheSafeAreaWhileBackgroundsReachTheEdges) {
    // A 20:9 phone: 3200x1440 screen pixels, 4/3 of them per canvas unit.
    setScreen(3200, 1440);
    // The order is left, top, right, bottom.
    Screen::setSafeInsets({120, 20, 80, 40});  // screen pixels: notch left, rounded corners, home bar
    auto& root = canvas();
    auto& corner = element("corner", root, {200, 100}, {0, 0}, {30, 30});
    corner.pivot = {0, 0};
    auto& topRight = element("topRight", root, {200, 100}, {1, 1}, {-30, -30});
    topRight.pivot = {1, 1};
    // Stretched on both axes, so it fills the whole screen without setting ignoresSafeArea; the
    // card inside it is still placed by the safe area.
    auto& veil = element("veil", root, {0, 0});
    veil.anchorMin = {0, 0};
    veil.anchorMax = {1, 1};
    auto& card = element("card", veil.gameObject(), {400, 300});
    auto& close = element("close", card.gameObject(), {100, 100}, {1, 1}, {0, 0});
    auto& backdrop = element("backdrop", root, {2520, 1080});
    // 2520 units * 4/3 = 3360 pixels, wider than the 3200 pixel screen, so centring puts its left
    // edge at 1600 - 1680 = -80.
    backdrop.ignoresSafeArea = true;
    // Stretched across but not down, so unlike the veil it keeps to the safe area: 3200 - 120 - 80
    // = 3000 pixels wide.
    auto& band = element("band", root, {0, 120}, {0, 1});
    band.anchorMax = {1, 1};
    band.pivot = {0.5f, 1.0f};

    struct Case {
        const char* what;
        const UIRect& rect;
        float x, y, w, h;  // screen pixels, top left origin
    };
    // Margins of 30 units are 40 pixels. The card's centre is the safe area's, 120 + 3000 / 2 =
    // 1620 across and 20 + 1380 / 2 = 710 down, and the close element's centre sits on the card's
    // upper right corner.
    const Case cases[] = {
        {"a corner control: its margin from the safe area's corner", corner, 120 + 40,
         1440 - 40 - 40 - 133.33f, 266.67f, 133.33f},
        {"the other corner", topRight, 3200 - 80 - 40 - 266.67f, 20 + 40, 266.67f, 133.33f},
        {"a veil fills the screen", veil, 0, 0, 3200, 1440},
        {"its card is centred in the safe area", card, 120 + (3200 - 200) / 2.0f - 266.67f,
         20 + 1380 / 2.0f - 200, 533.33f, 400},
        {"a child of the card follows the card", close, 120 + 1500 + 266.67f - 66.67f,
         20 + 690 - 200 - 66.67f, 133.33f, 133.33f},
        {"a backdrop reaches past it", backdrop, 1600 - 1680, 0, 3360, 1440},
        {"a band across the top keeps below the top inset and off the sides", band, 120, 20, 3000, 160},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto r = c.rect.screenRect();
        EXPECT_NEAR(r.x, c.x, 0.05f);
        EXPECT_NEAR(r.y, c.y, 0.05f);
        EXPECT_NEAR(r.w, c.w, 0.05f);
        EXPECT_NEAR(r.h, c.h, 0.05f);
    }
    const Canvas& cv = *root.getComponent<Canvas>();
    // Canvas units with the origin at the lower left: 120 / (4/3) = 90 and, from the bottom inset,
    // 40 / (4/3) = 30. The size loses both insets of its axis: 2400 - 150 = 2250 and 1080 - 45 =
    // 1035.
    EXPECT_NEAR(cv.safeOrigin().x, 90, 0.01f);
    EXPECT_NEAR(cv.safeOrigin().y, 30, 0.01f);
    EXPECT_NEAR(cv.safeSize().x, 2250, 0.01f);
    EXPECT_NEAR(cv.safeSize().y, 1035, 0.01f);
    // A finger finds the control where it is drawn.
    auto& button = corner.gameObject().addComponent<Button>();
    corner.gameObject().addComponent<Image>();
    EXPECT_EQ(UISystem::hit(world, {120 + 40 + 10, 1440 - 40 - 40 - 10}), &button.gameObject());

    // Insets beyond reason (or not numbers) are held to a quarter of the screen, or read as none.
    Screen::setSafeInsets({5000, -3, std::numeric_limits<float>::quiet_NaN(), 0});
    // 5000 is cut to 3200 / 4 = 800; the negative and the NaN read as 0.
    EXPECT_EQ(Screen::safeInsets(), (Screen::Insets{800, 0, 0, 0}));
    Screen::setSafeInsets({});
    EXPECT_NEAR(corner.screenRect().x, 40, 0.05f);
}

TEST_F(UITest, ScreenToLocalMeasuresFromThePivotInCanvasUnitsWithYUp) {
    setScreen(1280, 720);  // scale 2/3, so pixels and canvas units differ
    auto& root = canvas();
    auto& panel = element("panel", root, {600, 400}, {0.25f, 0.5f}, {30, -40});
    auto& base = element("base", panel.gameObject(), {300, 200}, {0.5f, 0.5f}, {50, 0});
    const auto r = base.screenRect();
    const float cx = r.x + r.w / 2, cy = r.y + r.h / 2;
    struct Case {
        const char* where;
        Vec2 screen;
        Vec2 local;
    };
    // The points come from screenRect, so the two conversions are checked against each other. The
    // last lies 1.5 widths from the centre, 1.5 * 300 = 450: points outside the rectangle are
    // converted and not clamped.
    const Case cases[] = {
        {"centre", {cx, cy}, {0, 0}},
        {"right edge", {r.x + r.w, cy}, {150, 0}},
        {"left edge", {r.x, cy}, {-150, 0}},
        {"top edge", {cx, r.y}, {0, 100}},
        {"bottom-left corner", {r.x, r.y + r.h}, {-150, -100}},
        {"outside, beyond the right edge", {r.x + 2 * r.w, cy}, {450, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        Vec2 local;
        ASSERT_TRUE(base.screenToLocal(c.screen, local));
        EXPECT_NEAR(local.x, c.local.x, 1e-2f);
        EXPECT_NEAR(local.y, c.local.y, 1e-2f);
    }
    EXPECT_EQ(base.rectSize(), (Vec2{300, 200}));
}

TEST_F(UITest, ScaledParentScalesTheShownRectButNotTheLocalUnits) {
    auto& root = canvas();
    auto& panel = element("panel", root, {400, 400});
    panel.gameObject().setLocalScale({0.5f, 0.5f, 1});
    // The panel shows 400 * 0.5 = 200 wide, so its right edge is 100 from the middle of the
    // screen, and the child shows 50 wide.
    auto& child =
        element("child", panel.gameObject(), {100, 100}, {1, 0.5f});  // centred on the panel's right edge
    const auto r = child.canvasRect();
    EXPECT_NEAR(r.w, 50, 1e-3);
    EXPECT_NEAR(r.x + r.w / 2, 960 + 100, 1e-3);
    Vec2 local;
    ASSERT_TRUE(child.screenToLocal({r.x + r.w, 540}, local));  // its right edge on screen (scale 1)
    EXPECT_NEAR(local.x, 50, 1e-3);                             // half its own width, in its own units
}

TEST_F(UITest, ScreenToLocalFailsWithoutACanvas) {
    auto& loose = world.createObject("loose").addComponent<UIRect>();
    // The odd starting value shows that a failed call leaves the output alone.
    Vec2 local{7, 7};
    EXPECT_FALSE(loose.screenToLocal({10, 10}, local));
    EXPECT_EQ(local, (Vec2{7, 7}));
}

TEST_F(UITest, FillAmountIsKeptWithinZeroAndOne) {
    // NaN compares false with both bounds, so a plain clamp can let it through; here it must read
    // as 0.
    const struct {
        float in, out;
    } cases[] = {{-0.5f, 0}, {0, 0}, {0.3f, 0.3f},
                 {1, 1},     {7, 1}, {std::numeric_limits<float>::quiet_NaN(), 0}};
    auto& image = world.createObject("gauge").addComponent<Image>();
    for (const auto& c : cases) {
        image.setFillAmount(c.in);
        EXPECT_FLOAT_EQ(image.fillAmount(), c.out) << "in " << c.in;
    }
}

TEST_F(UITest, FilledImagesDrawTheFilledPartOfThePictureOnTheMatchingSide) {
    auto& root = canvas();
    auto& rect = element("gauge", root, {400, 100});  // screen x 760..1160, y 490..590
    auto& image = rect.gameObject().addComponent<Image>();
    image.sprite = tinySprite();
    image.setFillAmount(0.25f);
    struct Case {
        const char* name;
        FillMethod method;
        bool fromEnd;
        float x, y, w, h, u0, v0, u1, v1;
    };
    // A quarter of 400 is 100 and of 100 is 25. From the right the strip starts at 1160 - 100 =
    // 1060 with u from 0.75; from the bottom it starts at 590 - 25 = 565 with v from 0.75, since v
    // grows downward. Cropping the texture together with the rectangle keeps the picture from
    // being squeezed.
    const Case cases[] = {
        {"horizontal from the left", FillMethod::Horizontal, false, 760, 490, 100, 100, 0, 0, 0.25f, 1},
        {"horizontal from the right", FillMethod::Horizontal, true, 1060, 490, 100, 100, 0.75f, 0, 1, 1},
        {"vertical from the bottom", FillMethod::Vertical, false, 760, 565, 400, 25, 0, 0.75f, 1, 1},
        {"vertical from the top", FillMethod::Vertical, true, 760, 490, 400, 25, 0, 0, 1, 0.25f},
        {"no fill shows it all", FillMethod::None, false, 760, 490, 400, 100, 0, 0, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        image.fillMethod = c.method;
        image.fillFromEnd = c.fromEnd;
        RecordingContext ctx;
        image.draw(ctx);
        ASSERT_EQ(ctx.calls.size(), 1u);
        const auto& d = ctx.calls[0];
        EXPECT_TRUE(d.sprite);
        EXPECT_NEAR(d.x, c.x, 1e-3);
        EXPECT_NEAR(d.y, c.y, 1e-3);
        EXPECT_NEAR(d.w, c.w, 1e-3);
        EXPECT_NEAR(d.h, c.h, 1e-3);
        EXPECT_NEAR(d.u0, c.u0, 1e-5);
        EXPECT_NEAR(d.v0, c.v0, 1e-5);
        EXPECT_NEAR(d.u1, c.u1, 1e-5);
        EXPECT_NEAR(d.v1, c.v1, 1e-5);
    }
    image.fillMethod = FillMethod::Horizontal;
    // An empty fill must issue no draw at all, not one of zero width.
    image.setFillAmount(0);
    RecordingContext empty;
    image.draw(empty);
    EXPECT_TRUE(empty.calls.empty());

    // Without a sprite the same part is a flat colour rectangle.
    image.sprite = nullptr;
    image.setFillAmount(0.5f);
    image.color = {10, 20, 30, 200};
    RecordingContext flat;
    image.draw(flat);
    ASSERT_EQ(flat.calls.size(), 1u);
    EXPECT_FALSE(flat.calls[0].sprite);
    EXPECT_NEAR(flat.calls[0].w, 200, 1e-3);
    EXPECT_EQ(flat.calls[0].tint, (Color{10, 20, 30, 200}));
}

TEST_F(UITest, PreserveAspectFitsThePictureInsideTheRectangle) {
    auto& root = canvas();
    auto& rect = element("portrait", root, {400, 400});
    auto& image = rect.gameObject().addComponent<Image>();
    image.sprite = tinySprite(4, 2);
    // A 4x2 picture in a 400x400 square is scaled by min(100, 200) = 100 to 400x200, and centring
    // puts its top at 540 - 100 = 440.
    image.preserveAspect = true;
    RecordingContext ctx;
    image.draw(ctx);
    ASSERT_EQ(ctx.calls.size(), 1u);
    EXPECT_NEAR(ctx.calls[0].w, 400, 1e-3);
    EXPECT_NEAR(ctx.calls[0].h, 200, 1e-3);
    EXPECT_NEAR(ctx.calls[0].y, 540 - 100, 1e-3);
}

TEST_F(UITest, ButtonLooksPressedWhileHeldAndDimWhenDisabled) {
    auto& root = canvas();
    Button& b = button("attack", root, {0, 0});
    b.gameObject().getComponent<Image>()->color = {200, 200, 200, 255};
    // Draws into a new context at each call and returns a copy. at(0) throws if nothing was drawn,
    // which fails the test instead of reading past the end.
    auto drawn = [&] {
        RecordingContext ctx;
        b.gameObject().getComponent<Image>()->draw(ctx);
        return ctx.calls.at(0);
    };
    const auto normal = drawn();
    down(0, centreOf(b));
    const auto held = drawn();
    EXPECT_LT(held.tint.r, normal.tint.r);
    EXPECT_NEAR(held.w, normal.w * 0.94f, 1e-3);
    EXPECT_NEAR(held.x + held.w / 2, normal.x + normal.w / 2, 1e-3);  // shrinks about its centre
    up(0, centreOf(b));
    EXPECT_EQ(drawn().tint, normal.tint);
    b.interactable = false;
    const auto dim = drawn();
    EXPECT_LT(dim.tint.r, normal.tint.r);
    EXPECT_LT(dim.tint.a, normal.tint.a);
}

TEST_F(UITest, ButtonClicksOnlyOnReleaseOverItselfByThePointerThatPressedIt) {
    auto& root = canvas();
    Button& a = button("a", root, {-300, 0});
    Button& b = button("b", root, {300, 0});
    Clicks ca, cb;
    ca.wire(a);
    cb.wire(b);

    const Vec2 overA = centreOf(a), overB = centreOf(b), nowhere{5, 5};
    // Press is not a click; release elsewhere or over another button is not either.
    down(0, overA);
    EXPECT_EQ(ca.press, 1);
    EXPECT_EQ(ca.click, 0);
    EXPECT_TRUE(a.pressed());
    up(0, overA);
    EXPECT_EQ(ca.click, 1);
    EXPECT_EQ(ca.release, 1);
    EXPECT_FALSE(a.pressed());

    down(0, overA);
    move(0, nowhere);
    up(0, nowhere);
    EXPECT_EQ(ca.release, 2);
    EXPECT_EQ(ca.click, 1);

    down(0, overA);
    up(0, overB);
    EXPECT_EQ(ca.release, 3);
    EXPECT_EQ(ca.click, 1);
    EXPECT_EQ(cb.press + cb.release + cb.click, 0);

    // Pressed by finger 1, released by finger 2: finger 2 holds nothing, so nothing happens.
    down(1, overA);
    up(2, overA);
    EXPECT_EQ(ca.click, 1);
    EXPECT_TRUE(a.pressed());
    // A second finger landing on the held button does not take it over.
    down(2, overA);
    up(2, overA);
    // The four presses are pointer 0 three times and pointer 1 once; pointer 2 adds none.
    EXPECT_EQ(ca.press, 4);
    EXPECT_EQ(ca.click, 1);
    EXPECT_TRUE(a.pressed());
    up(1, overA);
    EXPECT_EQ(ca.click, 2);
    EXPECT_FALSE(a.pressed());
}

TEST_F(UITest, TwoPointersOnTwoControlsAreRoutedSeparately) {
    const auto tracePath = std::filesystem::temp_directory_path() / "zanfray-ui-trace.jsonl";
    ASSERT_TRUE(Trace::open(tracePath.string()));
    auto& root = canvas();
    auto& stickRect = element("JoyStick", root, {300, 300}, {0, 0}, {250, 250});
    stickRect.gameObject().addComponent<Image>();
    auto& stick = stickRect.gameObject().addComponent<HoldRecorder>();
    auto& knob = element("knob", stickRect.gameObject(), {100, 100});  // drawn above the base, hit first
    knob.gameObject().addComponent<Image>();
    Button& attack = button("FistAttackBtn", root, {600, -300});
    Clicks clicks;
    clicks.wire(attack);

    // Pixel 250, 830: the centre is 250 units from the left and from the bottom of a 1080 high
    // screen. The base is 300 wide, so moves of 150 pixels reach its edge.
    const Vec2 c = centreOf(stick);
    EXPECT_EQ(down(1, c), &stick.gameObject());  // the knob's image bubbles up to the joystick
    move(1, {c.x + 150, c.y});
    EXPECT_EQ(down(2, centreOf(attack)), &attack.gameObject());
    move(1, {c.x, c.y - 150});
    move(2, {centreOf(attack).x + 1, centreOf(attack).y});  // a drag on the button is not the stick's
    up(2, centreOf(attack));
    move(1, {c.x - 75, c.y});
    // 75 pixels from the centre is inside the half width of 150, so the release counts as over the
    // control.
    up(1, {c.x - 75, c.y});
    Trace::close();

    EXPECT_EQ(clicks.click, 1);
    const std::vector<std::string> expected{"down:1", "drag:1", "drag:1", "drag:1", "up-over:1"};
    EXPECT_EQ(stick.events, expected);
    ASSERT_EQ(stick.points.size(), 5u);
    EXPECT_NEAR(stick.points[1].x, 150, 1e-2);  // the right edge
    EXPECT_NEAR(stick.points[2].y, 150, 1e-2);  // up is positive
    EXPECT_NEAR(stick.points[3].x, -75, 1e-2);

    std::ifstream in(tracePath);
    std::vector<std::string> inputs;
    for (std::string line; std::getline(in, line);)
        if (line.find("\"ev\":\"input\"") != std::string::npos) inputs.push_back(line);
    // Presses and releases are traced, but the four moves are not.
    ASSERT_EQ(inputs.size(), 4u);
    const struct {
        const char *kind, *target;
        int pointer;
    } want[] = {{"press", "JoyStick", 1},
                {"press", "FistAttackBtn", 2},
                {"release", "FistAttackBtn", 2},
                {"release", "JoyStick", 1}};
    // Lines come in the order of the actions, and the target is the object that took the press:
    // JoyStick and not knob.
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(inputs[i]);
        EXPECT_NE(inputs[i].find(std::string("\"kind\":\"") + want[i].kind + "\""), std::string::npos);
        EXPECT_NE(inputs[i].find(std::string("\"target\":\"") + want[i].target + "\""), std::string::npos);
        EXPECT_NE(inputs[i].find("\"pointer\":" + std::to_string(want[i].pointer)), std::string::npos);
    }
    std::filesystem::remove(tracePath);
}

TEST_F(UITest, TopmostTargetWinsByCanvasOrderThenDrawOrder) {
    // The higher canvas is made first: its order, not creation, puts it on top.
    auto& high = canvas(5);
    Button& onTop = button("onTop", high, {0, 0});
    auto& low = canvas(0);
    Button& under = button("under", low, {0, 0});
    Button& later = button("later", low, {0, 0});
    // All three buttons share one spot, so order alone decides: canvas 5 over canvas 0.
    EXPECT_EQ(UISystem::hit(world, centreOf(under)), &onTop.gameObject());
    // At -1 the first canvas drops under the other one, where the later of two siblings is on top.
    high.getComponent<Canvas>()->sortingOrder = -1;
    EXPECT_EQ(UISystem::hit(world, centreOf(under)), &later.gameObject());  // later sibling draws above
    high.getComponent<Canvas>()->sortingOrder = 5;

    // A picture that is not a raycast target lets the press through.
    onTop.gameObject().setActive(false);
    // Covers the middle of the upper canvas while the button there is switched off, so
    // raycastTarget is what keeps it from taking the press.
    auto& overlay = element("overlay", high, {1000, 1000});
    overlay.gameObject().addComponent<Image>().raycastTarget = false;
    EXPECT_EQ(UISystem::hit(world, centreOf(under)), &later.gameObject());
    EXPECT_EQ(UISystem::hit(world, {5, 5}), nullptr);
}

TEST_F(UITest, HiddenButtonsGetNothingAndDisabledOnesDoNotClick) {
    auto& root = canvas();
    auto& panel = element("panel", root, {800, 800});
    panel.gameObject().addComponent<Image>();
    // Has no UIRect, so the button's layout and active state must both work through a parent that
    // is no UI element.
    auto& group = world.createObject("group", &panel.gameObject());  // a plain object in between
    Button& hidden = button("backButton", group, {0, 0});
    Clicks ch;
    ch.wire(hidden);

    group.setActive(false);
    EXPECT_EQ(down(0, centreOf(hidden)), &panel.gameObject());  // the panel below takes it
    up(0, centreOf(hidden));
    EXPECT_EQ(ch.press + ch.release + ch.click, 0);

    group.setActive(true);
    hidden.interactable = false;
    // Disabled is not hidden: the button is still hit, but none of its callbacks run.
    EXPECT_EQ(down(0, centreOf(hidden)), &hidden.gameObject());  // still blocks what is below
    up(0, centreOf(hidden));
    EXPECT_EQ(ch.press + ch.release + ch.click, 0);

    // Hidden while held: the release still arrives (a hold control lets go) but it is no click.
    hidden.interactable = true;
    down(0, centreOf(hidden));
    group.setActive(false);
    // The release goes to the remembered press target, even though a hit test would now find the
    // panel.
    up(0, centreOf(hidden));
    EXPECT_EQ(ch.press, 1);
    EXPECT_EQ(ch.release, 1);
    EXPECT_EQ(ch.click, 0);
}

TEST_F(UITest, AClickThatDestroysOrRepressesDoesNotConfuseTheRouting) {
    auto& root = canvas();
    Button& first = button("first", root, {-300, 0});
    Button& second = button("second", root, {300, 0});
    int secondClicks = 0;
    second.onClick = [&] { ++secondClicks; };
    // The handler presses again with the same pointer while its release is being delivered.
    first.onClick = [&] { UISystem::pointerDown(world, {0, centreOf(second), nullptr}); };
    down(0, centreOf(first));
    // The click handler runs inside this call and presses second with the same pointer 0.
    up(0, centreOf(first));
    // The new press must survive. If the release forgot pointer 0 after running the handlers, it
    // would wipe out the press just made and this would be null.
    EXPECT_EQ(UISystem::pressTarget(0), &second.gameObject());
    up(0, centreOf(second));
    EXPECT_EQ(secondClicks, 1);
    EXPECT_EQ(UISystem::pressTarget(0), nullptr);
}
