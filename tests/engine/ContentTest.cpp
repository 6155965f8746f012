// Preparing a scene's content before its first frame: pictures and clips made once, on worker threads or on
// the caller, uploaded to the renderer with their CPU pixels dropped, and nothing left to make during play.
#include <atomic>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "engine/Audio.h"
#include "engine/ContentList.h"
#include "engine/ContentPreparer.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Render.h"
#include "engine/SdlRenderContext.h"
#include "engine/UI.h"
#include "engine/World.h"

using namespace engine;

namespace {

// A w x h picture of one colour whose generator counts its runs.
SpriteRef countedSprite(const std::string& name, std::shared_ptr<std::atomic<int>> runs, int w = 8, int h = 4,
                        Color c = {200, 40, 20, 255}) {
    // The closure holds the counter through a shared_ptr, so the count stays valid for as long as
    // the sprite can run its generator again. It is atomic because worker threads may run
    // generators at the same time.
    return Sprite::fromGenerator(name, [runs, w, h, c] {
        ++*runs;
        Pixmap px(w, h);
        // Four bytes a pixel in red, green, blue, alpha order, rows packed with no padding: in an
        // 8-wide picture, i = 9 is column 1 of row 1 and fills bytes 36 to 39.
        for (int i = 0; i < w * h; ++i) {
            px.rgba[i * 4 + 0] = c.r;
            px.rgba[i * 4 + 1] = c.g;
            px.rgba[i * 4 + 2] = c.b;
            px.rgba[i * 4 + 3] = c.a;
        }
        return px;
    });
}

// The sound counterpart of countedSprite: the generator adds one to the shared counter each time
// it runs, so a test can tell a clip made once from one made again or not at all.
ClipRef countedClip(const std::string& name, std::shared_ptr<std::atomic<int>> runs) {
    return AudioClip::fromGenerator(name, 0.01, [runs] {
        ++*runs;
        Pcm pcm;
        pcm.samples.assign(441 * Pcm::kChannels, 100);
        return pcm;
    });
}

/// A software renderer on a small surface, as the headless engine has.
class SoftwareTarget : public ::testing::Test {
protected:
    // Built from the bottom up: the renderer draws into the surface, and the context wraps the
    // renderer. A failed ASSERT here ends SetUp and skips the test's body, but TearDown still
    // runs.
    void SetUp() override {
        // RGBA32 means the bytes lie in memory as red, green, blue, alpha on either endianness, so
        // a test may read px[0] as red straight from the surface.
        surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 32, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(surface, nullptr) << SDL_GetError();
        renderer = SDL_CreateSoftwareRenderer(surface);
        ASSERT_NE(renderer, nullptr) << SDL_GetError();
        ctx = std::make_unique<SdlRenderContext>(renderer);  // textures are tracked per context
    }
    // Takes things down in reverse: the world's objects first, then the context while its renderer
    // still exists, then the renderer, and last the surface it draws into. The null checks cover a
    // SetUp that stopped halfway.
    void TearDown() override {
        world.clear();
        ctx.reset();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
        // The thread count is a static setting shared by the whole process, so one chosen by a
        // test would otherwise carry over into the next.
        ContentPreparer::setThreadCount(-1);
    }
    World world;
    // Both raw pointers are owned by the fixture and stay null until SetUp fills them; TearDown
    // frees them.
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<SdlRenderContext> ctx;
};

// The parameter is the thread count. SoftwareTarget already derives from ::testing::Test, so only
// WithParamInterface is added: TestWithParam would bring in a second Test base.
class PrepareWorld : public SoftwareTarget, public ::testing::WithParamInterface<int> {};

TEST_P(PrepareWorld, MakesWhatShownObjectsHoldOnceAndLeavesHiddenOnesAlone) {
    ContentPreparer::setThreadCount(GetParam());
    auto runs = std::make_shared<std::atomic<int>>(0);
    auto hiddenRuns = std::make_shared<std::atomic<int>>(0);
    auto clipRuns = std::make_shared<std::atomic<int>>(0);

    // Twelve pictures over world sprites and UI images, one shared by two objects, and a hidden object.
    const SpriteRef shared = countedSprite("shared", runs);
    // Widths run from 8 to 17, so these ten pictures differ in size as well as in name.
    for (int i = 0; i < 10; ++i) {
        GameObject& o = world.createObject("thing" + std::to_string(i));
        o.addComponent<SpriteRenderer>().sprite = countedSprite("thing" + std::to_string(i), runs, 8 + i, 4);
    }
    world.createObject("a").addComponent<SpriteRenderer>().sprite = shared;
    world.createObject("b").addComponent<Image>().sprite = shared;
    world.createObject("c").addComponent<Image>().sprite = countedSprite("image", runs);
    GameObject& hidden = world.createObject("hidden");
    // Kept in a local so that it can be questioned after the preparing, and given its own counter
    // so that a run of the hidden picture can't be mistaken for one of the twelve.
    const SpriteRef never = countedSprite("never", hiddenRuns);
    hidden.addComponent<Image>().sprite = never;
    hidden.setActive(false);
    GameObject& speaker = world.createObject("speaker");
    speaker.addComponent<AudioSource>().clip = countedClip("tone", clipRuns);
    world.flushAwake();

    // The returned figures count the work done by this one call, not the content found in the
    // world; the second call below relies on that.
    const PrepareStats first = ContentPreparer::prepareWorld(world, renderer, true, true);
    // Ten from the loop, one shared and one for the image make 12. The shared picture hangs on
    // both a SpriteRenderer and an Image and must still run its generator once; counted per
    // object, it would give 13.
    EXPECT_EQ(runs->load(), 12);
    EXPECT_EQ(first.sprites, 12u);
    EXPECT_EQ(first.uploaded, 12u);
    EXPECT_EQ(first.clips, 1u);
    EXPECT_EQ(clipRuns->load(), 1);
    EXPECT_TRUE(speaker.getComponent<AudioSource>()->clip->prepared());
    EXPECT_EQ(hiddenRuns->load(), 0);
    EXPECT_FALSE(never->drawn());
    // The renderer holds them now; their generators can make them again.
    EXPECT_TRUE(shared->drawn());
    // drawn() stays true when the pixels are dropped, because the texture now stands for the
    // picture; holdsPixels() tells only of the CPU copy.
    EXPECT_FALSE(shared->holdsPixels());

    // A second preparing (the next scene, the same cached content) makes nothing again.
    const PrepareStats again = ContentPreparer::prepareWorld(world, renderer, true, true);
    // Zero because nothing was left to do, although the same objects still show the same twelve
    // pictures. The run counters below are running totals, so they stay at 12 and 1.
    EXPECT_EQ(again.sprites, 0u);
    EXPECT_EQ(again.clips, 0u);
    EXPECT_EQ(runs->load(), 12);
    EXPECT_EQ(clipRuns->load(), 1);
}

// The same test runs three times, as threads0, threads1 and threads4. The lambda builds the suffix
// since gtest needs each name to be unique and made of plain letters and digits.
INSTANTIATE_TEST_SUITE_P(Threads, PrepareWorld, ::testing::Values(0, 1, 4),
                         [](const auto& info) { return "threads" + std::to_string(info.param); });

// The three prepare calls work on one list, so each starts from what the last one left: nothing
// made, then the picture drawn but not uploaded, then the picture uploaded and the clip made.
TEST_F(SoftwareTarget, SoundAndPicturesArePreparedOnlyWhenAsked) {
    auto runs = std::make_shared<std::atomic<int>>(0);
    auto clipRuns = std::make_shared<std::atomic<int>>(0);
    ContentList content;
    content.add(countedSprite("picture", runs));
    content.add(countedClip("tone", clipRuns));
    content.add(SpriteRef());  // null entries are ignored
    // The first flag asks for pictures and the second for clips. With both off the list is left
    // untouched, even though a renderer is given.
    ContentPreparer::prepare(content, renderer, false, false);
    EXPECT_EQ(runs->load(), 0);
    EXPECT_EQ(clipRuns->load(), 0);
    // With a null renderer the picture is still drawn but can't be uploaded, so it has to keep its
    // pixels: they are the sole copy of the work done.
    ContentPreparer::prepare(content, nullptr, true, false);
    EXPECT_EQ(runs->load(), 1);
    EXPECT_TRUE(content.sprites().front()->holdsPixels()) << "no renderer took them";
    EXPECT_EQ(clipRuns->load(), 0);
    ContentPreparer::prepare(content, renderer, true, true);
    EXPECT_EQ(clipRuns->load(), 1);
    EXPECT_FALSE(content.sprites().front()->holdsPixels()) << "uploaded when the renderer came";
}

// Collecting a tree by its root takes content whatever the active flags say, unlike prepareWorld,
// which passes over hidden objects. That is how an object can have a panel made ready before it is
// shown.
TEST_F(SoftwareTarget, ACollectedTreeIncludesHiddenDescendants) {
    auto runs = std::make_shared<std::atomic<int>>(0);
    GameObject& panel = world.createObject("panel");
    GameObject& child = world.createObject("button", &panel);
    child.addComponent<Image>().sprite = countedSprite("face", runs);
    // The child is switched off itself and also sits under a switched-off parent, so neither kind
    // of hiding may keep its picture out of the list.
    child.setActive(false);
    panel.setActive(false);
    world.flushAwake();
    ContentList content;
    ContentPreparer::collectTree(panel, content);
    ASSERT_EQ(content.sprites().size(), 1u);
    // Once a picture is in the list, whether its object is shown no longer matters: prepare works
    // from the list alone.
    ContentPreparer::prepare(content, renderer, true, false);
    EXPECT_EQ(runs->load(), 1);
}

// A sprite whose pixels went to the renderer still draws, and a pixel query draws them again, the same.
TEST_F(SoftwareTarget, AFreedSpriteStillDrawsAndAnswersPixelQueries) {
    auto runs = std::make_shared<std::atomic<int>>(0);
    const SpriteRef sprite = countedSprite("red", runs, 16, 8, {250, 10, 10, 255});
    // The first call for a texture does it all: it runs the generator, uploads the result and
    // drops the pixels.
    ASSERT_NE(sprite->texture(renderer), nullptr);
    EXPECT_FALSE(sprite->holdsPixels());
    // The size has to outlive the pixels. Both queries are answered from what the sprite
    // remembers, as the run count, still 1 after them, shows.
    EXPECT_EQ(sprite->width(), 16);
    EXPECT_EQ(sprite->height(), 8);
    EXPECT_EQ(runs->load(), 1);

    // Cleared to black first, so a red value read back below can only have come from the sprite.
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    // The 16 x 8 picture is drawn at 32 x 16, so the point read next, (8, 8), lies well inside it
    // and away from its edges.
    ctx->drawSpriteScreen(*sprite, 0, 0, 32, 16, Color{});
    // Steps down 8 rows and then right 8 pixels of 4 bytes. Rows are counted with the surface's
    // pitch, which is in bytes and may be larger than width times 4.
    const auto* px = static_cast<const std::uint8_t*>(surface->pixels) + 8 * surface->pitch + 8 * 4;
    EXPECT_EQ(px[0], 250);
    EXPECT_EQ(px[1], 10);
    EXPECT_EQ(runs->load(), 1) << "drawing with the texture needs no pixels";

    // Asking for pixels after they were dropped runs the generator again, taking the count from 1
    // to 2. The result is a reference, so the sprite must stay alive while it is read.
    const Pixmap& again = sprite->pixels();
    EXPECT_EQ(runs->load(), 2);
    ASSERT_EQ(again.width, 16);
    EXPECT_EQ(again.pixel(3, 3)[0], 250);
    EXPECT_EQ(again.pixel(3, 3)[3], 255);

    // A picture given as pixels has nothing to make them again with: it keeps them.
    const SpriteRef fixed = Sprite::fromPixmap("fixed", std::make_shared<const Pixmap>(Pixmap(4, 4)));
    ASSERT_NE(fixed->texture(renderer), nullptr);
    EXPECT_TRUE(fixed->holdsPixels());
}

TEST(SpritePivot, APivotedGeneratorPlacesThePivotAndItOutlivesThePixels) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(renderer, nullptr);
    auto ctx = std::make_unique<SdlRenderContext>(renderer);
    // The generator sets the pivot through its argument while it makes the picture, so the pivot
    // can't be known until it has run once.
    const SpriteRef sprite = Sprite::fromPivotedGenerator("pivoted", [](Vec2& pivot) {
        pivot = {0.25f, 0.75f};
        return Pixmap(4, 4);
    });
    EXPECT_FALSE(sprite->drawn());
    EXPECT_FLOAT_EQ(sprite->pivot().x, 0.25f) << "asking for the pivot draws the picture";
    ASSERT_NE(sprite->texture(renderer), nullptr);
    EXPECT_FALSE(sprite->holdsPixels());
    // One coordinate is checked before the upload and the other after it, so the pivot must be
    // kept apart from the pixels that the upload drops.
    EXPECT_FLOAT_EQ(sprite->pivot().y, 0.75f);
    // The same order as the fixture's TearDown, done by hand as this test has no fixture. The
    // sprite itself is still alive here and goes after its renderer.
    ctx.reset();
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}

