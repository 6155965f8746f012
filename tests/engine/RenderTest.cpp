// The orthographic camera and software rendering of world sprites and UI into an offscreen surface.
#include <cstdlib>
#include <string>

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#include <gtest/gtest.h>

#include "engine/ContentList.h"
#include "engine/ContentPreparer.h"
#include "engine/GameObject.h"
#include "engine/GlyphAtlas.h"
#include "engine/GlyphCache.h"
#include "engine/Render.h"
#include "engine/SdlRenderContext.h"
#include "engine/SpriteSheet.h"
#include "engine/TextRaster.h"
#include "engine/UI.h"
#include "engine/World.h"

using namespace engine;

namespace {

// Orthographic size is half the height of the view, so the default 5 shows 10 world units from top
// to bottom. The object is flushed awake before the camera is returned, which lets a test use it
// at once without stepping a frame. The world owns the camera, so the reference is good only while
// the object lives.
Camera& addCamera(World& world, Vec3 at, float size = 5.0f) {
    auto& o = world.createObject("Main Camera");
    o.setLocalPosition(at);
    auto& cam = o.addComponent<Camera>();
    cam.orthographicSize = size;
    world.flushAwake();
    return cam;
}

// Works on coordinates alone, with no renderer. The 1280x720 screen and the default size of 5 give
// 720 / (2 * 5) = 72 pixels per world unit, the figure behind the expected values.
class CameraTest : public ::testing::Test {
protected:
    void SetUp() override { Screen::setSize(1280, 720); }
    // The screen size is static state that outlives the fixture, so it is put back to nothing and
    // cannot leak into the next test.
    void TearDown() override { Screen::setSize(0, 0); }
    World world;
};

/// A 320x180 software surface with a camera of size 5 at the origin: 18 pixels per world unit.
class SoftwareRender : public ::testing::Test {
protected:
    // The numbers in the tests follow from these: 180 / (2 * 5) = 18 pixels per unit with the
    // world origin at pixel (160, 90). World y points up and screen y down, so world (x, y) lands
    // on (160 + 18x, 90 - 18y). Changing the size means working out the sampled pixels again.
    static constexpr int kW = 320, kH = 180;
    static constexpr Color kBackground{20, 40, 60, 255};

    void SetUp() override {
        // The last argument is 0, so a video driver already chosen in the environment is kept, and
        // the dummy is used only when none is set.
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        Screen::setSize(kW, kH);
        // RGBA32 means the bytes lie in the order r, g, b, a whatever the machine's byte order,
        // which is the order in which the pixmap bytes are filled and compared here.
        surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32);
        // A fatal failure here leaves SetUp and skips the test body, but TearDown still runs,
        // which is why it checks both pointers for null.
        ASSERT_NE(surface, nullptr) << SDL_GetError();
        renderer = SDL_CreateSoftwareRenderer(surface);
        ASSERT_NE(renderer, nullptr) << SDL_GetError();
        ctx = std::make_unique<SdlRenderContext>(renderer);
        camera = &addCamera(world, {0, 0, -10});
        camera->background = kBackground;
    }
    // Taken down in the reverse order of dependence: the objects go first, then the context built
    // on the renderer, then the renderer that draws into the surface, and the surface last.
    void TearDown() override {
        world.clear();
        ctx.reset();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
        Screen::setSize(0, 0);
    }

    /// Left half red, right half blue: 4x2 pixels, 2 pixels per unit, so 2x1 world units (36x18 pixels).
    static SpriteRef halves() {
        // Two different halves let a test tell which way the picture faces, which a plain square
        // could not show.
        auto px = std::make_shared<Pixmap>(4, 2);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x) {
                std::uint8_t* p = px->pixel(x, y);
                p[0] = x < 2 ? 255 : 0;
                p[1] = 0;
                p[2] = x < 2 ? 0 : 255;
                p[3] = 255;
            }
        return Sprite::fromPixmap("halves", px, 2.0f);
    }
    // A square of one colour, 2 pixels at 2 per unit, so 1x1 world unit or 18x18 screen pixels. At
    // the origin it covers about x 151 to 169 and y 81 to 99.
    static SpriteRef solid(Color c) {
        auto px = std::make_shared<Pixmap>(2, 2);
        for (int i = 0; i < 4; ++i) {
            px->rgba[i * 4 + 0] = c.r;
            px->rgba[i * 4 + 1] = c.g;
            px->rgba[i * 4 + 2] = c.b;
            px->rgba[i * 4 + 3] = c.a;
        }
        return Sprite::fromPixmap("solid", px, 2.0f);
    }
    // The position is local to the parent, so under a scaled or mirrored parent the sprite ends up
    // elsewhere in the world. With no parent the two are the same. The world owns the object, and
    // the returned renderer is for setting up the rest.
    SpriteRenderer& spriteAt(const std::string& name, SpriteRef sprite, Vec3 at,
                             GameObject* parent = nullptr) {
        auto& o = world.createObject(name, parent);
        o.setLocalPosition(at);
        auto& r = o.addComponent<SpriteRenderer>();
        r.sprite = std::move(sprite);
        return r;
    }
    // Draws the world first and the UI over it, then copies the result into the frame that the
    // pixel helpers read. Each call replaces that frame, so a test comparing two pictures must
    // copy the first before drawing the second. The assertion inside ends this function and not
    // the calling test.
    void renderFrame() {
        renderWorld(world, *ctx);
        UISystem::draw(world, *ctx);
        frame = Pixmap(kW, kH);
        // The pitch is kW * 4 bytes because the pixmap's rows are packed, four bytes to a pixel
        // with no gap between rows.
        ASSERT_EQ(SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, frame.rgba.data(), kW * 4),
                  0);
    }
    // Reads the last frame read back, not the live surface, so a change to the world shows here
    // only after another draw. The coordinates must lie within the 320x180 frame.
    Color at(int x, int y) const {
        const std::uint8_t* p = frame.pixel(x, y);
        return {p[0], p[1], p[2], p[3]};
    }
    /// How many pixels of the last frame differ from the background.
    int litPixels() const {
        // The comparison is exact, alpha included, and adds 1 for a pixel that differs. The
        // faintest blended edge therefore counts as lit.
        int lit = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) lit += at(x, y) != kBackground;
        return lit;
    }
    // The colour tests leave some slack, 200 and up for the strong channel and under 40 for the
    // others, so slight blending does not fail them while a real mix of two colours does.
    static bool isRed(Color c) { return c.r > 200 && c.g < 40 && c.b < 40; }
    static bool isBlue(Color c) { return c.b > 200 && c.r < 40 && c.g < 40; }
    static bool isGreen(Color c) { return c.g > 200 && c.r < 40 && c.b < 40; }

    World world;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<SdlRenderContext> ctx;
    // Points into the world and is not owned here. Clearing the world leaves it dangling, so a
    // test that clears and goes on drawing has to add a camera and set this again.
    Camera* camera = nullptr;
    Pixmap frame;
};

}  // namespace

