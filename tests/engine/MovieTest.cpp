// Full-screen movie playback: where the picture goes, how it holds the game's frames, how it ends (its last
// picture, a skip key) and what a file that cannot play does. The movie is a committed six-picture fixture
// (64x36, 10 a second, with a sound track).
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/FfmpegLibrary.h"
#include "engine/Input.h"
#include "engine/Movie.h"
#include "engine/MovieDecoder.h"
#include "engine/Pixmap.h"
#include "engine/Render.h"
#include "engine/Trace.h"
#include "engine/UI.h"
#include "engine/World.h"

#include "tests/support/GameTestState.h"

using namespace engine;

namespace {

// Runs a headless engine over a one-scene game, plays movies through the static calls of Movie,
// and judges the result from three things: counters in the scene, pixels read back from the
// renderer and lines of the trace file. The fixture builds the scene anew with each engine, and
// each frame() moves the game on by 1/60 s. The trace grows through a test, so the tests compare
// its size before and after or look at its last line. Movie is not owned by the fixture, so
// TearDown stops it before the engine goes.
const std::string kTinyMovie = std::string(ZANFRAY_SOURCE_DIR) + "/tests/fixtures/movie_tiny.mp4";
constexpr int kTinyPictures = 6;
// Six pictures at 10 a second, which is 36 frames at the tests' 60 a second.
constexpr double kTinyLength = 0.6;  // seconds

// Counts the three ways in which the game reaches an object: frame updates, physics updates and
// scheduled operations. A held game shows as counts that stand still.
struct Counter : Component {
    int updates = 0;
    int fixedUpdates = 0;
    int invoked = 0;
    Counter() {
        // Registered by name so that a test can schedule it with invoke("bump", delay).
        registerOperation("bump", [this] { ++invoked; });
    }
    void update() override { ++updates; }
    void fixedUpdate() override { ++fixedUpdates; }
};

class MovieTest : public ::testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body, though TearDown still runs.
    void SetUp() override {
        ASSERT_TRUE(gametest::open(m_data, "zanfray-movie"));
        startEngine(320, 180);
    }
    void TearDown() override {
        // The movie goes first, then the engine, and the data folder last, because the trace file
        // lies in it.
        Movie::stop();
        engine.reset();
        gametest::close(m_data);
    }

    // Builds a fresh engine and scene of the given screen size, and may be called again inside a
    // test. It refills counter but leaves clicks as they were.
    void startEngine(int w, int h) {
        // The old engine is destroyed before the new one is constructed. The assignment alone
        // would build the new one while the old still lived.
        engine.reset();
        engine = std::make_unique<Engine>(EngineConfig{.headless = true, .width = w, .height = h});
        // When a test body calls this, a failure returns from startEngine only, and the test
        // itself runs on.
        ASSERT_TRUE(engine->init());
        engine->registerScene("Held", [this](World& world) {
            GameObject& cam = world.createObject("Main Camera");
            cam.addComponent<Camera>().background = kMagenta;
            // A borrowed pointer to a component that the world owns. It is good until the engine
            // is replaced, when the next scene build sets it again.
            counter = &world.createObject("Counter").addComponent<Counter>();
            // A button over the whole screen, under the movie.
            GameObject& canvas = world.createObject("Canvas");
            canvas.addComponent<Canvas>();
            GameObject& button = world.createObject("Button", &canvas);
            auto& rect = button.addComponent<UIRect>();
            // The anchors span the parent from corner to corner and the size of zero adds nothing,
            // so the button fits each screen the tests ask for.
            rect.anchorMin = {0, 0};
            rect.anchorMax = {1, 1};
            rect.size = {0, 0};
            // The same magenta as the camera's background, so the game's frame is one flat colour
            // and another colour must come from the movie.
            button.addComponent<Image>().color = kMagenta;
            button.addComponent<Button>().onClick = [this] { ++clicks; };
        });
        engine->loadSceneNow("Held");
        frame();  // the counter's start and first update
    }
    void frame() { engine->runFrame(1.0f / 60.0f); }

