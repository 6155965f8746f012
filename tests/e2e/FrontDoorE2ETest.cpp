// The game's front door played by the real binary from its start-up scene: the movie, the main menu, the
// campaign's way to the ladder, what the menu remembers of it between runs, and the ways back from a match.
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Store.h"

#include "tests/support/BinaryRun.h"
#include "tests/support/TraceLines.h"


namespace fs = std::filesystem;

namespace {

using binaryrun::readFile;
using tracelines::field;
using tracelines::findFrom;
using tracelines::has;

// The route through the trace: scene changes, the movie's start and end, and every store write with its type.
std::vector<std::string> route(const std::vector<std::string>& trace) {
    std::vector<std::string> out;
    for (const std::string& l : trace) {
        const std::string ev = field(l, "ev");
        if (ev == "scene")
            out.push_back("scene " + field(l, "name"));
        else if (ev == "movie")
            out.push_back("movie " + field(l, "phase") + " " + field(l, "file"));
        else if (ev == "store")
            out.push_back("store " + field(l, "key") + " " + field(l, "type") + " " + field(l, "value"));
    }
    return out;
}

// The scene names of a route, in order.
std::vector<std::string> scenesOf(const std::vector<std::string>& route) {
    std::vector<std::string> out;
    for (const std::string& step : route)
        if (step.rfind("scene ", 0) == 0) out.push_back(step.substr(6));
    return out;
}

// The first of `steps` that does not come, after the ones before it, in `route`; "" when all come in order.
std::string missingInOrder(const std::vector<std::string>& route, const std::vector<std::string>& steps) {
    std::size_t next = 0;
    for (const std::string& step : route)
        if (next < steps.size() && step == steps[next]) ++next;
    return next < steps.size() ? steps[next] : std::string();
}

std::string joined(const std::vector<std::string>& steps) {
    std::string out;
    for (const std::string& s : steps) out += s + "\n";
    return out;
}

// Runs start from the start-up scene (no --scene), as a player's do.
class FrontDoorE2ETest : public binaryrun::GameRunTest {};

TEST_F(FrontDoorE2ETest,
       AFreshInstallGoesFromTheMovieThroughTheCampaignIntroductionToTheLadderAndItsFirstFight) {
    const std::string script =
        "until-scene FirstScene 15\n"
        "frames 1\n"
        "tap onevsonebutton\n"  // no campaign won yet: one versus one stays closed
        "frames 2\n"
        "tap ArcadeBtn\n"
        "until-scene ChooseACharacter 2\n"
        "frames 1\n"
        "tap nextBtn\n"  // nothing chosen yet: nothing happens
        "tap ActivateFighter3\n"
        "frames 1\n"
        "tap nextBtn\n"
        "until-scene IntroScene 2\n"
        "frames 2\n"
        "tap IntroButton\n"
        "until-scene ArcadeScene 2\n"
        "frames 2\n"
        "tap playbtn\n"
        "until-scene GameScene 2\n"
        "frames 3\n"
        // the tutorial's four screens, then the idle player loses
        "tap-at 0.5 0.5\nwait 0.4\ntap-at 0.5 0.5\nwait 0.4\ntap-at 0.5 0.5\nwait 0.4\ntap-at 0.5 0.5\n"
        "until match 20\n"
        "until match 300\n"
        "wait 1\n"
        "tap arcademenubtn\n"
        "frames 2\n"
        "wait 5.2\n"  // the promotion panel's close button comes after 5 s
        "tap closeButton\n"
        "until-scene ArcadeScene 2\n"
        "frames 3\n"
        "quit\n";
    ASSERT_EQ(play(script, {"--seed", "5"}), 0) << err();
    const std::vector<std::string> all = trace();

    // Every scene in its order and every value stored on the way, exactly, before the scene it leads to.
    const std::vector<std::string> expected = {
        "scene Startup",
        "movie start introvideo.mp4",
        "movie end introvideo.mp4",
        "scene FirstScene",
        "store ArcadeOrNormal string Arcade",
        "store FirstCampaignScreen int 0",
        "scene ChooseACharacter",
        "store ArcadeChosen int 0",
        "store ArcadeFighterChoose int 3",
        "scene IntroScene",
        "store ArcadeChosen int 1",
        "store FirstCampaignScreen int 1",
        "scene ArcadeScene",
        // Fighter 3's ladder: its first fight is against fighter 11.
        "store FightNumber string FightOne",
        "store ArcadeOponent int 11",
        "store FirstCampaignScreen int 0",
        "scene GameScene",
    };
    const std::vector<std::string> steps = route(all);
    ASSERT_GE(steps.size(), expected.size());
    EXPECT_EQ(joined({steps.begin(), steps.begin() + static_cast<long>(expected.size())}), joined(expected));
    // The first fight, lost, and the way back to the ladder through the once-only promotion panel.
    const std::vector<std::string> back = {"store tutorial int 1", "store FightOne float 0",
                                           "store CustomAdPlayed string Yes", "scene ArcadeScene"};
    EXPECT_EQ(missingInOrder({steps.begin() + static_cast<long>(expected.size()), steps.end()}, back), "")
        << joined(steps);
    EXPECT_EQ(scenesOf(steps).back(), "ArcadeScene");

    // The movie ran its frames before the menu came.
    const long movieEnd = findFrom(all, 0, {"\"ev\":\"movie\"", "\"phase\":\"end\""});
    ASSERT_GE(movieEnd, 0);
    EXPECT_GT(std::stoi(field(all[static_cast<std::size_t>(movieEnd)], "frames")), 0);

    // The music: the menu's until the introduction, whose own carries on over the ladder (no ladder music
    // when entered from it) and ends with the match; the first arcade fight opens with the tutorial.
    const long intro = findFrom(all, 0, {"\"ev\":\"scene\"", "\"name\":\"IntroScene\""});
    const long ladder = findFrom(all, intro, {"\"ev\":\"scene\"", "\"name\":\"ArcadeScene\""});
    const long match = findFrom(all, ladder, {"\"ev\":\"scene\"", "\"name\":\"GameScene\""});
    ASSERT_GE(match, 0);
    int menuPlays = 0;
    long lastMenuMusicEnd = -1, introMusicEnd = -1;
    for (long i = 0; i < static_cast<long>(all.size()); ++i) {
        const std::string& l = all[static_cast<std::size_t>(i)];
        if (has(l, "\"ev\":\"play\",\"source\":\"BackGroundMusic\"")) ++menuPlays;
        if (has(l, "\"ev\":\"destroy\",\"object\":\"BackGroundMusic\"") && i < match) lastMenuMusicEnd = i;
        if (has(l, "\"ev\":\"destroy\",\"object\":\"IntroScene\"")) introMusicEnd = i;
        if (has(l, "\"ev\":\"play\",\"source\":\"ArcadeManager\"") && i < match)
            ADD_FAILURE() << "ladder music on entering from the introduction: " << l;
    }
    EXPECT_EQ(menuPlays, 1) << "the menu music plays on from the menu into the fighter screen";
    EXPECT_GE(findFrom(all, 0, {"\"play\"", "\"source\":\"BackGroundMusic\"", "\"clip\":\"menu\""}), 0);
    EXPECT_GT(lastMenuMusicEnd, intro);
    EXPECT_LT(lastMenuMusicEnd, ladder);
    const long introMusic = findFrom(all, 0, {"\"play\"", "\"source\":\"IntroScene\""});
    ASSERT_GE(introMusic, 0);
    EXPECT_EQ(field(all[static_cast<std::size_t>(introMusic)], "clip"), "menu");
    EXPECT_GT(introMusicEnd, match);
    // (the tutorial starts its music while the match scene loads, before the scene is traced as active)
    EXPECT_GE(
        findFrom(all, ladder, {"\"play\"", "\"source\":\"TutorialManager\"", "\"clip\":\"background\""}), 0);

    // The match is fighter 3's first ladder fight; back on the ladder, its own music starts.
    EXPECT_GE(findFrom(all, match, {"\"ev\":\"spawn\"", "\"object\":\"NiaRo(Clone)\""}), 0);
    EXPECT_GE(findFrom(all, match, {"\"ev\":\"spawn\"", "\"object\":\"QuaVel(Clone)\""}), 0);
    const long lost = findFrom(all, match, {"\"ev\":\"match\"", "\"phase\":\"end\"", "\"winner\":\"ai\""});
    ASSERT_GE(lost, 0);
    const long ladderAgain = findFrom(all, lost, {"\"ev\":\"scene\"", "\"name\":\"ArcadeScene\""});
    ASSERT_GE(ladderAgain, 0);
    EXPECT_GE(findFrom(all, ladderAgain, {"\"play\"", "\"source\":\"ArcadeManager\"", "\"clip\":\"normal\""}),
              0);

    engine::Store after(dataDir.string());
    EXPECT_EQ(after.getString("ArcadeOrNormal"), "Arcade");
    EXPECT_EQ(after.getInt("ArcadeFighterChoose"), 3);
    EXPECT_EQ(after.getInt("ArcadeChosen"), 1);
    EXPECT_EQ(after.getInt("FirstCampaignScreen"), 0);
    EXPECT_EQ(after.getString("FightNumber"), "FightOne");
    EXPECT_EQ(after.getInt("ArcadeOponent"), 11);
    EXPECT_EQ(after.getInt("tutorial"), 1);
    EXPECT_TRUE(after.hasKey("FightOne"));
    EXPECT_EQ(after.getFloat("FightOne"), 0.0f) << "a lost fight is not won";
    EXPECT_EQ(after.getString("CustomAdPlayed"), "Yes");
    for (const char* untouched : {"FighterChoose", "FighterOponent", "Background", "bestscore", "FightTwo"})
        EXPECT_FALSE(after.hasKey(untouched)) << untouched;
}

TEST_F(FrontDoorE2ETest, TheArcadeButtonGoesStraightToTheLadderOnlyWhileACampaignFighterIsConfirmed) {
    // Runs one after another on the same store, each from the start-up movie.
    const std::string menu = "until-scene FirstScene 15\nframes 1\ntap ArcadeBtn\n";
    const struct {
        const char* what;
        std::string script;
        std::vector<std::string> scenes;
        int arcadeChosen;
        bool ladderMusic;  // the ladder starts its own music only when not entered from the introduction
    } runs[] = {
        {"the game is left on the campaign introduction",
         menu + "until-scene ChooseACharacter 2\ntap ActivateFighter5\nframes 1\ntap nextBtn\n"
                "until-scene IntroScene 2\nframes 2\nquit\n",
         {"Startup", "FirstScene", "ChooseACharacter", "IntroScene"},
         0,
         false},
        {"so the fighter is chosen again; back, then on to the ladder",
         menu + "until-scene ChooseACharacter 2\ntap backBtn\n"
                "until-scene FirstScene 2\nframes 1\ntap ArcadeBtn\n"
                "until-scene ChooseACharacter 2\ntap ActivateFighter5\nframes 1\ntap nextBtn\n"
                "until-scene IntroScene 2\nframes 1\ntap IntroButton\n"
                "until-scene ArcadeScene 2\nframes 2\nquit\n",
         {"Startup", "FirstScene", "ChooseACharacter", "FirstScene", "ChooseACharacter", "IntroScene",
          "ArcadeScene"},
         1,
         false},
        {"a confirmed fighter goes to the ladder, whose reset leads to the menu",
         menu + "until-scene ArcadeScene 2\nframes 2\ntap ResetBtn\nframes 1\ntap ResetYES\n"
                "until-scene FirstScene 2\nframes 2\nquit\n",
         {"Startup", "FirstScene", "ArcadeScene", "FirstScene"},
         0,
         true},
        {"after the reset the fighter is chosen again",
         menu + "until-scene ChooseACharacter 2\nframes 2\nquit\n",
         {"Startup", "FirstScene", "ChooseACharacter"},
         0,
         false},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run.what);
        ASSERT_EQ(play(run.script), 0) << err();
        const std::vector<std::string> all = trace();
        EXPECT_EQ(joined(scenesOf(route(all))), joined(run.scenes));
        EXPECT_EQ(
            findFrom(all, 0, {"\"ev\":\"play\"", "\"source\":\"ArcadeManager\"", "\"clip\":\"normal\""}) >= 0,
            run.ladderMusic);
        engine::Store after(dataDir.string());
        EXPECT_EQ(after.getInt("ArcadeChosen"), run.arcadeChosen);
        EXPECT_EQ(after.getInt("ArcadeFighterChoose"), 5);
    }
}