// --- the engine's load step ---

// A small headless engine that makes each scene's content during its load, as a window does.
const EngineConfig kPreparing{.headless = true, .width = 64, .height = 32, .prepareContent = true};

/// Shows a picture chosen at start(), as a match controller picks its arena.
class PicksAtStart : public Component {
public:
    // Set by the scene's builder, before start() runs. Until then the object's Image knows nothing
    // of it, so a load that looks at what objects show can't find it.
    SpriteRef choice;
    // The result of getComponent is used unchecked: the object must already have an Image when
    // start() runs, so the builder adds one.
    void start() override { gameObject().getComponent<Image>()->sprite = choice; }
};

TEST(EngineLoad, NoGeneratorRunsDuringAFrameAfterTheLoad) {
    Engine engine(kPreparing);
    ASSERT_TRUE(engine.init());
    auto runs = std::make_shared<std::atomic<int>>(0);
    auto chosenRuns = std::make_shared<std::atomic<int>>(0);
    long long runsWhenFirstDrawn = -1;
    engine.registerScene("Scene", [&](World& world) {
        for (int i = 0; i < 6; ++i)
            world.createObject("s" + std::to_string(i)).addComponent<SpriteRenderer>().sprite =
                countedSprite("s" + std::to_string(i), runs);
        GameObject& canvas = world.createObject("canvas");
        canvas.addComponent<Canvas>();
        GameObject& picker = world.createObject("picker", &canvas);
        picker.addComponent<UIRect>();
        picker.addComponent<Image>();
        picker.addComponent<PicksAtStart>().choice = countedSprite("chosen", chosenRuns);
    });
    // Builds the scene and prepares what it shows at once, without running start(). The chosen
    // picture is therefore still unmade afterwards, and the first frame has to make it.
    engine.loadSceneNow("Scene");
    EXPECT_EQ(runs->load(), 6) << "made by the load";
    EXPECT_EQ(chosenRuns->load(), 0);
    engine.runFrame(1.0f / 60.0f);
    EXPECT_EQ(chosenRuns->load(), 1) << "what the first starts chose is made before that frame's updates";
    // generatorRuns() is a static count, not tied to this engine or this test, so a reading is
    // taken here and only compared with a later one.
    runsWhenFirstDrawn = Sprite::generatorRuns();
    for (int i = 0; i < 30; ++i) engine.runFrame(1.0f / 60.0f);
    // A screenshot draws the scene, the moment when a picture missed by the preparing would be
    // made. Taking it before the last checks makes such a miss show up in the count.
    ASSERT_TRUE(engine.screenshot(std::string(::testing::TempDir()) + "/content-test.png"));
    EXPECT_EQ(Sprite::generatorRuns(), runsWhenFirstDrawn);
    EXPECT_EQ(runs->load(), 6);
}