    // Reads the trace file anew at each call and returns the matching lines in file order, those
    // of earlier plays in the same test included. The match is plain text, so it counts on there
    // being no space after the colon.
    std::vector<std::string> traced(const std::string& ev) const {
        std::vector<std::string> out;
        std::ifstream in(m_data.tracePath);
        for (std::string line; std::getline(in, line);)
            if (line.find("\"ev\":\"" + ev + "\"") != std::string::npos) out.push_back(line);
        return out;
    }

    std::string writeFile(const std::string& name, const std::string& bytes) const {
        const std::string path = m_data.path + "/" + name;
        // The temporary stream closes at the end of this statement, so the bytes are in the file
        // before the path is handed out. Binary mode keeps them unchanged.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    /// The pixel at (x, y) of the frame as rendered now.
    Color pixelAt(int x, int y) const {
        engine->render();
        Pixmap p(engine->screenWidth(), engine->screenHeight());
        // Asks for bytes in the order r, g, b, a, whatever the renderer's own format. The last
        // argument is the length of a row in bytes, not in pixels.
        SDL_RenderReadPixels(engine->sdlRenderer(), nullptr, SDL_PIXELFORMAT_RGBA32, p.rgba.data(),
                             p.width * 4);
        // Four bytes a pixel, row after row: (120, 90) on a screen 240 wide starts at (90 * 240 +
        // 120) * 4 = 86880.
        const std::size_t i = (static_cast<std::size_t>(y) * p.width + x) * 4;
        return {p.rgba[i], p.rgba[i + 1], p.rgba[i + 2], p.rgba[i + 3]};
    }

    static constexpr Color kMagenta{255, 0, 255, 255};
    std::unique_ptr<Engine> engine;
    Counter* counter = nullptr;
    int clicks = 0;
    gametest::DataDir m_data;
};

// The margins allow for small rounding in drawing. Alpha is not looked at.
bool isMagenta(Color c) { return c.r > 240 && c.g < 20 && c.b > 240; }

}  // namespace

