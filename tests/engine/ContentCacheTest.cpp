// The content cache: what one run makes, the next reads back, and anything but an intact entry of this same
// content version (another version, a damaged, cut short, foreign or swapped file) is made again and kept
// anew, never shown.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "engine/Audio.h"
#include "engine/CacheCopyHold.h"
#include "engine/ContentCache.h"
#include "engine/DurableStorage.h"
#include "engine/GameObject.h"
#include "engine/Pcm.h"
#include "engine/Pixmap.h"
#include "engine/Render.h"
#include "engine/SdlRenderContext.h"
#include "engine/World.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// A small picture whose every byte depends on `seed`, so a picture of another seed differs everywhere.
Pixmap picture(int seed, int w = 7, int h = 5) {
    Pixmap p(w, h);
    // The sum wraps to a byte. As 7 is odd, seeds less than 256 apart give different values at the
    // same index: byte 0 is 22 for seed 3 and 29 for seed 4.
    for (std::size_t i = 0; i < p.rgba.size(); ++i) p.rgba[i] = static_cast<std::uint8_t>(i * 31 + seed * 7 + 1);
    return p;
}

// A file that cannot be opened reads as an empty string, so the tests check that the result is not
// empty before they compare or edit it.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The temporary stream replaces what the file held and closes at the end of the statement, so the
// bytes are on disk before the next call reads them.
void writeAll(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// The cache is static state shared by the whole process, so each test opens it on a folder of its
// own and closes it again. Opening the same folder once more stands for the next run of the
// program.
class ContentCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the X's in place, so it needs a writable string, and root can take
        // the name only after the call.
        std::string pattern = (fs::temp_directory_path() / "zanfray-cache-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        ContentCache::open(root + "/cache", "version 1");
        ASSERT_TRUE(ContentCache::on());
    }
    void TearDown() override {
        ContentCache::close();
        // With an error code, remove_all reports a failure instead of throwing out of the
        // teardown.
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    // A generator sprite kept under `key` that draws picture(seed) and places the pivot; counts its runs.
    SpriteRef keptSprite(const std::string& key, int seed, int& runs) {
        // The lambda keeps a reference to the caller's counter, so that variable must outlive the
        // sprite. Nothing is drawn here: the generator runs when prepare() or pixels() first needs
        // the picture and the cache has no good entry. Both pivot values are exact in a float,
        // which lets the tests compare them with plain equality.
        auto sprite = Sprite::fromPivotedGenerator(key, [seed, &runs](Vec2& pivot) {
            ++runs;
            pivot = {0.25f, 0.75f};
            return picture(seed);
        });
        sprite->keepAs(key);
        return sprite;
    }

    // The cache itself lives in root/cache, which leaves room beside it for files that a test
    // needs outside the cache.
    std::string root;
};

}  // namespace

TEST_F(ContentCacheTest, APictureKeptByOneRunIsReadBackByTheNextWithoutDrawingAndShowsTheSame) {
    int runs = 0;
    const SpriteRef first = keptSprite("ui.test", 3, runs);
    // Draws the picture, as no entry exists yet, and writes it to the cache.
    first->prepare();
    ASSERT_EQ(runs, 1);
    EXPECT_TRUE(fs::is_regular_file(ContentCache::pathOf("ui.test")));

    // The next run: a new sprite under the same key reads the picture and its pivot back.
    int again = 0;
    // This is a separate object with no picture in memory, so a count of zero can only mean that
    // the pixels came from the file.
    const SpriteRef second = keptSprite("ui.test", 3, again);
    EXPECT_EQ(second->pixels().rgba, picture(3).rgba);
    EXPECT_EQ(second->width(), 7);
    EXPECT_EQ(second->pivot().x, 0.25f);
    EXPECT_EQ(second->pivot().y, 0.75f);
    EXPECT_EQ(again, 0) << "read back, not drawn";

    // A sprite not kept never touches the cache; a kept one under another key is drawn.
    int other = 0;
    // It has the name of the entry already kept but no keepAs, so it must show picture 9 and not
    // the stored picture 3.
    const SpriteRef unkept = Sprite::fromGenerator("ui.test", [&other] { ++other; return picture(9); });
    EXPECT_EQ(unkept->pixels().rgba, picture(9).rgba);
    EXPECT_EQ(keptSprite("ui.other", 4, other)->pixels().rgba, picture(4).rgba);
    // One run for the unkept sprite and one for the key that had no entry.
    EXPECT_EQ(other, 2);
}