/// Holds a hidden panel it shows later, as a match controller holds its end panel; can ask in its update
/// for a string that panel's caption will show.
class ShowsLater : public Component {
public:
    // Refers to the panel without owning it; get() is checked for null before each use, as the
    // panel may have been destroyed.
    Handle panel;
    Ref<Text> caption;
    bool askNow = false;
    // Lets a shown object name content that isn't on screen yet. The holder is active while its
    // panel is hidden, so the panel's tree reaches the list through the holder.
    void collectContent(ContentList& out) const override {
        if (const GameObject* p = panel.get()) ContentPreparer::collectTree(*p, out);
    }
    void update() override {
        // Reads the flag and clears it in one step, so setting it once leads to a single request
        // and not one in every update.
        if (!std::exchange(askNow, false)) return;
        // The string and colour are the ones the test later gives the caption. The picture is made
        // ahead for that pair, so the two places must be changed together.
        if (Text* t = caption.get()) t->prepareLater("DEFEAT", {236, 96, 84, 255});
    }
};

// Texts are made after the load, on the frames that follow it, one a frame (a hidden panel's too, when a
// shown object holds it), never in the load's frames, and not at all by an engine that leaves pictures to
// their first draw; what a frame asks for waits for the next one, and a text gone by its turn is passed over.
TEST(EngineLoad, TextsAreMadeOneAFrameAfterTheLoadSoAHiddenPanelShowsWithoutMakingAny) {
    for (const bool preparing : {true, false}) {
        SCOPED_TRACE(preparing ? "preparing" : "drawing when first shown");
        EngineConfig config = kPreparing;
        config.width = 320;
        config.height = 180;
        config.prepareContent = preparing;
        Engine engine(config);
        ASSERT_TRUE(engine.init());
        // Filled in by the scene's builder during the load. The world owns the component, so the
        // pointer is good only while this scene stays loaded.
        ShowsLater* holder = nullptr;
        engine.registerScene("Scene", [&](World& world) {
            GameObject& canvas = world.createObject("canvas");
            canvas.addComponent<Canvas>();
            const auto label = [&](const std::string& name, GameObject& parent, float y) -> Text& {
                GameObject& o = world.createObject(name, &parent);
                auto& rect = o.addComponent<UIRect>();
                rect.size = {1200, 160};
                rect.anchoredPosition = {0, y};
                auto& text = o.addComponent<Text>();
                text.text = name;
                text.fontSize = 110;
                return text;
            };
            label("Shown", canvas, 400);
            GameObject& panel = world.createObject("panel", &canvas);
            panel.addComponent<UIRect>();
            label("Retry", panel, 0);
            label("Menu", panel, -200);
            label("Gone", panel, -400);
            Text& caption = label("", panel, 200);
            panel.setActive(false);
            // Created outside the hidden panel, so it is active: its update runs and its
            // collectContent can speak for the panel.
            holder = &world.createObject("holder").addComponent<ShowsLater>();
            holder->panel = Handle(panel);
            holder->caption = Ref<Text>(caption);
        });
        engine.loadSceneNow("Scene");
        // Destroyed after the load has gathered its text but before any text is made, so its turn
        // comes with nothing there. The inactive lookup is needed since its panel is hidden.
        engine.world().destroy(*engine.world().findIncludingInactive("Gone"));
        // Gives the number of text pictures made during one frame. The counter is static and keeps
        // growing over both passes of the loop, so only differences mean anything.
        const auto framePictures = [&] {
            const long long before = Text::picturesMade();
            engine.runFrame(1.0f / 60.0f);
            return Text::picturesMade() - before;
        };
        EXPECT_EQ(framePictures(), 0) << "the load's frame (its first starts)";
        long long made = 0;
        // Eight frames for three texts: the spare ones would reveal a picture made twice, or one
        // made for the destroyed text.
        for (int i = 0; i < 8; ++i) {
            const long long now = framePictures();
            EXPECT_LE(now, 1);
            made += now;
        }
        EXPECT_EQ(made, preparing ? 3 : 0) << "the shown label, the panel's two left; none made twice";

        // The request is made inside the next frame's update, so that frame makes nothing and the
        // one after it makes the picture.
        holder->askNow = true;
        EXPECT_EQ(framePictures(), 0) << "asked for in this frame";
        EXPECT_EQ(framePictures(), preparing ? 1 : 0);

        engine.world().findIncludingInactive("panel")->setActive(true);
        holder->caption->text = "DEFEAT";
        holder->caption->color = {236, 96, 84, 255};
        const long long beforeShown = Text::picturesMade();
        ASSERT_TRUE(engine.screenshot(std::string(::testing::TempDir()) + "/texts-ahead.png"));
        // Without preparing, the frames made no text at all, so this first draw makes four: Shown,
        // Retry, Menu and the caption's DEFEAT.
        EXPECT_EQ(Text::picturesMade() - beforeShown, preparing ? 0 : 4);
    }
}