// The camera sits off the origin so that a lost position offset would show. The width is 1280 / 72
// = 17.777 units and the height 720 / 72 = 10, so the left edge lies 8.8889 units left of x = 2
// and the top edge 5 units above y = -1.
TEST_F(CameraTest, ShowsTwiceTheSizeHighAndTheAspectWideAroundItsPosition) {
    Camera& cam = addCamera(world, {2, -1, -10});
    EXPECT_FLOAT_EQ(cam.pixelsPerUnit(), 72.0f);
    const Vec3 topLeft = cam.screenToWorldPoint({0, 0, 0});
    const Vec3 bottomRight = cam.screenToWorldPoint({1280, 720, 0});
    EXPECT_NEAR(bottomRight.x - topLeft.x, 17.777f, 1e-3f);
    // The top is subtracted from in this order because world y grows upwards: the top left corner
    // has the larger y although its screen y is 0.
    EXPECT_NEAR(topLeft.y - bottomRight.y, 10.0f, 1e-4f);
    EXPECT_NEAR(topLeft.x, 2 - 8.8889f, 1e-3f);
    EXPECT_NEAR(topLeft.y, -1 + 5.0f, 1e-4f);
    EXPECT_EQ(cam.worldToScreenPoint({2, -1, 0}), (Vec2{640, 360}));

    // Both extreme corners, a point with fractions and one near the top edge, so that rounding to
    // whole pixels in either direction of the conversion would be noticed.
    const Vec2 screens[] = {{0, 0}, {1280, 720}, {17.5f, 700.25f}, {640, 1}};
    for (Vec2 s : screens) {
        const Vec2 back = cam.worldToScreenPoint(cam.screenToWorldPoint({s.x, s.y, 0}));
        EXPECT_NEAR(back.x, s.x, 1e-3f);
        EXPECT_NEAR(back.y, s.y, 1e-3f);
    }
}

// Walks one pair of cameras through the ways of dropping out: disabled, on an inactive object,
// destroyed. Re-enabling the first before deactivating its object keeps the two reasons apart.
TEST_F(CameraTest, MainIsTheFirstLiveEnabledCameraOnAnActiveObject) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera& first = addCamera(world, {});
    Camera& second = addCamera(world, {});
    EXPECT_EQ(Camera::main(), &first);
    first.setEnabled(false);
    EXPECT_EQ(Camera::main(), &second);
    first.setEnabled(true);
    first.gameObject().setActive(false);
    EXPECT_EQ(Camera::main(), &second);
    world.destroy(second.gameObject());
    // The frame is ended after the destroy so that the second camera is really gone. The first is
    // still inactive at this point, so no camera qualifies and the answer is null.
    world.endOfFrame(0, false);
    EXPECT_EQ(Camera::main(), nullptr);
    // The first was switched off and never destroyed, so activating its object is enough to make
    // it the main camera again.
    first.gameObject().setActive(true);
    EXPECT_EQ(Camera::main(), &first);
}

TEST_F(SoftwareRender, DrawsASpriteAtItsWorldPlaceWithItsPivotOnTheObject) {
    spriteAt("s", halves(), {1, 1, 0});  // centre on screen (178, 72); 36x18 pixels
    renderFrame();
    // The picture spans x 160 to 196 and y 63 to 81. Each half is 18 pixels wide, so the samples 9
    // pixels either side of the centre hit the middle of a half, well away from the blended seam.
    EXPECT_TRUE(isRed(at(169, 72)));
    EXPECT_TRUE(isBlue(at(187, 72)));
    EXPECT_EQ(at(178, 92), kBackground);  // below it
    EXPECT_EQ(at(140, 72), kBackground);  // left of it
    EXPECT_EQ(at(5, 5), kBackground);
}