TEST(MovieFillRect, CoversTheScreenWithItsAspectKeptAndTheOverflowCropped) {
    struct Case {
        const char* screen;
        int mw, mh, sw, sh;
        Movie::Rect expected;
    };
    // The expected values take the larger of the two scales and centre the result. For 1440x1080
    // the scales are 0.75 and 1, so the picture stays 1920 wide and starts at (1440 - 1920) / 2 =
    // -240. For 2520x1080 they are 1.3125 and 1, so it is 1417.5 high and starts at -168.75.
    const std::vector<Case> cases = {
        {"16:9 exact", 1920, 1080, 1280, 720, {0, 0, 1280, 720}},
        {"16:9 same size", 1920, 1080, 1920, 1080, {0, 0, 1920, 1080}},
        {"4:3 crops the sides", 1920, 1080, 1440, 1080, {-240, 0, 1920, 1080}},
        {"21:9 crops top and bottom", 1920, 1080, 2520, 1080, {0, -168.75f, 2520, 1417.5f}},
        {"portrait phone", 1920, 1080, 1080, 1920, {-1166.6666f, 0, 3413.3333f, 1920}},
        {"a movie of no size fills the screen", 0, 0, 800, 600, {0, 0, 800, 600}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        const Movie::Rect r = Movie::fillRect(c.mw, c.mh, c.sw, c.sh);
        EXPECT_NEAR(r.x, c.expected.x, 0.01f);
        EXPECT_NEAR(r.y, c.expected.y, 0.01f);
        EXPECT_NEAR(r.w, c.expected.w, 0.01f);
        EXPECT_NEAR(r.h, c.expected.h, 0.01f);
        // Centred and covering: no screen pixel is left outside the picture.
        EXPECT_LE(r.x, 0.0f);
        EXPECT_LE(r.y, 0.0f);
        // The slack takes up float rounding in cases such as the portrait one, whose width is not
        // a whole number.
        EXPECT_GE(r.x + r.w, static_cast<float>(c.sw) - 0.01f);
        EXPECT_GE(r.y + r.h, static_cast<float>(c.sh) - 0.01f);
    }
}

TEST_F(MovieTest, HoldsTheGameUntilItsLastPictureHasPlayedWhileTheClockGoesOn) {
    // Due at 0.1 s, well inside the 0.6 s movie. It must wait through the movie and then run once,
    // neither early nor lost.
    counter->invoke("bump", 0.1f);
    const int updatesBefore = counter->updates;
    const int fixedBefore = counter->fixedUpdates;
    const std::int64_t frameBefore = engine->frameCount();
    const double timeBefore = engine->time();
    ASSERT_TRUE(Movie::play(kTinyMovie));
    ASSERT_TRUE(Movie::playing());

    int heldFrames = 0;
    // The limit of 600 frames, ten seconds, turns a movie that never ends into a failure instead
    // of a test that hangs.
    while (Movie::playing() && heldFrames < 600) {
        frame();
        ++heldFrames;
    }
    // Six pictures of 0.1 s at 60 frames a second: the movie takes its own length, not a picture a frame.
    EXPECT_EQ(heldFrames, static_cast<int>(kTinyLength * 60 + 0.5));
    EXPECT_EQ(counter->updates, updatesBefore) << "an object's update ran while the movie played";
    EXPECT_EQ(counter->fixedUpdates, fixedBefore) << "physics ran while the movie played";
    EXPECT_EQ(counter->invoked, 0) << "a due operation ran while the movie played";
    EXPECT_EQ(engine->frameCount(), frameBefore + heldFrames);
    // The tolerance covers the rounding of 36 float steps added up.
    EXPECT_NEAR(engine->time(), timeBefore + kTinyLength, 1e-3);

    const auto movie = traced("movie");
    // Just a start and an end: the pictures between them leave no lines of their own.
    ASSERT_EQ(movie.size(), 2u);
    EXPECT_NE(movie[0].find("\"phase\":\"start\",\"file\":\"" + kTinyMovie + "\""), std::string::npos)
        << movie[0];
    EXPECT_NE(movie[1].find("\"phase\":\"end\""), std::string::npos) << movie[1];
    EXPECT_NE(movie[1].find("\"frames\":" + std::to_string(kTinyPictures)), std::string::npos) << movie[1];

    // The game takes up where it was held.
    frame();
    EXPECT_EQ(counter->updates, updatesBefore + 1);
    EXPECT_GT(counter->fixedUpdates, fixedBefore);
    EXPECT_EQ(counter->invoked, 1);
}

TEST_F(MovieTest, AMovieOpenedAheadPlaysAsOneOpenedByItsPlayAndAnotherFileIsOpenedAnew) {
    // The same bytes under another path, so the third case has a playable movie open that is not
    // the one asked for.
    const std::string copy = writeFile("copy.mp4", [] {
        std::ifstream in(kTinyMovie, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }());
    struct Case {
        const char* what;
        std::string preloaded;  // "" for none
    };
    // The three ways must look the same from outside: equal length in frames and equal picture
    // count.
    const std::vector<Case> cases = {{"opened by its play", ""}, {"opened ahead", kTinyMovie}, {"another opened ahead", copy}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.preloaded.empty()) Movie::preload(c.preloaded);
        ASSERT_TRUE(Movie::play(kTinyMovie));
        int heldFrames = 0;
        while (Movie::playing() && heldFrames < 600) {
            frame();
            ++heldFrames;
        }
        EXPECT_EQ(heldFrames, static_cast<int>(kTinyLength * 60 + 0.5));
        // Lines of the earlier cases are still in the trace, so only a minimum is asked of the
        // size and the last line is the one examined.
        const auto movie = traced("movie");
        ASSERT_GE(movie.size(), 2u);
        EXPECT_NE(movie.back().find("\"frames\":" + std::to_string(kTinyPictures)), std::string::npos) << movie.back();
    }
}

TEST_F(MovieTest, ARenderedFrameShowsThePictureFillingTheScreenInsteadOfTheGame) {
    // 4:3, so the 16:9 picture overflows at the sides and still covers every corner.
    startEngine(240, 180);
    EXPECT_TRUE(isMagenta(pixelAt(120, 90))) << "the game's camera clears in magenta";
    ASSERT_TRUE(Movie::play(kTinyMovie));
    // Ten frames are 0.167 s, inside the second picture, which lasts from 0.1 to 0.2 s.
    for (int i = 0; i < 10; ++i) frame();
    for (const auto& [x, y] :
         std::vector<std::pair<int, int>>{{0, 0}, {239, 0}, {0, 179}, {239, 179}, {120, 90}}) {
        SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
        const Color c = pixelAt(x, y);
        EXPECT_FALSE(isMagenta(c));
        // The picture must be opaque, or the game would show through it.
        EXPECT_EQ(c.a, 255);
    }
    // The pictures move on with the clock: a later picture differs from an earlier one.
    const Color early = pixelAt(120, 90);
    // Frame 28 is at 0.467 s, inside the fifth picture and still before the end at frame 36.
    for (int i = 0; i < 18; ++i) frame();
    ASSERT_TRUE(Movie::playing());
    const Color late = pixelAt(120, 90);
    EXPECT_TRUE(early.r != late.r || early.g != late.g || early.b != late.b);
    while (Movie::playing()) frame();
    frame();
    EXPECT_TRUE(isMagenta(pixelAt(120, 90))) << "after the movie the game's frame is drawn again";
}

TEST_F(MovieTest, AScreenOfAnotherShapeShowsTheCentreOfThePictureAtTheSameScale) {
    // The same moment of the movie on a 16:9 screen (the whole picture), a 4:3 one (sides cropped) and a 21:9
    // one (top and bottom cropped): a point of the picture looks the same wherever it shows.
    const auto pictureAt = [this](int w, int h) {
        // Each size gets its own engine, so the ten frames below reach the same moment of the
        // movie each time.
        startEngine(w, h);
        // EXPECT and not ASSERT, since ASSERT returns nothing and this lambda must return a
        // Pixmap.
        EXPECT_TRUE(Movie::play(kTinyMovie));
        for (int i = 0; i < 10; ++i) frame();
        engine->render();
        Pixmap p(w, h);
        SDL_RenderReadPixels(engine->sdlRenderer(), nullptr, SDL_PIXELFORMAT_RGBA32, p.rgba.data(), w * 4);
        Movie::stop();
        // Left behind for a person to look at; no check reads it. The three widths differ, so the
        // names do not collide.
        savePng(p, "/tmp/movie-cmp-" + std::to_string(w) + ".png");
        return p;
    };
    const Pixmap whole = pictureAt(320, 180);
    for (const auto& [w, h] : std::vector<std::pair<int, int>>{{240, 180}, {420, 180}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        const Pixmap shown = pictureAt(w, h);
        const Movie::Rect r = Movie::fillRect(64, 36, w, h);
        // For 240x180 the rect is 320 wide from x = -40 and the scale is 1. For 420x180 it is 420
        // wide from y = -28.125 and the scale is 1.3125.
        const float scale = r.w / 320.0f;  // screen pixels per pixel of the 16:9 view
        int alike = 0, points = 0;
        for (int y = 8; y < h - 8; y += 12)
            for (int x = 8; x < w - 8; x += 12) {
                // Takes a screen point back to the 16:9 view. On the 420 wide screen (8, 8)
                // becomes (6, 27), on the 240 wide one (48, 8).
                const int wx = static_cast<int>((x - r.x) / scale), wy = static_cast<int>((y - r.y) / scale);
                // Keeps the index into the 320x180 view within its pixels.
                if (wx < 0 || wy < 0 || wx >= 320 || wy >= 180) continue;
                const std::size_t a = (static_cast<std::size_t>(y) * w + x) * 4;
                const std::size_t b = (static_cast<std::size_t>(wy) * 320 + wx) * 4;
                int diff = 0;
                // The widest gap among the three colour channels decides; alpha is left out.
                for (int c = 0; c < 3; ++c) diff = std::max(diff, std::abs(shown.rgba[a + c] - whole.rgba[b + c]));
                // A point may be off by 48 of 255, because the picture is scaled differently for
                // each screen and its edges blend differently.
                alike += diff <= 48;
                ++points;
            }
        // Without this, a mapping that threw away nearly every point could pass on the few left.
        ASSERT_GT(points, 100);
        // Nine in ten, in whole numbers: of the 266 points on the 240 wide screen 240 must be
        // alike.
        EXPECT_GE(alike * 10, points * 9) << alike << " of " << points << " points alike";
    }
}

TEST_F(MovieTest, DesktopKeysSkipItAndTouchDoesNot) {
    // A press on the screen (a finger or the mouse) changes nothing, not even the held game's button under it.
    engine->pointerDown(1000001, 100, 50);
    engine->pointerUp(1000001, 100, 50);
    // Shows that the button does hear a tap at this spot. Otherwise an unchanged count during the
    // movie would prove nothing.
    ASSERT_EQ(clicks, 1) << "the button takes taps while no movie plays";
    ASSERT_TRUE(Movie::play(kTinyMovie));
    frame();
    for (int pointer : {0, 1000001}) {
        engine->pointerDown(pointer, 100, 50);
        engine->pointerMove(pointer, 110, 60);
        engine->pointerUp(pointer, 110, 60);
        frame();
    }
    EXPECT_TRUE(Movie::playing());
    EXPECT_EQ(clicks, 1);
    Movie::stop();

    for (const char* key : {"Escape", "Return"}) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(Movie::play(kTinyMovie));
        frame();
        // Taken while the movie holds the game, so the one further update can only come from the
        // frame of the skip.
        const int updates = counter->updates;
        Input::injectKey(key, true);
        frame();
        // Released before the next round, so that the second key is tested alone.
        Input::injectKey(key, false);
        EXPECT_FALSE(Movie::playing());
        EXPECT_EQ(counter->updates, updates + 1) << "the frame of the skip is the game's again";
        const auto movie = traced("movie");
        ASSERT_FALSE(movie.empty());
        EXPECT_NE(movie.back().find("\"phase\":\"end\""), std::string::npos) << movie.back();
        // Only one frame ran before the key, so one picture had been shown.
        EXPECT_NE(movie.back().find("\"frames\":1"), std::string::npos) << movie.back();
    }
}

TEST_F(MovieTest, AFileThatCannotPlayLogsOneLineAndTheGameGoesOn) {
    struct Case {
        const char* what;
        std::string path;
        // A piece of the log line that tells this failure from the others.
        const char* reason;
    };
    const std::string garbage = [] {
        std::string bytes;
        // Made by a formula, so each run writes the same bytes: 13, then 151, and so on.
        for (int i = 0; i < 4096; ++i) bytes.push_back(static_cast<char>((i * 7919 + 13) % 251));
        return bytes;
    }();
    const std::vector<Case> cases = {
        {"missing", m_data.path + "/no-such-movie.mp4", "no such file"},
        {"missing among the game's files", "no-such-movie.mp4", "no such file"},
        {"a folder", m_data.path, "no such file"},
        {"empty", writeFile("empty.mp4", ""), "empty"},
        {"garbage bytes", writeFile("garbage.mp4", garbage), "cannot play the movie"},
        {"a sound file", writeFile("sound.mp4", "RIFF$\0\0\0WAVEfmt not really a sound"),
         "cannot play the movie"},
        {"text", writeFile("text.mp4", "this is not a movie\n"), "cannot play the movie"},
    };
    for (const Case& c : cases)
    for (const bool preloaded : {false, true}) {
        SCOPED_TRACE(std::string(c.what) + (preloaded ? ", opened ahead" : ""));
        // An opening ahead says nothing itself: the play tells, as it does without one.
        if (preloaded) Movie::preload(c.path);
        // Sizes and not contents, because the trace keeps the lines of the cases before.
        const std::size_t logsBefore = traced("log").size();
        const std::size_t moviesBefore = traced("movie").size();
        const int updates = counter->updates;
        EXPECT_FALSE(Movie::play(c.path));
        EXPECT_FALSE(Movie::playing());
        frame();
        EXPECT_EQ(counter->updates, updates + 1) << "the game's frames were held";

        const auto logs = traced("log");
        ASSERT_EQ(logs.size(), logsBefore + 1);
        EXPECT_NE(logs.back().find(c.reason), std::string::npos) << logs.back();
        const auto movies = traced("movie");
        ASSERT_EQ(movies.size(), moviesBefore + 1);
        EXPECT_NE(movies.back().find("\"error\":"), std::string::npos) << movies.back();
        // A movie that fails is traced by its error alone and is never said to have started.
        EXPECT_EQ(movies.back().find("\"phase\":\"start\""), std::string::npos) << movies.back();
    }
}

TEST_F(MovieTest, WithoutTheMovieLibrariesAMovieLogsOneLineAndTheGameGoesOn) {
    FfmpegLibrary::searchIn(m_data.path);  // a folder without them
    const std::size_t logsBefore = traced("log").size();
    const int updates = counter->updates;
    EXPECT_FALSE(Movie::play(kTinyMovie));
    EXPECT_EQ(MovieDecoder::decodeSound(kTinyMovie).frames(), 0u) << "the sound track is silence";
    frame();
    EXPECT_EQ(counter->updates, updates + 1) << "the game's frames were held";
    const auto logs = traced("log");
    // Both the play and the sound decoding lacked the libraries, yet together they add a single
    // line.
    ASSERT_EQ(logs.size(), logsBefore + 1);
    EXPECT_NE(logs.back().find("is not installed"), std::string::npos) << logs.back();
    EXPECT_NE(traced("movie").back().find("\"error\":"), std::string::npos);

    // Sets the search back for the tests that follow. The play after it shows that an earlier
    // failure to find the libraries is not final.
    FfmpegLibrary::searchIn("");
    EXPECT_TRUE(Movie::play(kTinyMovie)) << "found again where the system keeps them";
}

TEST_F(MovieTest, ACutOffFilePlaysThePicturesItHasAndEnds) {
    std::ifstream in(kTinyMovie, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    const std::string whole = bytes.str();
    ASSERT_GT(whole.size(), 1000u);
    // Whether two thirds of an mp4 can be opened depends on where its index lies, so the test
    // accepts either outcome below and asks only for a proper end or an error.
    const std::string cut = writeFile("cut.mp4", whole.substr(0, whole.size() * 2 / 3));

    if (Movie::play(cut)) {
        int held = 0;
        while (Movie::playing() && held < 600) {
            frame();
            ++held;
        }
        EXPECT_FALSE(Movie::playing());
        // A cut movie may end early but may not hold the game longer than the whole one.
        EXPECT_LE(held, static_cast<int>(kTinyLength * 60 + 0.5));
        EXPECT_NE(traced("movie").back().find("\"phase\":\"end\""), std::string::npos);
    } else {
        EXPECT_NE(traced("movie").back().find("\"error\":"), std::string::npos);
    }
    const int updates = counter->updates;
    frame();
    EXPECT_EQ(counter->updates, updates + 1);
}

TEST_F(MovieTest, PlayingAgainEndsTheMovieBeforeAndAnEngineGoingAwayEndsItToo) {
    ASSERT_TRUE(Movie::play(kTinyMovie));
    frame();
    ASSERT_TRUE(Movie::play(kTinyMovie));
    auto movie = traced("movie");
    // Start, end, start: the second play closes the first before it reports its own beginning.
    ASSERT_EQ(movie.size(), 3u);
    EXPECT_NE(movie[1].find("\"phase\":\"end\""), std::string::npos) << movie[1];
    EXPECT_NE(movie[2].find("\"phase\":\"start\""), std::string::npos) << movie[2];

    // The movie is still playing here, and nobody calls stop.
    engine.reset();
    EXPECT_FALSE(Movie::playing());
    startEngine(320, 180);
    // This counter belongs to the new engine's scene, since startEngine has replaced the pointer.
    const int updates = counter->updates;
    frame();
    EXPECT_EQ(counter->updates, updates + 1);
}

TEST(MovieSound, TheSoundTrackDecodesToMixerPcmAndAFileWithoutOneGivesSilence) {
    const Pcm pcm = MovieDecoder::decodeSound(kTinyMovie);
    // The fixture's track is a 0.6 s tone: about that long at the mixer's rate, and not silent.
    EXPECT_NEAR(pcm.seconds(), kTinyLength, 0.05);
    int loudest = 0;
    // Widened to int first, because the negation of -32768 does not fit 16 bits.
    for (std::int16_t s : pcm.samples) loudest = std::max(loudest, std::abs(static_cast<int>(s)));
    // About 3 percent of full scale, more than faint decoding noise would reach.
    EXPECT_GT(loudest, 1000);

    EXPECT_EQ(MovieDecoder::decodeSound("/nonexistent/movie.mp4").frames(), 0u);
}