// --- made ahead, and clips made elsewhere ---

TEST(EngineLoad, ScenesGatheredAheadAreDrawnOnWorkersOnlyWithThreadsAndOnlyWhatTheirLoadShows) {
    for (const int threads : {0, 2}) {
        SCOPED_TRACE(threads);
        ContentPreparer::setThreadCount(threads);
        Engine engine(kPreparing);
        ASSERT_TRUE(engine.init());
        auto runs = std::make_shared<std::atomic<int>>(0);
        auto hiddenRuns = std::make_shared<std::atomic<int>>(0);
        // The builder lambda captures by copy, so the count sits behind a shared pointer to be
        // visible out here. The copied SpriteRefs likewise still refer to the same pictures.
        auto built = std::make_shared<int>(0);
        std::vector<SpriteRef> pictures;
        for (int i = 0; i < 5; ++i) pictures.push_back(countedSprite("ahead" + std::to_string(i), runs));
        const SpriteRef hidden = countedSprite("hidden", hiddenRuns);
        engine.registerScene("Shown", [](World& world) { world.createObject("only"); });
        engine.registerScene("Next", [=](World& world) {
            ++*built;
            for (const SpriteRef& p : pictures) world.createObject(p->name()).addComponent<SpriteRenderer>().sprite = p;
            GameObject& h = world.createObject("hidden");
            h.addComponent<SpriteRenderer>().sprite = hidden;
            h.setActive(false);
        });
        engine.loadSceneNow("Shown");
        engine.runFrame(1.0f / 60.0f);
        // The repeated name must not build the scene twice, and a name that was never registered
        // must do no harm.
        engine.prepareScenesAhead({"Next", "Next", "Unknown"});
        // Gathering happens within a frame, not in the request itself. finishAhead() then waits
        // for the workers, so the counts below are settled when they are read.
        engine.runFrame(1.0f / 60.0f);
        ContentPreparer::finishAhead();
        EXPECT_EQ(engine.activeScene(), "Shown");
        // The gathered scene is built apart from the live world, which still holds just the one
        // object of the scene on show.
        EXPECT_EQ(engine.world().roots().size(), 1u);
        EXPECT_EQ(*built, threads > 0 ? 1 : 0) << "built once a run, and only when workers can draw ahead";
        EXPECT_EQ(runs->load(), threads > 0 ? 5 : 0);
        EXPECT_EQ(hiddenRuns->load(), 0) << "hidden objects are left out, as a load leaves them";
        // Unlike loadSceneNow, this takes effect in the following frame. With 2 threads the five
        // pictures are already drawn; with 0 the load draws them: the total is 5 either way.
        engine.loadScene("Next");
        engine.runFrame(1.0f / 60.0f);
        EXPECT_EQ(runs->load(), 5) << "each picture is drawn once, ahead or by the load";
        EXPECT_EQ(ContentPreparer::aheadPending(), 0u);
    }
    ContentPreparer::setThreadCount(-1);
}