TEST_F(SoftwareRender, MirroringRotationAndTheCameraMoveThePicture) {
    struct Case {
        const char* name;
        Vec3 scale;
        float rotation;
        Vec3 cameraAt;
        int redX, redY, blueX, blueY;
    };
    // The sprite stays at world (1, 1), so with the camera at the origin its centre is (178, 72).
    // A negative x scale swaps the halves around that pivot. A quarter turn counter-clockwise
    // takes the left half to the bottom, 9 pixels lower at y = 81. With the camera at (1, 1) the
    // sprite is central, with its halves at 160 - 9 = 151 and 160 + 9 = 169.
    const Case cases[] = {
        {"plain", {1, 1, 1}, 0, {0, 0, -10}, 169, 72, 187, 72},
        {"mirrored by negative scale", {-1, 1, 1}, 0, {0, 0, -10}, 187, 72, 169, 72},
        {"turned a quarter counter-clockwise", {1, 1, 1}, 90, {0, 0, -10}, 178, 81, 178, 63},
        {"seen by a moved camera", {1, 1, 1}, 0, {1, 1, -10}, 151, 90, 169, 90},
    };
    auto& s = spriteAt("s", halves(), {1, 1, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One sprite serves all the cases, so scale, rotation and camera position are each set
        // every time and nothing carries over from the case before.
        s.gameObject().setLocalScale(c.scale);
        s.gameObject().setLocalRotation({0, 0, c.rotation});
        camera->gameObject().setLocalPosition(c.cameraAt);
        renderFrame();
        EXPECT_TRUE(isRed(at(c.redX, c.redY)));
        EXPECT_TRUE(isBlue(at(c.blueX, c.blueY)));
    }
}

// The parent mirrors both the child's place and its picture: local x of -1 becomes world x of 1,
// and the left half at (169, 72) turns blue. Setting flipX adds a second mirror, which brings red
// back to the left without moving the sprite.
TEST_F(SoftwareRender, FlipXAndAParentsMirrorBothFlipAndTwoMirrorsCancel) {
    auto& parent = world.createObject("fighter");
    parent.setLocalScale({-1, 1, 1});
    auto& s = spriteAt("body", halves(), {-1, 1, 0}, &parent);  // world (1, 1)
    renderFrame();
    EXPECT_TRUE(isBlue(at(169, 72)));
    s.flipX = true;
    renderFrame();
    EXPECT_TRUE(isRed(at(169, 72)));
}

// A turned child under an unevenly scaled parent gives a shear, which no single rotation and scale
// can express. The unit square becomes a diamond about 0.71 units from centre to tip, stretched to
// 2.12 sideways: roughly 38 pixels to each side and 13 up and down around (160, 90).
TEST_F(SoftwareRender, ShearedTransformsStillCoverTheirPlace) {
    auto& parent = world.createObject("stretched");
    parent.setLocalScale({3, 1, 1});
    auto& s = spriteAt("leaning", solid({0, 255, 0, 255}), {0, 0, 0}, &parent);
    s.gameObject().setLocalRotation({0, 0, 45});
    renderFrame();
    EXPECT_GT(at(160, 90).g, 200);
    // Row 40 lies 50 pixels above the centre, far beyond the 13 or so that the diamond reaches.
    EXPECT_EQ(at(160, 40), kBackground);  // outside the sheared quad
}

TEST_F(SoftwareRender, SortingOrderThenCreationOrderAndCanvasChildrenStayOutOfTheWorldPass) {
    // The three squares share one place, so the centre pixel shows whichever was drawn last.
    auto& red = spriteAt("red", solid({255, 0, 0, 255}), {0, 0, 0});
    red.sortingOrder = 1;
    spriteAt("green", solid({0, 255, 0, 255}), {0, 0, 0});  // made later, lower order
    auto& blue = spriteAt("blue", solid({0, 0, 255, 255}), {0, 0, 0});
    blue.sortingOrder = 1;  // same order as red, made later: on top
    renderFrame();
    EXPECT_TRUE(isBlue(at(160, 90)));
    // Taking blue away must uncover red and not green: green was created after red, but its lower
    // order puts it underneath.
    blue.setEnabled(false);
    renderFrame();
    EXPECT_TRUE(isRed(at(160, 90)));

    auto& ui = world.createObject("Canvas");
    ui.addComponent<Canvas>();
    auto& inUi = spriteAt("inUi", solid({0, 255, 0, 255}), {0, 0, 0}, &ui);
    // The highest order of all, so if this canvas child were drawn in the world pass it would
    // cover red and the next check would see green.
    inUi.sortingOrder = 99;
    // Leaves out the UI draw that renderFrame does, so a sprite showing up here can have come from
    // the world pass alone.
    const auto worldPass = [&] {
        renderWorld(world, *ctx);
        frame = Pixmap(kW, kH);
        ASSERT_EQ(SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, frame.rgba.data(), kW * 4), 0);
    };
    worldPass();
    EXPECT_TRUE(isRed(at(160, 90)));
    // Moving into a canvas and out again takes a sprite out of the world pass and back.
    red.gameObject().setParent(&ui);
    worldPass();
    // Blue is still disabled and red has just left for the canvas, so the green world sprite is
    // what remains on top.
    EXPECT_TRUE(isGreen(at(160, 90)));
    // Red keeps its order of 1 while it is away, so once back outside the canvas it covers green
    // again.
    red.gameObject().setParent(nullptr);
    worldPass();
    EXPECT_TRUE(isRed(at(160, 90)));
}

TEST_F(SoftwareRender, UIImagesFillAndTextDrawsWithTheCommittedFonts) {
    auto& ui = world.createObject("Canvas");
    ui.addComponent<Canvas>();  // 320x180 screen: 1/6 pixel per canvas unit
    auto& gauge = world.createObject("gauge", &ui);
    auto& rect = gauge.addComponent<UIRect>();
    // Anchors are fractions of the parent with y upwards, so 0 to 0.5 is the lower half, rows 90
    // to 179 on the screen. With a size of zero the rectangle is just the area between its
    // anchors.
    rect.anchorMin = {0, 0};
    rect.anchorMax = {1, 0.5f};
    rect.size = {0, 0};  // the bottom half of the screen
    auto& image = gauge.addComponent<Image>();
    image.color = {0, 255, 0, 255};
    image.fillMethod = FillMethod::Horizontal;
    // Half of a horizontal fill covers x 0 to 159. The samples at x = 80 and x = 240 are the
    // middles of the filled and the empty part, on row 135 in the middle of the gauge.
    image.setFillAmount(0.5f);

    auto& label = world.createObject("title", &ui);
    auto& labelRect = label.addComponent<UIRect>();
    labelRect.anchorMin = {0, 0.5f};
    labelRect.anchorMax = {1, 1};
    labelRect.size = {0, 0};  // the top half
    auto& text = label.addComponent<Text>();
    text.text = "ZANFRAY";
    text.fontSize = 300;
    text.display = true;
    text.color = {255, 255, 255, 255};

    // The font library has to be running before the first frame with text. Setting up the text
    // objects beforehand is fine.
    ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
    renderFrame();
    EXPECT_EQ(at(80, 135), (Color{0, 255, 0, 255}));
    EXPECT_EQ(at(240, 135), kBackground);
    int bright = 0;
    // Asking for strong red and strong blue together finds the white letters and passes over the
    // green gauge. The rows stop at 90, where the gauge begins.
    for (int y = 0; y < 90; ++y)
        for (int x = 0; x < kW; ++x)
            if (at(x, y).r > 200 && at(x, y).b > 200) ++bright;
    EXPECT_GT(bright, 200);  // the letters, about 50 pixels high
    // One row near the foot of the screen is checked, to see that the title has not been laid out
    // in the wrong half.
    int brightBelow = 0;
    for (int x = 0; x < kW; ++x)
        if (at(x, 170).r > 200 && at(x, 170).b > 200) ++brightBelow;
    EXPECT_EQ(brightBelow, 0);
    ctx.reset();  // closes the fonts before the font renderer stops
    TTF_Quit();
}