TEST_F(ContentCacheTest, AnEntryThatIsNotIntactIsMadeAgainKeptAnewAndNeverShown) {
    // Each spoil step gets the path of a good entry and its bytes. Those that edit the bytes take
    // them by value, so the caller's copy stays good for the later comparison.
    struct Case {
        const char* what;
        std::function<void(const std::string& path, const std::string& good)> spoil;
    };
    const std::vector<Case> cases = {
        {"removed", [](const std::string& path, const std::string&) { fs::remove(path); }},
        {"empty", [](const std::string& path, const std::string&) { writeAll(path, ""); }},
        {"cut in its header", [](const std::string& path, const std::string& good) { writeAll(path, good.substr(0, 20)); }},
        {"cut in its pixels",
         [](const std::string& path, const std::string& good) { writeAll(path, good.substr(0, good.size() - 9)); }},
        {"one pixel byte changed",
         [](const std::string& path, std::string good) {
             // The pixels are the last 7 * 5 * 4 = 140 bytes, so the fifth from the end is one of
             // them. The file keeps its length, which leaves only its content to show the damage.
             good[good.size() - 5] ^= 0x40;
             writeAll(path, good);
         }},
        {"its size field changed",
         [](const std::string& path, std::string good) {
             good[good.size() - 7 * 5 * 4 - 16] ^= 1;  // the width, first of the fields after the header
             writeAll(path, good);
         }},
        {"bytes after its end", [](const std::string& path, const std::string& good) { writeAll(path, good + "xx"); }},
        {"not a cache file", [](const std::string& path, const std::string& good) { writeAll(path, std::string(good.size(), 'z')); }},
        {"another key's entry in its place",
         [](const std::string& path, const std::string&) {
             // This entry is intact and of the same picture size; what rules it out is that it was
             // made for another key. Showing it would give picture 8 instead of 5.
             auto other = Sprite::fromGenerator("ui.swapped", [] { return picture(8); });
             other->keepAs("ui.swapped");
             other->prepare();
             fs::copy_file(ContentCache::pathOf("ui.swapped"), path, fs::copy_options::overwrite_existing);
         }},
        {"a folder in its place",
         [](const std::string& path, const std::string&) {
             // The file has to go first, because a directory cannot be created under a name that a
             // regular file holds.
             fs::remove(path);
             fs::create_directory(path);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A key for each case keeps the damage done in one from reaching the next.
        const std::string key = std::string("ui.spoiled.") + c.what;
        int runs = 0;
        keptSprite(key, 5, runs)->prepare();
        const std::string path = ContentCache::pathOf(key);
        const std::string good = readAll(path);
        ASSERT_FALSE(good.empty());
        c.spoil(path, good);

        int again = 0;
        // A fresh sprite has to go to the spoiled entry. If the cache accepted it, the pixels
        // would differ or the counter would stay at 0.
        const SpriteRef reread = keptSprite(key, 5, again);
        EXPECT_EQ(reread->pixels().rgba, picture(5).rgba) << "what shows is the picture itself";
        EXPECT_EQ(reread->pivot().x, 0.25f);
        // The std::string makes this a comparison of text, not of pointers.
        if (std::string(c.what) == "a folder in its place") continue;  // cannot be kept there: made each run
        EXPECT_EQ(again, 1) << "made again";
        // Byte for byte, so an entry must depend only on its key, version and content. Something
        // that changes between writes, such as a time stamp inside the file, would fail here.
        EXPECT_EQ(readAll(path), good) << "kept anew";
        int third = 0;
        EXPECT_EQ(keptSprite(key, 5, third)->pixels().rgba, picture(5).rgba);
        EXPECT_EQ(third, 0) << "read back from the entry kept anew";
    }
}

TEST_F(ContentCacheTest, AnotherContentVersionMakesEverythingAgainAndAnOffCacheKeepsNothing) {
    int runs = 0;
    keptSprite("ui.versioned", 1, runs)->prepare();
    // Opening again without a close switches the running cache to the new version, in the same
    // folder.
    ContentCache::open(root + "/cache", "version 2");
    // The new version's art for the same key differs: the old picture must not show.
    int again = 0;
    EXPECT_EQ(keptSprite("ui.versioned", 2, again)->pixels().rgba, picture(2).rgba);
    EXPECT_EQ(again, 1);
    // The entry rewritten under version 2 now serves that version, so the third sprite does not
    // draw.
    int third = 0;
    EXPECT_EQ(keptSprite("ui.versioned", 2, third)->pixels().rgba, picture(2).rgba);
    EXPECT_EQ(third, 0);

    ContentCache::close();
    EXPECT_FALSE(ContentCache::on());
    EXPECT_EQ(ContentCache::pathOf("ui.off"), "");
    int off = 0;
    keptSprite("ui.off", 1, off)->prepare();
    // The path can be asked for only while the cache is on, so it is opened again to check that
    // the run with the cache off left no file.
    ContentCache::open(root + "/cache", "version 2");
    EXPECT_FALSE(fs::exists(ContentCache::pathOf("ui.off")));
}

TEST_F(ContentCacheTest, ASoundIsKeptAndReadBackAndADamagedOneIsMadeAgain) {
    int runs = 0;
    const auto make = [&runs] {
        ++runs;
        Pcm pcm;
        // The values run from -9000 to 299 * 97 - 9000 = 20003, so they fit 16 bits. 300 samples
        // are 150 stereo frames, the length declared to fromGenerator.
        for (int i = 0; i < 300; ++i) pcm.samples.push_back(static_cast<std::int16_t>(i * 97 - 9000));
        return pcm;
    };
    const auto kept = [&] {
        auto clip = AudioClip::fromGenerator("synth.test", 150.0 / Pcm::kSampleRate, make);
        clip->keepAs("synth.test");
        return clip;
    };
    const std::vector<std::int16_t> expected = make().samples;
    // Building the expected samples called the generator directly, and that run must not count.
    runs = 0;
    // Each call to kept() builds a new clip: the first generates the sound and stores it, the
    // second reads it back, so the two together cost one run.
    EXPECT_EQ(kept()->pcm().samples, expected);
    EXPECT_EQ(kept()->pcm().samples, expected);
    EXPECT_EQ(runs, 1);

    std::string bytes = readAll(ContentCache::pathOf("synth.test"));
    bytes[bytes.size() - 3] ^= 0x11;
    writeAll(ContentCache::pathOf("synth.test"), bytes);
    EXPECT_EQ(kept()->pcm().samples, expected);
    EXPECT_EQ(runs, 2);
    // A picture's entry never passes for a sound, nor a sound's for a picture.
    Pcm pcm;
    Pixmap pixels;
    Vec2 pivot;
    // The order of these two loads matters. Once loadPixmap has refused the sound's entry, loadPcm
    // does not get it either, so the next clip is generated again and runs goes from 2 to 3.
    EXPECT_FALSE(ContentCache::loadPixmap("synth.test", pixels, pivot));
    EXPECT_FALSE(ContentCache::loadPcm("synth.test", pcm));
    EXPECT_EQ(kept()->pcm().samples, expected);
    EXPECT_EQ(runs, 3);
}

TEST_F(ContentCacheTest, AFolderThatCannotHoldTheCacheLeavesItOffAndAWriteLeftHalfwayIsCleared) {
    writeAll(root + "/file", "x");
    // The parent of this path is a regular file, so the folder cannot be created. The sprite below
    // must still draw, only without being kept.
    ContentCache::open(root + "/file/cache", "version 1");
    EXPECT_FALSE(ContentCache::on());
    int runs = 0;
    EXPECT_EQ(keptSprite("ui.nowhere", 6, runs)->pixels().rgba, picture(6).rgba);

    // A run stopped while writing left a temporary file: the next open clears it.
    writeAll(root + "/cache/ui.half-0123456789abcdef.bin.part7", "half");
    ContentCache::open(root + "/cache", "version 1");
    EXPECT_TRUE(ContentCache::on());
    EXPECT_FALSE(fs::exists(root + "/cache/ui.half-0123456789abcdef.bin.part7"));
}

TEST_F(ContentCacheTest, WhileAFightHoldsCopiesWhatItKeepsIsCopiedOnceAfterItOrWhenThePageHides) {
    World world;
    struct Case {
        const char* name;
        bool hideMidway;
    };
    for (const Case c : {Case{"the hold ends", false}, Case{"the page hides first", true}}) {
        SCOPED_TRACE(c.name);
        // The counter is a running total for the process, so each pass measures from its own
        // starting value.
        const long long before = DurableStorage::cacheCopiesAsked();
        ContentCache::savePixmap("ui.free", picture(1), {0.5f, 0.5f});
        EXPECT_EQ(DurableStorage::cacheCopiesAsked(), before + 1) << "no hold: copied soon";

        auto& fight = world.createObject("fight");
        fight.addComponent<CacheCopyHold>();
        world.flushAwake();
        // With nothing waiting, hiding the page must not ask for a copy; the count checked after
        // the two saves would show one.
        DurableStorage::pageHidden();  // nothing held back yet
        ContentCache::savePixmap("ui.held1", picture(2), {0.5f, 0.5f});
        ContentCache::savePixmap("ui.held2", picture(3), {0.5f, 0.5f});
        EXPECT_EQ(DurableStorage::cacheCopiesAsked(), before + 1) << "held";
        if (c.hideMidway) {
            // Hiding the page does not wait for the hold to end: the two saves go out as one copy
            // now, and clearing the world then finds nothing left to copy.
            DurableStorage::pageHidden();
            EXPECT_EQ(DurableStorage::cacheCopiesAsked(), before + 2);
        }
        // Clearing the world destroys the component, which ends the hold. If the page was not
        // hidden before, this is where the one copy for both saves is asked for.
        world.clear();  // the fight's scene goes
        EXPECT_EQ(DurableStorage::cacheCopiesAsked(), before + 2) << "one copy for both, and only one";
        ContentCache::savePixmap("ui.after", picture(4), {0.5f, 0.5f});
        EXPECT_EQ(DurableStorage::cacheCopiesAsked(), before + 3);
    }
}

TEST_F(ContentCacheTest, APictureMadeAtItsDrawnSizeShowsWhatTheRendererScaledAndIsReadBackAtThatSize) {
    // The last argument 0 keeps a video driver that the environment has already chosen.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    constexpr int kW = 96, kH = 64;
    // Every pixel differs, alpha included, so any step of the scaling or the blending that went another way
    // shows.
    const auto art = [] {
        Pixmap p(60, 40);
        for (int i = 0; i < 60 * 40; ++i) {
            p.rgba[i * 4 + 0] = static_cast<std::uint8_t>(i * 7);
            p.rgba[i * 4 + 1] = static_cast<std::uint8_t>(i * 13 + 5);
            p.rgba[i * 4 + 2] = static_cast<std::uint8_t>(i / 9);
            // Alpha runs from 120 to 255, so no pixel is fully clear and the backdrop shows
            // through most of them, which brings the blending into the comparison.
            p.rgba[i * 4 + 3] = static_cast<std::uint8_t>(120 + i % 136);
        }
        return p;
    };
    // The screen as drawn over a backdrop of its own, through the path `draw` takes.
    const auto screen = [&](const std::function<void(SdlRenderContext&)>& draw) {
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32);
        // The software renderer draws into the surface's own memory, so the result can be read
        // from its pixels afterwards.
        SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
        std::vector<std::uint8_t> shown;
        // Without a renderer the result stays empty, and the caller's assertion on the first
        // screen reports the SDL error.
        if (renderer) {
            {
                // The inner block ends the context's life before the renderer it draws with is
                // destroyed.
                SdlRenderContext ctx(renderer);
                SDL_SetRenderDrawColor(renderer, 30, 200, 90, 255);
                SDL_RenderClear(renderer);
                draw(ctx);
                // Present carries out drawing commands that are still queued; the pixels are read
                // only after it.
                SDL_RenderPresent(renderer);
            }
            SDL_DestroyRenderer(renderer);
            const auto* bytes = static_cast<const std::uint8_t*>(surface->pixels);
            // The bytes are copied out before the surface is freed. Counting by pitch takes in
            // whole rows, whatever padding they have.
            shown.assign(bytes, bytes + static_cast<std::size_t>(surface->pitch) * kH);
        }
        SDL_FreeSurface(surface);
        return shown;
    };
    struct Case {
        const char* what;
        float x, y, w, h;
        Color tint;
    };
    const Case cases[] = {
        {"smaller, inside", 10.0f, 8.0f, 41.5f, 27.7f, {}},
        {"larger, past the left and top edges", -13.2f, -5.6f, 90.4f, 61.0f, {}},
        {"smaller, past the right edge, tinted", 70.0f, 20.0f, 37.0f, 25.0f, {200, 150, 255, 180}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The fraction is dropped, so 41.5 by 27.7 is prepared as 41 by 27. This must give the
        // same whole size that drawSpriteScreen draws at, or the prepared picture would not be the
        // one used.
        const int w = static_cast<int>(c.w), h = static_cast<int>(c.h);
        const std::string key = std::string("ui.drawnAt.") + c.what;
        const SpriteRef whole = Sprite::fromPixmap("whole", std::make_shared<const Pixmap>(art()));
        // The reference picture: this sprite has nothing prepared at a size, so the renderer
        // scales the whole art itself.
        const std::vector<std::uint8_t> scaledEachFrame =
            screen([&](SdlRenderContext& ctx) { ctx.drawSpriteScreen(*whole, c.x, c.y, c.w, c.h, c.tint); });
        ASSERT_FALSE(scaledEachFrame.empty()) << SDL_GetError();

        int runs = 0;
        const auto kept = [&] {
            auto sprite = Sprite::fromGenerator("kept", [&] { ++runs; return art(); });
            sprite->keepAs(key);
            return sprite;
        };
        const SpriteRef first = kept();
        first->prepareAt(w, h);
        EXPECT_EQ(runs, 1);
        EXPECT_EQ(screen([&](SdlRenderContext& ctx) {
                      // Each call to screen() has a new renderer, so the texture is asked for
                      // inside it, before the draw that is to use it. A failed assertion here
                      // leaves only this lambda, not the test.
                      ASSERT_NE(first->textureAt(ctx.sdl(), w, h), nullptr);
                      ctx.drawSpriteScreen(*first, c.x, c.y, c.w, c.h, c.tint);
                  }),
                  scaledEachFrame);
        // Nothing was prepared at this width, so the answer is null even though no renderer is
        // passed.
        EXPECT_EQ(first->textureAt(nullptr, w + 1, h), nullptr) << "another size is drawn the usual way";

        // A later run reads the picture at that size back, without the whole one; a damaged copy is made
        // again from the whole picture (itself read back) and kept anew.
        const SpriteRef second = kept();
        second->prepareAt(w, h);
        EXPECT_EQ(runs, 1);
        EXPECT_FALSE(second->drawn()) << "the whole picture is not read";
        EXPECT_EQ(screen([&](SdlRenderContext& ctx) {
                      second->textureAt(ctx.sdl(), w, h);
                      ctx.drawSpriteScreen(*second, c.x, c.y, c.w, c.h, c.tint);
                  }),
                  scaledEachFrame);
        // A picture at a drawn size has its own entry, with the size added to the key, such as
        // "@41x27" in the first case. The whole picture stays under the plain key.
        const std::string path = ContentCache::pathOf(key + "@" + std::to_string(w) + "x" + std::to_string(h));
        const std::string intact = readAll(path);
        ASSERT_FALSE(intact.empty());
        std::string bytes = intact;
        bytes[bytes.size() / 2] ^= 0x40;
        writeAll(path, bytes);
        const SpriteRef third = kept();
        third->prepareAt(w, h);
        // The whole picture had to be loaded to scale it again, but it came from its own entry, so
        // the generator still has just the one run.
        EXPECT_TRUE(third->drawn());
        EXPECT_EQ(runs, 1);
        EXPECT_EQ(readAll(path), intact);
        EXPECT_EQ(screen([&](SdlRenderContext& ctx) {
                      third->textureAt(ctx.sdl(), w, h);
                      ctx.drawSpriteScreen(*third, c.x, c.y, c.w, c.h, c.tint);
                  }),
                  scaledEachFrame);
    }
}

TEST_F(ContentCacheTest, AFolderOverItsLimitLosesTheEntriesUsedLongestAgoAndKeepsWhatIsRead) {
    // Six 64x64 pictures (16 KB each), kept an hour apart; the third was read back since, which marks it used.
    const auto hoursAgo = [](int h) { return fs::file_time_type::clock::now() - std::chrono::hours(h); };
    // pic0 gets an age of 10 hours and pic5 one of 5. The file's write time is what the cache goes
    // by to tell how long ago an entry was used.
    for (int i = 0; i < 6; ++i) {
        ContentCache::savePixmap("pic" + std::to_string(i), picture(i, 64, 64), {});
        fs::last_write_time(ContentCache::pathOf("pic" + std::to_string(i)), hoursAgo(10 - i));
    }
    Pixmap read;
    Vec2 pivot;
    // A successful load renews the file's time, so pic2 goes from 8 hours old to the newest of the
    // six.
    ASSERT_TRUE(ContentCache::loadPixmap("pic2", read, pivot));
    writeAll(root + "/cache/notes.txt", std::string(200000, 'n'));  // not an entry: never counted nor removed
    // The keys have the same length and the pictures the same size, so one entry's size can stand
    // for all six.
    const std::uint64_t entry = fs::file_size(ContentCache::pathOf("pic0"));

    // Under the limit nothing goes.
    ContentCache::open(root + "/cache", "version 1", entry * 6);
    // The six entries add up to exactly the limit, which does not yet count as over it. The notes
    // file alone is larger than that, so counting it would have removed entries.
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(fs::exists(ContentCache::pathOf("pic" + std::to_string(i)))) << i;

    // Over it, the oldest go until three quarters of the limit is left: 4 entries' room keeps 3.
    testing::internal::CaptureStderr();
    ContentCache::open(root + "/cache", "version 1", entry * 4);
    const std::string said = testing::internal::GetCapturedStderr();
    // Six entries must shrink to three, so pic0, pic1 and pic3 go, at 10, 9 and 7 hours. By its
    // first age pic2 would have gone before pic3; the load saved it.
    const std::vector<bool> left = {false, false, true, false, true, true};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(fs::exists(ContentCache::pathOf("pic" + std::to_string(i))), left[static_cast<std::size_t>(i)]) << i;
    EXPECT_TRUE(fs::exists(root + "/cache/notes.txt"));
    EXPECT_NE(said.find("3 entries used longest ago were removed"), std::string::npos) << said;
    ASSERT_TRUE(ContentCache::loadPixmap("pic2", read, pivot));
    EXPECT_EQ(read.rgba, picture(2, 64, 64).rgba);
}