TEST(EngineLoad, ALoadOfASceneNotAskedForAheadDropsWhatWasDrawnAheadAndNotShownAndEndsTheLookAhead) {
    ContentPreparer::setThreadCount(2);
    Engine engine(kPreparing);
    ASSERT_TRUE(engine.init());
    auto runs = std::make_shared<std::atomic<int>>(0);
    // Both pictures share one counter, so the totals below cover the two together: 2 once the menu
    // has been drawn ahead.
    const SpriteRef shared = countedSprite("shared", runs);  // shown by the fight too
    const SpriteRef menuOnly = countedSprite("menuOnly", runs);
    const auto show = [](World& world, const SpriteRef& sprite) {
        world.createObject(sprite->name()).addComponent<SpriteRenderer>().sprite = sprite;
    };
    engine.registerScene("Shown", [](World& world) { world.createObject("only"); });
    engine.registerScene("Menu", [=](World& world) {
        show(world, shared);
        show(world, menuOnly);
    });
    engine.registerScene("Fight", [=](World& world) { show(world, shared); });
    engine.loadSceneNow("Shown");
    engine.runFrame(1.0f / 60.0f);
    engine.prepareScenesAhead({"Menu"});
    engine.runFrame(1.0f / 60.0f);
    ContentPreparer::finishAhead();
    ASSERT_TRUE(menuOnly->drawn());
    ASSERT_EQ(runs->load(), 2);

    // Fight was not among the scenes asked for ahead, so its load ends the look-ahead. Pictures
    // drawn for it survive only where the new scene shows them.
    engine.loadScene("Fight");
    engine.runFrame(1.0f / 60.0f);
    EXPECT_EQ(runs->load(), 2) << "the fight's picture drawn ahead is kept and shown, not drawn again";
    // This picture was never uploaded, so its pixels were all it had. Giving them back makes it
    // undrawn again, whereas a picture with a texture stays drawn.
    EXPECT_FALSE(menuOnly->drawn()) << "the picture only the menu shows gave its pixels back";
    EXPECT_FALSE(menuOnly->holdsPixels());

    engine.prepareScenesAhead({"Menu"});
    EXPECT_EQ(engine.scenesAheadPending(), 1u) << "the look-ahead ended: the menu may be asked for again";
    engine.runFrame(1.0f / 60.0f);  // the fight's first starts prepare what they chose: no gathering then
    engine.runFrame(1.0f / 60.0f);
    EXPECT_EQ(engine.scenesAheadPending(), 0u);
    ContentPreparer::finishAhead();
    EXPECT_TRUE(menuOnly->drawn());
    // Two from before plus a second run for menuOnly; the shared picture still isn't drawn again.
    EXPECT_EQ(runs->load(), 3);
    ContentPreparer::setThreadCount(-1);
}