TEST_F(SoftwareRender, ALineWiderThanItsRectangleShrinksToFitUnlessAskedNotTo) {
    auto& ui = world.createObject("Canvas");
    ui.addComponent<Canvas>();  // 1/6 pixel per canvas unit
    auto& label = world.createObject("caption", &ui);
    label.addComponent<UIRect>().size = {600, 300};  // 100x50 pixels around the centre (160, 90)
    auto& text = label.addComponent<Text>();
    text.text = "A LINE FAR TOO LONG";
    text.fontSize = 200;  // about 33 pixels: twice as wide as the rectangle at that size
    text.display = true;
    text.color = {255, 255, 255, 255};
    ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
    struct Case {
        const char* name;
        bool shrink;
        bool spills;
    };
    // The same text object is drawn twice with just the flag changed, so this also checks that the
    // second frame does not reuse the fitted picture of the first.
    for (const Case c : {Case{"fitted", true, false}, Case{"left as asked", false, true}}) {
        SCOPED_TRACE(c.name);
        text.shrinkToFit = c.shrink;
        renderFrame();
        int inside = 0, outside = 0;
        // The rectangle covers columns 110 to 209, and a bright pixel goes to one counter or the
        // other by its column. Width is all that is tested here, so the rows are not divided.
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                if (at(x, y).r > 200 && at(x, y).b > 200) ++(x >= 110 && x < 210 ? inside : outside);
        // Guards against passing for the wrong reason: a line that was not drawn at all would not
        // spill either.
        EXPECT_GT(inside, 100);
        EXPECT_EQ(outside > 0, c.spills);
    }
    ctx.reset();
    TTF_Quit();
}