TEST_F(FrontDoorE2ETest, EveryWayOutOfAMatchLeadsWhereItsButtonSays) {
    // An idle player loses: the computer's fighter wins every one of these matches.
    const std::string toArcadeFight =
        "until-scene FirstScene 15\nframes 1\ntap ArcadeBtn\n"
        "until-scene ArcadeScene 2\nframes 2\ntap playbtn\nuntil-scene GameScene 2\n";
    const std::string toNormalFight =
        "until-scene FirstScene 15\nframes 1\ntap onevsonebutton\n"
        "until-scene ChooseACharacter 2\ntap ActivateFighter6\nframes 1\ntap nextBtn\n"
        "until-scene ChooseOponent 2\ntap ActivateFighter11\nframes 1\ntap nextBtn\n"
        "until-scene ChooseBackground 2\ntap playBtn\nuntil-scene GameScene 2\n";
    const std::string lose = "until match 10\nuntil match 300\nwait 1\n";
    const auto arcade = [](engine::Store& s, bool promotionShown) {
        s.setString("ArcadeOrNormal", "Arcade");
        s.setInt("ArcadeFighterChoose", 3);
        s.setInt("ArcadeChosen", 1);
        s.setInt("tutorial", 1);
        if (promotionShown) s.setString("CustomAdPlayed", "Yes");
    };
    const struct {
        const char* what;
        std::function<void(engine::Store&)> seed;
        std::string script;
        bool lost;
        std::vector<std::string> scenes;  // after the movie's scene
        // Once the match began: route steps that must come, in this order, and keys never written.
        std::vector<std::string> steps;
        std::vector<std::string> never;
    } cases[] = {
        {"the first arcade loss: the promotion panel, closed, leads to the ladder and the same fight",
         [&](engine::Store& s) { arcade(s, false); },
         toArcadeFight + lose +
             "tap arcademenubtn\nframes 2\nwait 5.2\ntap closeButton\nuntil-scene ArcadeScene 2\n"
             "frames 2\ntap playbtn\nuntil-scene GameScene 2\nframes 2\nquit\n",
         true,
         {"FirstScene", "ArcadeScene", "GameScene", "ArcadeScene", "GameScene"},
         {"store FightOne float 0", "store CustomAdPlayed string Yes", "scene ArcadeScene",
          "store FightNumber string FightOne"},
         {}},
        {"an arcade loss after the promotion: the menu button leads to the ladder",
         [&](engine::Store& s) { arcade(s, true); },
         toArcadeFight + lose + "tap arcademenubtn\nuntil-scene ArcadeScene 2\nframes 2\nquit\n",
         true,
         {"FirstScene", "ArcadeScene", "GameScene", "ArcadeScene"},
         {"store FightOne float 0"},
         {"CustomAdPlayed"}},
        {"an arcade loss: retry replays the same ladder fight",
         [&](engine::Store& s) { arcade(s, true); },
         toArcadeFight + lose + "tap restartCampaignBattle\nuntil-scene GameScene 2\nframes 2\nquit\n",
         true,
         {"FirstScene", "ArcadeScene", "GameScene", "GameScene"},
         {"store FightOne float 0"},
         {"FightNumber"}},
        {"leaving an arcade fight: nothing stored, the menu, whose Arcade button returns to the ladder",
         [&](engine::Store& s) { arcade(s, true); },
         toArcadeFight + "until match 10\nwait 1\ntap pauseplaybtn\nframes 1\ntap backButton\nframes 1\n"
                         "tap PauseEndYes\nuntil-scene FirstScene 2\nframes 1\ntap ArcadeBtn\n"
                         "until-scene ArcadeScene 2\nframes 2\nquit\n",
         false,
         {"FirstScene", "ArcadeScene", "GameScene", "FirstScene", "ArcadeScene"},
         {"scene FirstScene", "store ArcadeOrNormal string Arcade"},
         {"FightOne"}},
        {"a Normal loss: the end panel's menu button leads to the menu",
         [](engine::Store& s) { s.setFloat("bestscore", 200.0f); },
         toNormalFight + lose + "tap MenuBtn\nuntil-scene FirstScene 2\nframes 2\nquit\n",
         true,
         {"FirstScene", "ChooseACharacter", "ChooseOponent", "ChooseBackground", "GameScene", "FirstScene"},
         {"scene FirstScene"},
         {"FightOne", "FightNumber"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::error_code ec;
        fs::remove_all(dataDir, ec);
        {
            engine::Store seed(dataDir.string());
            seed.setString("SoundOFFON", "OFF");  // the end panel shows at once, without closing lines
            c.seed(seed);
        }
        const int code = play(c.script, {"--seed", "5"});
        EXPECT_EQ(code, 0) << err();
        if (code != 0) continue;
        const std::vector<std::string> all = trace();
        std::vector<std::string> scenes = scenesOf(route(all));
        ASSERT_FALSE(scenes.empty());
        EXPECT_EQ(scenes.front(), "Startup");
        scenes.erase(scenes.begin());
        EXPECT_EQ(joined(scenes), joined(c.scenes));

        // The computer won (unless the match was left), and from there the route goes as the case says.
        const long end = findFrom(all, 0, {"\"ev\":\"match\"", "\"phase\":\"end\""});
        EXPECT_EQ(end >= 0, c.lost);
        if (end >= 0) {
            EXPECT_TRUE(has(all[static_cast<std::size_t>(end)], "\"winner\":\"ai\""));
        }
        const long start = findFrom(all, 0, {"\"ev\":\"match\"", "\"phase\":\"start\""});
        ASSERT_GE(start, 0);
        const std::vector<std::string> afterStart = route({all.begin() + start, all.end()});
        EXPECT_EQ(missingInOrder(afterStart, c.steps), "") << joined(afterStart);
        for (const std::string& key : c.never)
            for (const std::string& step : afterStart)
                EXPECT_NE(step.rfind("store " + key + " ", 0), 0u) << step;
    }
}

}  // namespace