TEST(EngineLoad, StoppingTheLookAheadCancelsAPictureBeingDrawnInsteadOfWaitingForIt) {
    // A long picture: it steps until released (or a bound, so a look-ahead that waits fails, not hangs).
    ContentPreparer::setThreadCount(2);
    // The flags pass between threads: started and finished are set by the generator and read here,
    // released is set here and read by the generator.
    auto started = std::make_shared<std::atomic<bool>>(false);
    auto released = std::make_shared<std::atomic<bool>>(false);
    auto finished = std::make_shared<std::atomic<bool>>(false);
    const SpriteRef slow = Sprite::fromGenerator("slow", [started, released, finished] {
        started->store(true);
        for (int step = 0; step < 20000 && !released->load(); ++step) {
            // When the look-ahead is being stopped, this call leaves the generator, so the line
            // that sets finished is never reached. A long generator has to call it regularly to be
            // stoppable.
            ContentPreparer::checkCancelled();
            SDL_Delay(1);
        }
        finished->store(true);
        return Pixmap(4, 4);
    });
    ContentList content;
    content.add(slow);
    ContentPreparer::prepareAhead(content);
    // prepareAhead returns without waiting, so the test waits until a worker is inside the
    // generator. Stopping before that would cancel a picture nobody had begun.
    for (int i = 0; i < 20000 && !started->load(); ++i) SDL_Delay(1);
    ASSERT_TRUE(started->load());
    ContentPreparer::stopAhead();
    EXPECT_FALSE(finished->load()) << "stopping waited for the picture to end by itself";
    // Set only after finished was checked, so the generator can't have ended through it. It also
    // lets the later prepare() leave the loop at step 0 instead of stepping 20000 times with a
    // delay of a millisecond or more each.
    released->store(true);
    EXPECT_FALSE(slow->drawn()) << "a cancelled picture stays undrawn";
    EXPECT_EQ(ContentPreparer::aheadPending(), 0u);
    slow->prepare();  // needed later: drawn again, whole, on a thread that is not drawing ahead
    EXPECT_TRUE(slow->drawn());
    EXPECT_EQ(slow->width(), 4);
    ContentPreparer::setThreadCount(-1);
}