// The four samples lie 30 pixels across and 30 up or down from the centre, at 45, 135, 225 and 315
// degrees clockwise from twelve. A fill of 0.25 sweeps 90 degrees and reaches the first alone,
// 0.75 sweeps 270 and reaches three, and a quarter from the end covers 270 to 360 and so just the
// top left.
TEST_F(SoftwareRender, RadialFillSweepsClockwiseFromTwelveOrBackwardsFromTheEnd) {
    auto& ui = world.createObject("Canvas");
    ui.addComponent<Canvas>();
    auto& dial = world.createObject("dial", &ui);
    dial.addComponent<UIRect>().size = {600, 600};  // 100x100 pixels around the centre (160, 90)
    auto& image = dial.addComponent<Image>();
    image.sprite = solid({255, 0, 0, 255});
    image.fillMethod = FillMethod::Radial;
    struct Case {
        const char* name;
        float fill;
        bool fromEnd;
        bool topRight, bottomRight, bottomLeft, topLeft;
    };
    const Case cases[] = {
        {"a quarter", 0.25f, false, true, false, false, false},
        {"three quarters", 0.75f, false, true, true, true, false},
        {"a quarter backwards", 0.25f, true, false, false, false, true},
        {"empty", 0.0f, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        image.setFillAmount(c.fill);
        image.fillFromEnd = c.fromEnd;
        renderFrame();
        EXPECT_EQ(isRed(at(190, 60)), c.topRight);
        EXPECT_EQ(isRed(at(190, 120)), c.bottomRight);
        EXPECT_EQ(isRed(at(130, 120)), c.bottomLeft);
        EXPECT_EQ(isRed(at(130, 60)), c.topLeft);
    }
}

// Compares a text whose string changed twenty times with a fresh one given the last string
// directly. The frames must match byte for byte, so drawing from single characters has to give the
// same rounding, spacing and outline as the whole-string picture. The counter of pictures made
// tells which of the two ways was taken.
TEST_F(SoftwareRender, AStringThatKeepsChangingIsDrawnFromItsCharactersWithTheSamePicture) {
    auto& ui = world.createObject("Canvas");
    ui.addComponent<Canvas>();  // 1/6 pixel per canvas unit
    ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
    struct Case {
        const char* name;
        bool display;
        Color color, outline;
        TextAlign align;
        const char* last;  // the string shown after the changing ones
        bool pieces;       // drawn from characters (no new whole-string picture once it keeps changing)
        const char* characters = "";  // what it names as its characters (liveCharacters)
    };
    // The strings without pieces need a whole picture: a kerned pair moves closer than its single
    // characters would, and two lines need laying out together. The see-through case matters
    // because overlapping parts would show where opaque ones hide it.
    const Case cases[] = {
        {"a clock in the display face with an outline", true, {255, 255, 255, 255}, {20, 10, 30, 255},
         TextAlign::Center, "1:07.39", true},
        {"a counter in the text face, left", false, {250, 200, 40, 255}, {}, TextAlign::Left, "x 12", true},
        {"see-through, right", true, {90, 200, 255, 128}, {0, 0, 0, 200}, TextAlign::Right, "0:58.06", true},
        {"a kerned pair is drawn whole", true, {255, 255, 255, 255}, {}, TextAlign::Center, "AVAT", false},
        {"two lines are drawn whole", false, {255, 255, 255, 255}, {}, TextAlign::Center, "1\n2", false},
        {"a clock that names its characters", true, {255, 255, 255, 255}, {20, 10, 30, 255}, TextAlign::Center,
         "1:07.39", true, "0123456789:."},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto place = [&](const std::string& name) -> Text& {
            auto& o = world.createObject(name, &ui);
            auto& rect = o.addComponent<UIRect>();
            rect.size = {1500, 400};
            // At 1/6 pixel per unit this shifts the text by about 0.58 and 0.21 pixels, so both
            // ways of drawing have to round the position alike.
            rect.anchoredPosition = {3.5f, -1.25f};  // off the pixel grid
            auto& t = o.addComponent<Text>();
            t.fontSize = 240;
            t.display = c.display;
            t.color = c.color;
            t.outline = c.outline;
            t.align = c.align;
            return t;
        };
        Text& live = place("live" + std::to_string(n));
        live.liveCharacters = c.characters;
        // The counter is shared by all texts and keeps growing through the test, so differences
        // from a starting value are what is checked.
        const long long before = Text::picturesMade();
        for (int i = 0; i < 20; ++i) {
            // Gives a new string on each frame, from 0:10.05 on the first to 0:29.95 on the last.
            // None repeats, so a picture kept from an earlier string is of no use.
            live.text = "0:" + std::to_string(10 + i) + "." + std::to_string(i % 10) + "5";
            renderFrame();
        }
        const long long whileChanging = Text::picturesMade() - before;
        live.text = c.last;
        renderFrame();
        const Pixmap shown = frame;
        // Hidden before the comparison text is placed on the same spot, or the two would be drawn
        // over each other.
        live.gameObject().setActive(false);
        // A new object has no record of changing, so it draws its string as one picture and serves
        // as the reference. The number is raised here, after both names of the case have used it.
        Text& whole = place("whole" + std::to_string(n++));
        whole.text = c.last;
        renderFrame();
        EXPECT_EQ(shown.rgba, frame.rgba);
        // Two empty frames would also be equal, so this makes sure that something was drawn.
        EXPECT_GT(litPixels(), 100);
        // The first draws, before it shows it keeps changing; only the first when it names its characters.
        EXPECT_LE(whileChanging, *c.characters ? 1 : 3);
        if (c.pieces) {
            // The count must rise by exactly one after the changing strings. The reference
            // accounts for that one, so the live text showed its last string without a new
            // picture.
            EXPECT_EQ(Text::picturesMade() - before, whileChanging + 1);  // the whole one only
        }
        whole.gameObject().setActive(false);
    }
    ctx.reset();
    TTF_Quit();
}

// A world picture drawn upright (an arena's) is listed at its size on the screen; made at that size it
// draws as the renderer's own scaling does, while a turned or mirrored one is listed without a size.
TEST_F(SoftwareRender, AnUprightWorldPictureMadeAtItsDrawnSizeLooksAsWhenScaledEachFrame) {
    // 97x41 pixels, every one different, some see-through or none: 10 per unit, drawn at 18 per unit.
    const auto artOf = [](bool opaque) {
        // Both sides are odd, and at 18 / 10 = 1.8 times the picture comes to 174.6 by 73.8
        // pixels, so the scaling never falls on whole pixels and any difference in sampling would
        // show.
        Pixmap p(97, 41);
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) {
                std::uint8_t* px = p.pixel(x, y);
                px[0] = static_cast<std::uint8_t>(x * 5 + y);
                px[1] = static_cast<std::uint8_t>(y * 9 + x * 3);
                px[2] = static_cast<std::uint8_t>((x * y) & 0xff);
                // Unless the picture is to be opaque, each seventh column is partly see-through,
                // so blending is compared along with scaling.
                px[3] = static_cast<std::uint8_t>(x % 7 == 0 && !opaque ? 120 : 255);
            }
        return p;
    };
    struct Case {
        const char* name;
        bool opaque;
        Vec3 at;
        Vec3 scale;
        float turn;
        Color tint;
        bool listedAtSize;
    };
    // The large cases come to 25.2 by 12.7 units, about 454 by 229 pixels on a 320x180 screen, and
    // so run past all four edges. The tinted one at x = 7 is centred on pixel 286 and about 122
    // wide, so it is cut off at 320. These check that a picture made at its drawn size is clipped
    // as the renderer clips a scaled one.
    const Case cases[] = {
        {"inside, off the pixel grid", false, {0.37f, -0.21f, 0}, {1, 1, 1}, 0, {}, true},
        {"larger than the screen, past every edge", false, {-0.6f, 0.45f, 0}, {2.6f, 3.1f, 1}, 0, {}, true},
        {"past the right edge, tinted", false, {7.0f, 1.0f, 0}, {0.7f, 0.9f, 1}, 0, {200, 150, 255, 180}, true},
        {"opaque, larger than the screen", true, {-0.6f, 0.45f, 0}, {2.6f, 3.1f, 1}, 0, {}, true},
        {"opaque, faded and tinted", true, {0.37f, -0.21f, 0}, {1, 1, 1}, 0, {90, 255, 200, 140}, true},
        {"mirrored", false, {0, 0, 0}, {-1, 1, 1}, 0, {}, false},
        {"turned", false, {0, 0, 0}, {1, 1, 1}, 30, {}, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto art = [&] { return artOf(c.opaque); };
        const auto place = [&](const SpriteRef& sprite) -> SpriteRenderer& {
            SpriteRenderer& r = spriteAt("picture" + std::to_string(n++), sprite, c.at);
            r.gameObject().setLocalScale(c.scale);
            r.gameObject().setLocalRotation({0, 0, c.turn});
            r.color = c.tint;
            return r;
        };
        // The reference comes from finished pixels, which the renderer scales on each draw.
        SpriteRenderer& scaled = place(Sprite::fromPixmap("scaled", std::make_shared<const Pixmap>(art()), 10.0f));
        renderFrame();
        const Pixmap scaledEachFrame = frame;
        scaled.gameObject().setActive(false);

        // This one comes from a generator. It yields the same pixels, but the sprite can have its
        // texture made at the size the content list asks for.
        const SpriteRef sprite = Sprite::fromGenerator("atSize", art, 10.0f);
        SpriteRenderer& atSize = place(sprite);
        ContentList content;
        // The order matters: the scale, turn and tint are already set, so the sprite lists the
        // size it will really be drawn at, and the preparing is done before the first draw.
        atSize.collectContent(content);
        const auto [w, h] = content.drawnAt(sprite.get());
        // A mirrored or turned picture gives no positive size here. It must still look the same
        // below, drawn by ordinary scaling.
        EXPECT_EQ(w > 0 && h > 0, c.listedAtSize);
        ContentPreparer::prepare(content, renderer, true, false);
        if (c.listedAtSize) {
            EXPECT_NE(sprite->textureAt(renderer, w, h), nullptr);
        }
        renderFrame();
        // Exact equality, with no tolerance, for the listed and the unlisted cases alike.
        EXPECT_EQ(frame.rgba, scaledEachFrame.rgba);
        EXPECT_GT(litPixels(), 200);
        atSize.gameObject().setActive(false);
    }
}

// A text's picture made ahead (a hidden panel's label, or a result's words made before they are shown)
// looks as the one its first draw makes, and that draw makes none; anything else still makes its own.
TEST_F(SoftwareRender, ATextMadeAheadShowsTheSamePictureWithoutMakingOne) {
    auto& ui = world.createObject("Canvas");
    ui.addComponent<Canvas>();  // 1/6 pixel per canvas unit
    ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
    struct Case {
        const char* name;
        const char* shown;   // the text's string while it is made ahead
        const char* made;    // the string made ahead
        Color madeColour;
        const char* drawn;   // the string shown later
        Color drawnColour;
        bool madeAtDraw;     // its first draw makes a picture
    };
    const Color gold{250, 204, 84, 255}, red{236, 96, 84, 255};
    // The first three match in string and colour what is drawn later, so nothing is left to make.
    // The last two differ in the colour or the string alone, which shows that both are part of
    // what a picture is kept for.
    const Case cases[] = {
        {"its own string, hidden", "Next fight", "Next fight", gold, "Next fight", gold, false},
        {"a line too long for its rectangle, fitted", "A LINE FAR TOO LONG", "A LINE FAR TOO LONG", gold,
         "A LINE FAR TOO LONG", gold, false},
        {"another string and colour, set later", "", "DEFEAT", red, "DEFEAT", red, false},
        {"the string made ahead in another colour", "", "VICTORY", gold, "VICTORY", red, true},
        {"another string than the one made ahead", "", "VICTORY", gold, "DEFEAT", gold, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto place = [&]() -> Text& {
            auto& o = world.createObject("caption" + std::to_string(n++), &ui);
            auto& rect = o.addComponent<UIRect>();
            rect.size = {800, 300};
            rect.anchoredPosition = {3.5f, -1.25f};  // off the pixel grid
            auto& t = o.addComponent<Text>();
            t.fontSize = 160;
            t.display = true;
            t.outline = {40, 20, 30, 255};
            return t;
        };
        // The reference draws straight away with the final string and colour, then is hidden so
        // that it does not lie under the text made ahead.
        Text& drawnNow = place();
        drawnNow.text = c.drawn;
        drawnNow.color = c.drawnColour;
        renderFrame();
        const Pixmap expected = frame;
        drawnNow.gameObject().setActive(false);

        Text& ahead = place();
        ahead.text = c.shown;
        ahead.color = c.madeColour;
        // Switched off before preparing, since a hidden panel's text is what this stands for: the
        // picture has to be made without the object being drawn.
        ahead.gameObject().setActive(false);
        const long long before = Text::picturesMade();
        ahead.prepare(renderer, c.made, c.madeColour);
        const long long made = Text::picturesMade();
        EXPECT_GT(made, before);
        // Asking again for the same string and colour must find the picture already there.
        ahead.prepare(renderer, c.made, c.madeColour);
        EXPECT_EQ(Text::picturesMade(), made) << "made once";
        EXPECT_EQ(ahead.text, c.shown) << "the text itself is left as it was";
        ahead.gameObject().setActive(true);
        ahead.text = c.drawn;
        ahead.color = c.drawnColour;
        // Counted afresh after the preparing, so that what the draw itself makes can be told from
        // what was made ahead.
        const long long beforeDraw = Text::picturesMade();
        renderFrame();
        // Holds for the mismatched cases too: a picture prepared for something else must never be
        // shown in place of the right one.
        EXPECT_EQ(frame.rgba, expected.rgba);
        EXPECT_EQ(Text::picturesMade() > beforeDraw, c.madeAtDraw);
        ahead.gameObject().setActive(false);
    }
    ctx.reset();
    TTF_Quit();
}

TEST_F(SoftwareRender, PicturesOnASheetShareOneTextureAndLookAsTheyDoAlone) {
    // Three pictures of different sizes with a gradient each, drawn turned, mirrored, scaled and sheared.
    auto make = [](int w, int h, int seed) {
        return Sprite::fromGenerator("part" + std::to_string(seed), [w, h, seed] {
            Pixmap p(w, h);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    std::uint8_t* px = p.pixel(x, y);
                    px[0] = static_cast<std::uint8_t>(x * 255 / w);
                    px[1] = static_cast<std::uint8_t>(y * 255 / h);
                    px[2] = static_cast<std::uint8_t>(seed * 70);
                    // The left column and the bottom row are half see-through, so colour leaking
                    // in from a neighbour on the sheet would change the edges and break the
                    // comparison.
                    px[3] = static_cast<std::uint8_t>(x == 0 || y == h - 1 ? 128 : 255);
                }
            return p;
        }, 4.0f);
    };
    auto drawAll = [&](const std::vector<SpriteRef>& sprites) {
        const Vec3 places[] = {{-3, 1, 0}, {0, -1, 0}, {3, 0.5f, 0}};
        for (size_t i = 0; i < sprites.size(); ++i) {
            // Each picture gets its own treatment: the first is unturned and faded to alpha 200,
            // the second is turned 25 degrees and flipped, the third is turned 50 degrees with an
            // uneven scale.
            SpriteRenderer& r = spriteAt("s" + std::to_string(i), sprites[i], places[i]);
            r.gameObject().setLocalRotation({0, 0, 25.0f * static_cast<float>(i)});
            r.gameObject().setLocalScale({1.5f, i == 2 ? 0.7f : 1.5f, 1});
            r.flipX = i == 1;
            r.color = {255, 255, 255, static_cast<std::uint8_t>(i == 0 ? 200 : 255)};
        }
        renderFrame();
        const Pixmap shown = frame;
        // Clearing the world takes the camera with it, so a new one is added at the same place and
        // the background set again. Without that the second round would have no camera to draw
        // with.
        world.clear();
        camera = &addCamera(world, {0, 0, -10});
        camera->background = kBackground;
        return shown;
    };
    // This set is never shared, so its sprites keep textures of their own. The other set is made
    // anew from the same sizes and seeds and is put on a sheet before its first draw.
    const Pixmap alone = drawAll({make(9, 14, 1), make(20, 6, 2), make(5, 5, 3)});
    const std::vector<SpriteRef> shared{make(9, 14, 1), make(20, 6, 2), make(5, 5, 3)};
    SpriteSheet::share(shared);
    const Pixmap onSheet = drawAll(shared);
    EXPECT_EQ(alone.rgba, onSheet.rgba);
    SDL_Rect a{}, b{};
    // The rectangle receives where on the returned texture the picture lies. Its width is that of
    // the picture itself, without any padding, and two pictures must not start at the same spot.
    SDL_Texture* first = shared[0]->texture(renderer, &a);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(shared[1]->texture(renderer, &b), first);
    EXPECT_EQ(shared[2]->texture(renderer), first);
    EXPECT_EQ(a.w, 9);
    EXPECT_EQ(b.w, 20);
    EXPECT_FALSE(a.x == b.x && a.y == b.y);
}

// While larger than at rest, the cue reuses the picture from its first frame and lets it be
// scaled. On reaching scale 1 it makes one of its own, so that it is sharp where it stays, and a
// change of alpha alone makes none.
TEST_F(SoftwareRender, ACueThatGrowsInShowsOnePictureScaledItsOwnAtRestAndFadesWithoutNewOnes) {
    auto& ui = world.createObject("Canvas");
    ui.addComponent<Canvas>();  // 1/6 pixel per canvas unit
    ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
    auto place = [&](const std::string& name) -> Text& {
        auto& o = world.createObject(name, &ui);
        o.addComponent<UIRect>().size = {1800, 600};
        auto& t = o.addComponent<Text>();
        t.text = "GO!";
        t.fontSize = 240;  // 40 pixels at rest
        t.display = true;
        t.color = {250, 200, 40, 255};
        t.outline = {20, 10, 30, 255};
        return t;
    };
    // Measures the width from the leftmost to the rightmost pixel that differs from the
    // background, gaps between letters included. An empty frame gives a negative number, -1 - 320
    // + 1 = -320.
    const auto litColumns = [&] {
        int lo = kW, hi = -1;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                if (at(x, y) != kBackground) lo = std::min(lo, x), hi = std::max(hi, x);
        return hi - lo + 1;
    };
    Text& cue = place("cue");
    cue.scalesPicture = true;
    GameObject& object = cue.gameObject();
    const long long before = Text::picturesMade();
    struct Step {
        float scale;
        unsigned char alpha;
        long long pictures;  // made since the cue first showed
    };
    // The expected counts run on from the first frame: one picture serves 1.3, 1.2 and 1.1, a
    // second is made at 1.0, and fading to 128 and 20 stays at two.
    const Step steps[] = {{1.3f, 255, 1}, {1.2f, 255, 1}, {1.1f, 255, 1}, {1.0f, 255, 2}, {1.0f, 128, 2}, {1.0f, 20, 2}};
    // Wider than the screen can show, so the first step always has something to be smaller than.
    int lastWidth = kW + 1;
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "scale " << s.scale << ", alpha " << int(s.alpha));
        object.setLocalScale({s.scale, s.scale, 1.0f});
        cue.color.a = s.alpha;
        renderFrame();
        EXPECT_EQ(Text::picturesMade() - before, s.pictures);
        // Widths are compared only while the cue is opaque and still growing in. The count alone
        // would not show that the reused picture is really scaled down from step to step.
        if (s.alpha == 255 && s.scale > 1.0f) {
            EXPECT_LT(litColumns(), lastWidth) << "shown smaller as it shrinks";
            lastWidth = litColumns();
        }
    }
    // At rest it is the very picture of the same text that never grew.
    cue.color.a = 255;
    renderFrame();
    const Pixmap atRest = frame;
    object.setActive(false);
    Text& still = place("still");
    renderFrame();
    EXPECT_EQ(atRest.rgba, frame.rgba);
    still.gameObject().setActive(false);

    // Made ahead at the scale it first shows at, its first draw makes none and shows the same picture.
    Text& ahead = place("ahead");
    ahead.scalesPicture = true;
    // The scale has to be set before preparing, because the picture is made for the scale the text
    // has at that moment.
    ahead.gameObject().setLocalScale({1.3f, 1.3f, 1.0f});
    ahead.prepare(renderer, ahead.text, ahead.color);
    const long long prepared = Text::picturesMade();
    renderFrame();
    EXPECT_EQ(Text::picturesMade(), prepared);
    const Pixmap aheadFirst = frame;
    ahead.gameObject().setActive(false);
    // The reference for the prepared one: the same text at the same scale, whose picture is made
    // by its first draw.
    Text& late = place("late");
    late.scalesPicture = true;
    late.gameObject().setLocalScale({1.3f, 1.3f, 1.0f});
    renderFrame();
    EXPECT_EQ(aheadFirst.rgba, frame.rgba);
    ctx.reset();
    TTF_Quit();
}

// The same call as for an ordinary sheet, but limited to GPU renderers. The renderer here is a
// software one, so both pictures must come back on textures of their own.
TEST_F(SoftwareRender, ASheetForGpuRenderersLeavesEachPictureItsOwnTextureInSoftware) {
    auto make = [](int w, int h, std::uint8_t shade) {
        auto px = std::make_shared<Pixmap>(w, h);
        // Each fourth byte is alpha and is set to 255, the others to the shade, which gives an
        // opaque grey.
        for (size_t i = 0; i < px->rgba.size(); ++i) px->rgba[i] = static_cast<std::uint8_t>(i % 4 == 3 ? 255 : shade);
        return Sprite::fromPixmap("gauge" + std::to_string(shade), px, 4.0f);
    };
    const std::vector<SpriteRef> gauges{make(12, 4, 60), make(6, 6, 160)};
    SpriteSheet::share(gauges, SpriteSheet::Use::GpuRenderers);
    SDL_Rect a{}, b{};
    SDL_Texture* first = gauges[0]->texture(renderer, &a);
    SDL_Texture* second = gauges[1]->texture(renderer, &b);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    // A source rectangle starting at 0 with the picture's own size shows that it fills its texture
    // and is not a place on a larger one.
    EXPECT_EQ(a.x, 0);
    EXPECT_EQ(a.w, 12);
    EXPECT_EQ(b.x, 0);
    EXPECT_EQ(b.h, 6);
}