TEST_F(SoftwareTarget, AClipMadeElsewhereIsNotWaitedForUntilItIsReady) {
    auto done = std::make_shared<std::atomic<bool>>(false);
    auto makes = std::make_shared<std::atomic<int>>(0);
    // Takes two functions: one that makes the samples and one that says whether they can be had
    // yet. Preparing must ask the second before it runs the first.
    const ClipRef pending = AudioClip::fromPending(
        "pending", 0.01,
        [makes] {
            ++*makes;
            Pcm pcm;
            pcm.samples.assign(441 * Pcm::kChannels, 7);
            return pcm;
        },
        [done] { return done->load(); });
    ContentList content;
    content.add(pending);
    // Tried on the caller and on workers, since neither may run the maker early. A clip passed
    // over counts as no clip made and stays in the list for a later call.
    for (const int threads : {0, 2}) {
        ContentPreparer::setThreadCount(threads);
        EXPECT_EQ(ContentPreparer::prepare(content, renderer, true, true).clips, 0u) << threads;
        EXPECT_FALSE(pending->ready());
        EXPECT_FALSE(pending->prepared());
    }
    EXPECT_EQ(makes->load(), 0);
    done->store(true);
    EXPECT_TRUE(pending->ready());
    // Nothing announces that the clip became ready: the same list is simply prepared again, and
    // this time the clip is made and counted.
    EXPECT_EQ(ContentPreparer::prepare(content, renderer, true, true).clips, 1u);
    EXPECT_TRUE(pending->prepared());
    EXPECT_EQ(pending->pcm().samples.front(), 7);
    EXPECT_EQ(makes->load(), 1);
}

}  // namespace