TEST_F(SoftwareRender, ASheetIsLaidOutWithLittleSpareRoom) {
    // One tall picture and many small ones: laid in rows as wide as the sheet allows, the small ones would
    // leave most of a tall row empty.
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> sizes;
    };
    // Put side by side in one row with two pixels of padding, these would need 302 + 10 * 52 = 822
    // by 302, or 248,244 pixels. The pictures themselves come to 102,644 with padding, so the
    // limit is 128,305 and the small ones have to be stacked.
    std::vector<std::pair<int, int>> mixed{{300, 300}};
    for (int i = 0; i < 10; ++i) mixed.push_back({50, 20});
    const Case cases[] = {
        {"a tall one and small ones", mixed},
        {"a row of equals", {{100, 100}, {100, 100}, {100, 100}, {100, 100}}},
        {"wide bars", {{700, 40}, {700, 40}, {420, 28}, {400, 18}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<SpriteRef> sprites;
        long long padded = 0;
        for (const auto& [w, h] : c.sizes) {
            sprites.push_back(Sprite::fromPixmap("p", std::make_shared<Pixmap>(w, h)));
            // Two pixels are added each way as the room a picture may take with its margin. The
            // sum is what a sheet without any gaps would need.
            padded += static_cast<long long>(w + 2) * (h + 2);
        }
        SpriteSheet::share(sprites);
        SDL_Texture* sheet = sprites[0]->texture(renderer);
        ASSERT_NE(sheet, nullptr);
        int w = 0, h = 0;
        SDL_QueryTexture(sheet, nullptr, nullptr, &w, &h);
        // Up to a quarter more than the padded area is allowed. The product is taken in 64 bits,
        // as the sum is.
        EXPECT_LE(static_cast<long long>(w) * h, padded * 5 / 4) << w << "x" << h;
        // Guards against meeting the limit by leaving a picture out: each one must be on the sheet
        // that was measured.
        for (const SpriteRef& s : sprites) EXPECT_EQ(s->texture(renderer), sheet);
    }
}

// A line drawn as quads of its characters' pictures from one texture (outlines, then fills) shows what its
// own picture shows, wherever it is, including characters first met after the texture was made.
TEST_F(SoftwareRender, ALineDrawnFromItsLooksCharacterSheetLooksLikeItsPicture) {
    ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
    struct Case {
        const char* name;
        TextLook look;
        const char* characters;
        std::vector<std::string> strings;  // drawn in turn by one atlas
        bool drawn = true;  // false: the line's picture is needed
    };
    // The characters named up front may cover the strings or not. In the second case the x and the
    // space are missing from them, and in the last none are named, so those have to be added when
    // a string first needs them.
    const Case cases[] = {
        {"a clock with an outline", {true, 40, 3, {255, 250, 235, 255}, {30, 20, 40, 255}}, "0123456789:.",
         {"0:59.94", "1:07.39", "0:00.00"}},
        {"no outline, characters first met", {false, 34, 0, {250, 200, 40, 255}, {}}, "0123456789",
         {"x 12", "99:7"}},
        {"a thick outline", {true, 48, 6, {90, 200, 255, 255}, {0, 0, 0, 255}}, "0123456789:.", {"8:88.18"}},
        {"a see-through outline", {true, 48, 6, {90, 200, 255, 255}, {0, 0, 0, 160}}, "0123456789:.",
         {"8:88.18"}, false},
        {"a kerned pair, first met", {true, 40, 0, {255, 255, 255, 255}, {}}, "", {"AVAT"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GlyphCache& cache = GlyphCache::of(c.look);
        // One atlas draws all the strings of a case in turn, so the later ones use a texture that
        // already exists and may have to grow its contents.
        GlyphAtlas atlas;
        for (const std::string& text : c.strings) {
            SCOPED_TRACE(text);
            const int x = 11, y = 7;
            SDL_SetRenderDrawColor(renderer, kBackground.r, kBackground.g, kBackground.b, 255);
            SDL_RenderClear(renderer);
            // Laying out also tells whether the line can be drawn as quads at all. A see-through
            // outline cannot: where two neighbours overlap, alpha 160 laid twice would cover about
            // 86 percent instead of 63 and show as a darker patch.
            ASSERT_EQ(atlas.lay(cache, text), c.drawn);
            if (!c.drawn) continue;
            ASSERT_TRUE(atlas.draw(renderer, cache, c.characters, x, y));
            Pixmap batched(kW, kH);
            ASSERT_EQ(SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, batched.rgba.data(), kW * 4), 0);

            // Clears with the draw colour set before the first half, so the atlas must have left
            // that colour as it was. Otherwise the two backgrounds would differ.
            SDL_RenderClear(renderer);
            SDL_Surface* picture = TextRaster::draw(c.look, text, TextAlign::Left);
            ASSERT_NE(picture, nullptr);
            // The line's canvas must have the same size both ways, as the texts around it are
            // placed by that size.
            EXPECT_EQ(picture->w, atlas.width());
            EXPECT_EQ(picture->h, atlas.height());
            SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, picture);
            // Set explicitly so that the picture's soft edges mix with the background, as those of
            // the quads do.
            SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
            const SDL_Rect dst{x, y, picture->w, picture->h};
            SDL_RenderCopy(renderer, texture, nullptr, &dst);
            SDL_DestroyTexture(texture);
            // The surface belongs to the caller. The texture holds its own copy of the pixels, so
            // both can go once the copy is drawn, before the frame is read back.
            SDL_FreeSurface(picture);
            Pixmap whole(kW, kH);
            ASSERT_EQ(SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, whole.rgba.data(), kW * 4), 0);

            // Blending in two steps rounds differently, and overlapping outlines blend instead of OR-ing.
            int lit = 0, off = 0, worst = 0, strayed = 0;
            for (int py = 0; py < kH; ++py)
                for (int px = 0; px < kW; ++px) {
                    const std::uint8_t* a = batched.pixel(px, py);
                    const std::uint8_t* b = whole.pixel(px, py);
                    int d = 0;
                    // The difference of a pixel is that of its worst colour channel. Alpha is left
                    // out.
                    for (int k = 0; k < 3; ++k) d = std::max(d, std::abs(a[k] - b[k]));
                    const bool outside = px < x || py < y || px >= x + atlas.width() || py >= y + atlas.height();
                    strayed += outside && d != 0;
                    lit += b[0] != kBackground.r || b[1] != kBackground.g || b[2] != kBackground.b;
                    off += d > 3;
                    worst = std::max(worst, d);
                }
            EXPECT_GT(lit, 200);
            EXPECT_EQ(strayed, 0);  // nothing outside the line's canvas
            // Differences up to 3 count as rounding. Larger ones may touch at most one in a
            // hundred of the lit pixels, for instance 12 out of 1,250, and none may exceed 48, so
            // a misplaced character fails while a few overlapping edges pass.
            EXPECT_LE(off, lit / 100) << "worst " << worst;
            EXPECT_LE(worst, 48);
        }
    }
    // The caches are reached through a static call and outlive the loop, so they are released
    // here, before the font library stops.
    GlyphCache::releaseAll();
    TTF_Quit();
}
