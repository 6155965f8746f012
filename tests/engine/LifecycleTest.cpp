// Object lifecycle, handles, delayed operations and scene loads of the engine core.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Handle.h"
#include "engine/Render.h"
#include "engine/World.h"

using namespace engine;

namespace {

// Shared by the hooks of all the recorders, so the order of its entries is the order in which the
// engine called them. SetUp empties it, and many tests empty it again after a load so that the
// awakes of the load do not show up in the expected frame.
std::vector<std::string> g_log;

// Logs each hook under its label and can run a callback from start or update. The entry is written
// before the callback runs, so whatever the callback causes appears after it in the log.
struct Recorder : Component {
    std::string label;
    int value = 0;
    std::function<void(Recorder&)> onStart;
    std::function<void(Recorder&)> onUpdate;
    void awake() override { g_log.push_back(label + ".awake:" + std::to_string(value)); }
    void start() override {
        g_log.push_back(label + ".start");
        if (onStart) onStart(*this);
    }
    void update() override {
        g_log.push_back(label + ".update");
        if (onUpdate) onUpdate(*this);
    }
    void onDestroy() override { g_log.push_back(label + ".destroy"); }
};

struct Counter : Component {
    int hits = 0;
    Counter() {
        // Registered in the constructor, so the operation can be invoked by name as soon as
        // addComponent returns. The lambda holds this, so it may run only while the component
        // lives.
        registerOperation("bump", [this] { ++hits; });
    }
};

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_log.clear();
        engine = std::make_unique<Engine>(EngineConfig{.headless = true});
    }
    void frame() { engine->runFrame(1.0f / 60.0f); }
    World& world() { return engine->world(); }
    std::unique_ptr<Engine> engine;
};

// The label and value are filled in after addComponent has returned, so an awake can log them only
// if it is held back until then, as it is inside a scene builder.
Recorder& addRecorder(World& w, const std::string& label, int value = 0) {
    auto& r = w.createObject(label).addComponent<Recorder>();
    r.label = label;
    r.value = value;
    return r;
}

}  // namespace

TEST_F(LifecycleTest, LoadAwakesInCreationOrderAfterTheBuilderSetFields) {
    engine->registerScene("A", [](World& w) {
        addRecorder(w, "first", 1);
        addRecorder(w, "second", 2);
        g_log.push_back("builder done");
    });
    engine->loadSceneNow("A");
    // "builder done" comes first because no awake runs until the whole builder has returned. That
    // is why the awakes already see the values 1 and 2.
    EXPECT_EQ(g_log, (std::vector<std::string>{"builder done", "first.awake:1", "second.awake:2"}));
    g_log.clear();
    frame();
    // All starts come before the first update; the two objects do not each start and update in
    // turn.
    EXPECT_EQ(g_log, (std::vector<std::string>{"first.start", "second.start", "first.update", "second.update"}));
}

TEST_F(LifecycleTest, ObjectCreatedDuringStartStartsInTheSameFrameBeforeUpdates) {
    engine->registerScene("A", [](World& w) {
        auto& maker = addRecorder(w, "maker");
        maker.onStart = [&w](Recorder&) {
            // The scope spans addRecorder, so the awake comes when the new recorder is complete:
            // the log reads made.awake:0, with the label already set.
            World::BuildScope scope(w);
            addRecorder(w, "made");
        };
    });
    engine->loadSceneNow("A");
    g_log.clear();
    frame();
    EXPECT_EQ(g_log, (std::vector<std::string>{"maker.start", "made.awake:0", "made.start", "maker.update",
                                               "made.update"}));
}

TEST_F(LifecycleTest, ComponentAddedDuringUpdateAwakesAndStartsBeforeItsFirstUpdate) {
    struct AddsOnce : Component {
        bool added = false;
        void update() override {
            if (added) return;
            // Set before the component is added, so that host gets one "late" recorder and not
            // another in each frame.
            added = true;
            gameObject().addComponent<Recorder>().label = "late";
        }
    };
    engine->registerScene("A", [](World& w) {
        addRecorder(w, "host");
        // AddsOnce sits after host's own Recorder, so in the first frame host.update is logged
        // before "late" is added.
        w.find("host")->addComponent<AddsOnce>();
    });
    engine->loadSceneNow("A");
    g_log.clear();
    frame();  // "late" is added during this update pass and waits
    EXPECT_EQ(g_log, (std::vector<std::string>{"host.start", "host.update"}));
    g_log.clear();
    frame();
    // The waiting component gets its awake and start ahead of all updates of the next frame, even
    // that of host's older Recorder. Its own update then follows in component order.
    EXPECT_EQ(g_log, (std::vector<std::string>{"late.awake:0", "late.start", "host.update", "late.update"}));
}

TEST_F(LifecycleTest, InactiveObjectStartsWhenFirstActivated) {
    Recorder* hidden = nullptr;
    engine->registerScene("A", [&](World& w) {
        hidden = &addRecorder(w, "hidden");
        hidden->gameObject().setActive(false);
    });
    engine->loadSceneNow("A");
    g_log.clear();
    frame();
    EXPECT_TRUE(g_log.empty());
    hidden->gameObject().setActive(true);
    frame();
    // No awake appears between the load and this check: activating the object brings only its
    // delayed start, followed by an update in the same frame.
    EXPECT_EQ(g_log, (std::vector<std::string>{"hidden.start", "hidden.update"}));
}

TEST_F(LifecycleTest, AWaitingStartComesAtTheFirstPassOfStartsAfterSomethingLetsItStart) {
    // "early" is made first and cannot start; "opener", made second, or the test between frames lets it.
    using Log = std::vector<std::string>;
    using Act = std::function<void(Recorder& early, Recorder& opener)>;
    // The three acts run at different times: hold while the scene is built, arm once after the
    // load, and between after the first frame. The two logs then show in which frame early's start
    // came.
    struct Case {
        const char* name;
        Act hold;     // in the builder
        Act arm;      // before the first frame
        Act between;  // between the two frames
        Log firstFrame;
        Log secondFrame;
    };
    const Act none = [](Recorder&, Recorder&) {};
    const Act hide = [](Recorder& e, Recorder&) { e.gameObject().setActive(false); };
    // Early is missing altogether, since a component that has not started gets no updates either.
    const Log waits = {"opener.start", "opener.update"};
    // Opener started a frame before and only updates now. Early updates ahead of it because it was
    // created first, although it started later.
    const Log startsNow = {"early.start", "early.update", "opener.update"};
    // What counts is whether a pass of starts is still to come. Shown by opener.start, early
    // starts in that same pass and updates in frame one, ahead of opener. Shown by opener.update,
    // it finds the starts already over, so its start and first update come in frame two.
    const Case cases[] = {
        {"disabled, enabled between frames", [](Recorder& e, Recorder&) { e.setEnabled(false); }, none,
         [](Recorder& e, Recorder&) { e.setEnabled(true); }, waits, startsNow},
        {"under a hidden parent, moved to the top",
         [](Recorder& e, Recorder&) {
             GameObject& parent = e.gameObject().world().createObject("parent");
             // Only the parent is hidden. Early's own active flag is left alone, so moving it out
             // from under the parent is enough to let it start.
             parent.setActive(false);
             e.gameObject().setParent(&parent);
         },
         none, [](Recorder& e, Recorder&) { e.gameObject().setParent(nullptr); }, waits, startsNow},
        {"hidden, shown by a later object's start", hide,
         [](Recorder& e, Recorder& o) { o.onStart = [&e](Recorder&) { e.gameObject().setActive(true); }; }, none,
         {"opener.start", "early.start", "early.update", "opener.update"}, {"early.update", "opener.update"}},
        {"hidden, shown by an update", hide,
         [](Recorder& e, Recorder& o) { o.onUpdate = [&e](Recorder&) { e.gameObject().setActive(true); }; }, none,
         waits, startsNow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto e = std::make_unique<Engine>(EngineConfig{.headless = true});
        Recorder* early = nullptr;
        Recorder* opener = nullptr;
        e->registerScene("A", [&](World& w) {
            early = &addRecorder(w, "early");
            opener = &addRecorder(w, "opener");
            c.hold(*early, *opener);
        });
        e->loadSceneNow("A");
        // This only stores callbacks on opener, which fire in the first frame. It must come after
        // the load, because loadSceneNow runs the builder that sets both pointers.
        c.arm(*early, *opener);
        g_log.clear();
        e->runFrame(1.0f / 60.0f);
        EXPECT_EQ(g_log, c.firstFrame);
        // Dropped so that the second frame shows the effect of what was done before it and not of
        // another call from opener.
        opener->onUpdate = nullptr;
        c.between(*early, *opener);
        g_log.clear();
        e->runFrame(1.0f / 60.0f);
        EXPECT_EQ(g_log, c.secondFrame);
    }
}

TEST_F(LifecycleTest, UpdatesGoInCreationOrderWhateverOrderTheComponentsStartedIn) {
    // "first" starts a frame late (hidden), "third" adds a component to "first" during its update: from then
    // on every frame updates the objects by age and each object's components in the order they were added.
    engine->registerScene("A", [](World& w) {
        Recorder& first = addRecorder(w, "first");
        first.gameObject().setActive(false);
        addRecorder(w, "second").onUpdate = [&first](Recorder&) { first.gameObject().setActive(true); };
        addRecorder(w, "third").onUpdate = [&first](Recorder& self) {
            // The counter makes this happen only in third's first update. The new recorder
            // therefore joins "first" while that object has not yet started.
            if (self.value++ == 0) first.gameObject().addComponent<Recorder>().label = "first+";
        };
    });
    engine->loadSceneNow("A");
    frame();
    frame();
    // Two frames are needed to set this up: second and third start in frame one, first and first+
    // in frame two. The third frame then shows the settled order, which follows age and not the
    // order of starting.
    g_log.clear();
    frame();
    EXPECT_EQ(g_log, (std::vector<std::string>{"first.update", "first+.update", "second.update", "third.update"}));
}

TEST_F(LifecycleTest, EachHookGoesToEveryComponentThatOverridesItWhateverItsNeighboursDo) {
    struct Steps : Component {
        int steps = 0;
        void fixedUpdate() override { ++steps; }
    };
    struct Frames : Component {
        int frames = 0;
        void update() override { ++frames; }
    };
    std::vector<Steps*> steps;
    std::vector<Frames*> frames;
    engine->registerScene("A", [&](World& w) {
        // Mixed on one object and across objects, with components that do neither between them.
        GameObject& shared = w.createObject("shared");
        // Each round adds one Frames to the shared object and then one on an object of its own, so
        // even indexes in frames belong to "shared" and odd ones to the separate objects.
        for (int i = 0; i < 3; ++i) {
            shared.addComponent<Component>();
            steps.push_back(&shared.addComponent<Steps>());
            frames.push_back(&shared.addComponent<Frames>());
            w.createObject("idle").addComponent<Component>();
            frames.push_back(&w.createObject("own").addComponent<Frames>());
        }
    });
    engine->loadSceneNow("A");
    // Index 1 is the first Frames on an object of its own. Disabled before the first frame, it
    // misses 60 updates and gets only the last one.
    frames[1]->setEnabled(false);
    for (int i = 0; i < 60; ++i) frame();  // one second: 50 physics steps
    frames[1]->setEnabled(true);
    frame();
    // The 61st frame adds no physics step: 61/60 s is about 1.017 s, and a 51st step of 0.02 s
    // would be due only at 1.02 s.
    for (const Steps* s : steps) EXPECT_EQ(s->steps, 50);
    for (size_t i = 0; i < frames.size(); ++i) EXPECT_EQ(frames[i]->frames, i == 1 ? 1 : 61) << i;
}

TEST_F(LifecycleTest, AnObjectHiddenDisabledOrEndedByAnEarlierHookIsSkippedForTheRestOfThePass) {
    struct Case {
        const char* name;
        std::function<void(Engine&, Recorder& victim)> act;  // by "actor", whose update comes first
        std::vector<std::string> frame;
    };
    // Hiding the object skips both of its recorders, while disabling one leaves victim2 running. A
    // destroyed object still gets its updates, and its destroy hooks run at the end of the frame.
    // Replacing the scene ends all three recorders inside actor.update; the new scene's object
    // awakes at once but gets no start or update in that frame.
    const Case cases[] = {
        {"hidden", [](Engine&, Recorder& v) { v.gameObject().setActive(false); }, {"actor.update"}},
        {"one component disabled", [](Engine&, Recorder& v) { v.setEnabled(false); },
         {"actor.update", "victim2.update"}},
        {"destroyed (at the end of the frame)", [](Engine& e, Recorder& v) { e.world().destroy(v.gameObject()); },
         {"actor.update", "victim.update", "victim2.update", "victim.destroy", "victim2.destroy"}},
        {"scene replaced at once", [](Engine& e, Recorder&) { e.loadSceneNow("B"); },
         {"actor.update", "actor.destroy", "victim.destroy", "victim2.destroy", "next.awake:0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto e = std::make_unique<Engine>(EngineConfig{.headless = true});
        e->registerScene("A", [&](World& w) {
            Recorder& actor = addRecorder(w, "actor");
            Recorder& victim = addRecorder(w, "victim");
            victim.gameObject().addComponent<Recorder>().label = "victim2";
            actor.onUpdate = [&c, &e, &victim](Recorder& self) {
                // The value is 0 in the first frame and 1 in the second, so the act runs once, in
                // the frame that is logged, when the victims have already started.
                if (self.value++ == 1) c.act(*e, victim);
            };
        });
        e->registerScene("B", [](World& w) { addRecorder(w, "next"); });
        e->loadSceneNow("A");
        e->runFrame(1.0f / 60.0f);  // the starts
        g_log.clear();
        e->runFrame(1.0f / 60.0f);
        EXPECT_EQ(g_log, c.frame);
    }
}

TEST_F(LifecycleTest, FindAllFollowsTheTreeAsObjectsAndComponentsComeGoAndMove) {
    auto labels = [](World& w) {
        std::vector<std::string> out;
        for (const Recorder* r : w.findAll<Recorder>()) out.push_back(r->label);
        return out;
    };
    using Labels = std::vector<std::string>;
    // A World on its own, with no engine to run frames, so the test has to end the frame by hand
    // for a destruction to take effect.
    World w;
    Recorder& a = addRecorder(w, "a");
    Recorder& b = addRecorder(w, "b");
    EXPECT_EQ(labels(w), (Labels{"a", "b"}));
    b.gameObject().addComponent<Recorder>().label = "b2";
    EXPECT_EQ(labels(w), (Labels{"a", "b", "b2"}));
    a.gameObject().setParent(&b.gameObject());
    // A is now a child of b, so it comes after both of b's own components although it was created
    // before them.
    EXPECT_EQ(labels(w), (Labels{"b", "b2", "a"})) << "depth first from the roots";
    w.createObject("c", &b.gameObject()).addComponent<Recorder>().label = "c";
    EXPECT_EQ(labels(w), (Labels{"b", "b2", "a", "c"}));
    w.destroy(a.gameObject());
    // Destroy only marks the object, so "a" is dropped from the search by this call and not by the
    // one before.
    w.endOfFrame(0.0, false);
    EXPECT_EQ(labels(w), (Labels{"b", "b2", "c"}));
    int visits = 0;
    w.forEachComponent<Recorder>([&](Recorder& r) {
        ++visits;
        // The object is made while the first of the three recorders is visited. The walk does not
        // reach it, but the next findAll does, and lists it last as the newest root.
        if (r.label == "b") w.createObject("late").addComponent<Recorder>().label = "late";
    });
    EXPECT_EQ(visits, 3) << "a walk covers what was there when it began";
    EXPECT_EQ(labels(w), (Labels{"b", "b2", "c", "late"}));
}

TEST_F(LifecycleTest, DestructionTakesEffectAtTheEndOfTheFrameAndHandlesReadEmpty) {
    Recorder* victim = nullptr;
    engine->registerScene("A", [&](World& w) {
        victim = &addRecorder(w, "victim");
        w.createObject("child", &victim->gameObject());
    });
    engine->loadSceneNow("A");
    frame();
    // The three are taken before the destruction and cover the object itself, a child that goes
    // with it, and a component on it. Each must read empty afterwards.
    Handle handle(victim->gameObject());
    Handle childHandle(victim->gameObject().child(0));
    Ref<Recorder> ref(victim);
    world().destroy(victim->gameObject());
    EXPECT_TRUE(handle) << "still alive until the frame ends";
    EXPECT_TRUE(handle->destroyPending());
    g_log.clear();
    // The marked object still updates in this frame and ends with it. After that the raw victim
    // pointer must not be used; only the handles and a lookup by name may be asked.
    frame();
    EXPECT_EQ(g_log, (std::vector<std::string>{"victim.update", "victim.destroy"}));
    EXPECT_FALSE(handle);
    EXPECT_FALSE(childHandle);
    EXPECT_FALSE(ref);
    EXPECT_EQ(world().find("victim"), nullptr);
}

TEST_F(LifecycleTest, DelayedDestructionWaitsForItsTime) {
    engine->registerScene("A", [](World& w) { w.createObject("effect"); });
    engine->loadSceneNow("A");
    Handle effect(world().find("effect"));
    world().destroy(*effect, 0.5f);
    int frames = 0;
    // The limit of 100 makes the test fail on the count instead of looping forever if the object
    // is never destroyed.
    while (effect && frames < 100) {
        frame();
        ++frames;
    }
    EXPECT_EQ(frames, 30);  // 0.5 s of 1/60 s frames
}

TEST_F(LifecycleTest, DelayedOperationsRunByNameAfterTheirDelay) {
    Counter* counter = nullptr;
    engine->registerScene("A", [&](World& w) { counter = &w.createObject("c").addComponent<Counter>(); });
    engine->loadSceneNow("A");
    frame();
    counter->invoke("bump", 0.3f);
    // Asked for after the 0.3 s call but due first: the order follows the delays and not the order
    // of the invokes. A zero delay has run by the end of the next frame.
    counter->invoke("bump", 0.0f);
    counter->invoke("no such operation", 0.1f);  // logged, never crashes
    frame();
    EXPECT_EQ(counter->hits, 1);
    // With the frame before, this makes 17 frames, or about 0.283 s, which is still short of 0.3
    // s. The 18th frame, run next, brings the second hit.
    for (int i = 0; i < 16; ++i) frame();
    EXPECT_EQ(counter->hits, 1) << "0.3 s is 18 frames";
    frame();
    EXPECT_EQ(counter->hits, 2);
    counter->invoke("bump", 0.1f);
    world().destroy(counter->gameObject());
    // The object ends with the first of these frames, while the operation would be due about six
    // frames in. Its lambda holds a pointer to the ended component, so running it would touch a
    // dead object, and the test does not read counter again either.
    for (int i = 0; i < 10; ++i) frame();  // the ended object's operation never runs
}

TEST_F(LifecycleTest, SceneLoadReplacesObjectsAndKeepsSurvivors) {
    // An object made while the old scene ends is the old scene's: only marked objects survive.
    struct LeavesDebris : Component {
        void onDestroy() override {
            static const TemplateRef debris = makeTemplate("Debris", [](GameObject&) {});
            // This runs while the old scene is being taken down, so the new object appears after
            // the unload has begun and still has to be gone when the next scene is up.
            gameObject().world().instantiate(*debris, {});
        }
    };
    engine->registerScene("A", [](World& w) {
        // The mark is set on the object, so the load keeps "music" with its component and state.
        // It is neither destroyed nor awoken a second time, as the log below shows.
        addRecorder(w, "music").gameObject().setSurvivesSceneLoad(true);
        addRecorder(w, "menu");
        w.createObject("crate").addComponent<LeavesDebris>();
    });
    engine->registerScene("B", [](World& w) { addRecorder(w, "fight"); });
    engine->loadSceneNow("A");
    frame();
    Handle music(world().find("music"));
    engine->loadScene("B");
    EXPECT_EQ(engine->activeScene(), "A") << "the load happens at the end of the frame";
    g_log.clear();
    frame();
    EXPECT_EQ(engine->activeScene(), "B");
    EXPECT_TRUE(music);
    EXPECT_EQ(world().find("menu"), nullptr);
    EXPECT_NE(world().find("fight"), nullptr);
    // The search includes inactive objects, so debris that was merely hidden would be found too.
    // The name is the template's with "(Clone)" added.
    EXPECT_EQ(world().findIncludingInactive("Debris(Clone)"), nullptr);
    // The old scene gets its full update before it is unloaded, and the new one awakes in the same
    // frame but does not update yet. The crate has no Recorder and so leaves no entry.
    EXPECT_EQ(g_log, (std::vector<std::string>{"music.update", "menu.update", "menu.destroy", "fight.awake:0"}));
    engine->loadScene("Nowhere");  // unknown: logged, nothing changes
    frame();
    EXPECT_EQ(engine->activeScene(), "B");
}

TEST_F(LifecycleTest, SceneLoadsAskedForInOneFrameGiveOneLoadAndOneAskedForDuringTheUnloadWaits) {
    struct AsksOnDestroy : Component {
        // Runs while scene A is unloaded for B, so this request arrives when a load is already
        // under way.
        void onDestroy() override { SceneLoader::LoadScene("C"); }
    };
    engine->registerScene("A", [](World& w) { w.createObject("a").addComponent<AsksOnDestroy>(); });
    engine->registerScene("B", [](World& w) { addRecorder(w, "b"); });
    engine->registerScene("C", [](World& w) { addRecorder(w, "c"); });
    engine->loadSceneNow("A");
    frame();
    engine->loadScene("C");
    engine->loadScene("B");  // the last request of the frame wins
    g_log.clear();
    frame();
    EXPECT_EQ(engine->activeScene(), "B") << "the load asked for during the frame is the one made";
    // No c.awake appears: the first request for C was replaced by B, and the one made during the
    // unload is kept for the following frame instead of taking over the load in progress.
    EXPECT_EQ(g_log, (std::vector<std::string>{"b.awake:0"}));
    frame();
    EXPECT_EQ(engine->activeScene(), "C") << "the old scene's own request comes a frame later";
}

TEST_F(LifecycleTest, AHeldSceneLoadWaitsWithTheOldSceneRunningAndALaterRequestReplacesIt) {
    engine->registerScene("A", [](World& w) { addRecorder(w, "a"); });
    engine->registerScene("B", [](World& w) { addRecorder(w, "b"); });
    engine->registerScene("C", [](World& w) { addRecorder(w, "c"); });
    bool filesIn = false;
    std::vector<std::string> asked;
    // The hook gets the name of the pending scene, and returning true keeps the load waiting. It
    // reads filesIn by reference, so setting that variable later releases the load at the next
    // frame's question.
    engine->holdSceneLoad = [&](const std::string& scene) {
        asked.push_back(scene);
        return !filesIn;
    };
    engine->loadSceneNow("A");  // a load made at once is not asked about
    frame();
    EXPECT_TRUE(asked.empty()) << "no load was pending";
    engine->loadScene("B");
    g_log.clear();
    frame();
    frame();
    EXPECT_EQ(engine->activeScene(), "A");
    EXPECT_EQ(g_log, (std::vector<std::string>{"a.update", "a.update"})) << "the old scene goes on while held";
    engine->loadScene("C");  // the newest request is the one held from now on
    frame();
    filesIn = true;
    g_log.clear();
    frame();
    EXPECT_EQ(engine->activeScene(), "C");
    EXPECT_EQ(g_log, (std::vector<std::string>{"a.update", "a.destroy", "c.awake:0"}));
    // One question per frame with a pending load: two frames holding B, one holding C after it
    // replaced B, and the one in which C is let through.
    EXPECT_EQ(asked, (std::vector<std::string>{"B", "B", "C", "C"}));
    frame();
    EXPECT_EQ(asked.size(), 4u) << "asked only while a load is pending";
}

TEST_F(LifecycleTest, InAWindowTheFrameThatAsksForALoadIsShownWithItsNoticeBeforeTheLoadRuns) {
    // A screen asks for the next scene and puts its loading notice up in the same frame: the notice must
    // reach the screen before the next scene is built and its content made, however long that takes.
    struct Notice : Drawable {
        void draw(RenderContext&) override { g_log.push_back("notice.drawn"); }
    };
    struct Asker : Component {
        GameObject* notice = nullptr;
        void update() override {
            // Once the notice is showing, the scene has already been asked for, so the request is
            // made only once.
            if (notice->activeSelf()) return;
            notice->setActive(true);
            SceneLoader::LoadScene("Next");
        }
    };
    for (const bool window : {true, false}) {
        SCOPED_TRACE(window ? "a window" : "headless");
        g_log.clear();
        // The old engine is ended first because assigning straight away would construct the new
        // one while the old was still alive.
        engine.reset();
        engine = std::make_unique<Engine>(EngineConfig{.headless = !window, .width = 160, .height = 90});
        ASSERT_TRUE(engine->init());
        engine->registerScene("Screen", [](World& w) {
            GameObject& notice = w.createObject("notice");
            notice.addComponent<Notice>();
            // Hidden from the start, so "notice.drawn" can appear only after Asker has shown the
            // notice in its update.
            notice.setActive(false);
            w.createObject("asker").addComponent<Asker>().notice = &notice;
        });
        engine->registerScene("Next", [](World& w) {
            g_log.push_back("next.built");
            w.createObject("next");
        });
        engine->loadSceneNow("Screen");
        // One frame does it all: Asker's update shows the notice and asks for the load, a window
        // then draws the frame, and the load runs at its end. Without a window the drawing drops
        // out, but the load comes in the same frame.
        frame();
        EXPECT_EQ(engine->activeScene(), "Next");
        const std::vector<std::string> shown = window ? std::vector<std::string>{"notice.drawn", "next.built"}
                                                      : std::vector<std::string>{"next.built"};
        EXPECT_EQ(g_log, shown) << "headless frames are never shown";
    }
}

TEST_F(LifecycleTest, OddFrameTimesKeepTheGameClockFiniteAndCapped) {
    struct Case {
        float dt;
        double expected;
    };
    // NaN and negative times count as no time at all, while infinity and huge values are cut to
    // 0.33 s. An ordinary 0.1 s passes unchanged.
    const Case cases[] = {
        {std::numeric_limits<float>::quiet_NaN(), 0.0},
        {-1.0f, 0.0},
        {std::numeric_limits<float>::infinity(), 0.33},
        {1e30f, 0.33},
        {0.1f, 0.1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dt);
        auto e = std::make_unique<Engine>(EngineConfig{.headless = true});
        Counter* counter = nullptr;
        e->registerScene("A", [&](World& w) { counter = &w.createObject("c").addComponent<Counter>(); });
        e->loadSceneNow("A");
        e->runFrame(c.dt);
        EXPECT_NEAR(e->time(), c.expected, 1e-6);
        // Invoked after the odd frame, so its due time is reckoned from the clock that frame left
        // behind. With a clock of NaN or infinity, 0.05 s more would never be told apart from now.
        // Four frames give about 0.067 s, enough to pass the delay.
        counter->invoke("bump", 0.05f);
        for (int i = 0; i < 4; ++i) e->runFrame(1.0f / 60.0f);
        EXPECT_EQ(counter->hits, 1) << "delayed operations still come due";
    }
}

TEST_F(LifecycleTest, HooksMayGrowTheirObjectWhileTheEngineWalksIt) {
    // Each hook adds enough components and children to move the object's vectors under the engine's walk.
    struct Grower : Component {
        std::string label;
        void grow(const std::string& hook) {
            g_log.push_back(label + "." + hook);
            // The added components are plain ones without Grower's hooks, so growing does not set
            // off more growth.
            for (int i = 0; i < 40; ++i) gameObject().addComponent<Component>();
            for (int i = 0; i < 40; ++i) gameObject().world().createObject("sprout", &gameObject());
        }
        void onEnableChanged() override {
            // The hook also covers changes to hidden, such as the setActive(false) at the end of
            // the builder. Only a change to shown grows the object and is logged.
            if (gameObject().activeInHierarchy()) grow("shown");
        }
        void onDestroy() override { grow("destroy"); }
    };
    struct Case {
        std::function<void(Engine&, GameObject&)> act;
        std::vector<std::string> told;  // every hook that was there, once, and none of the new ones
    };
    // Showing goes from the object's own components down to the child, while destruction takes the
    // child first and then the components in the order they were added.
    const Case cases[] = {
        {[](Engine&, GameObject& tree) { tree.setActive(true); },
         {"a.shown", "b.shown", "c.shown", "branch.shown"}},
        {[](Engine& e, GameObject& tree) {
             e.world().destroy(tree);
             // The destruction waits for the end of a frame, so one has to run before the log is
             // checked. The tree is hidden at that point, and its destroy hooks run all the same.
             e.runFrame(1.0f / 60.0f);
         },
         {"branch.destroy", "a.destroy", "b.destroy", "c.destroy"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.told.front());
        auto e = std::make_unique<Engine>(EngineConfig{.headless = true});
        e->registerScene("A", [](World& w) {
            GameObject& tree = w.createObject("tree");
            for (const char* label : {"a", "b", "c"}) tree.addComponent<Grower>().label = label;
            w.createObject("branch", &tree).addComponent<Grower>().label = "branch";
            // Hidden last, when the tree is complete, so that the first case has a real change to
            // make when it shows it.
            tree.setActive(false);
        });
        e->loadSceneNow("A");
        g_log.clear();
        // The builder left the tree hidden, so the lookup must be the one that includes inactive
        // objects.
        c.act(*e, *e->world().findIncludingInactive("tree"));
        EXPECT_EQ(g_log, c.told);
    }
}

TEST_F(LifecycleTest, TemplatesBuildNamedClonesThatAwakeAtOnce) {
    // Runs for each instantiate on the new clone's root, adding the component and the child.
    // Nothing is built when the template itself is made.
    auto tmpl = makeTemplate("Spark", [](GameObject& root) {
        auto& r = root.addComponent<Recorder>();
        r.label = "spark";
        root.world().createObject("glow", &root);
    });
    engine->registerScene("A", [](World&) {});
    engine->loadSceneNow("A");
    frame();
    g_log.clear();
    GameObject& a = world().instantiate(*tmpl, {1, 2, 0}, {0, 0, 90});
    // The awake has already run when instantiate returns, without waiting for a frame, yet it came
    // after the builder had set the label to "spark".
    EXPECT_EQ(g_log, (std::vector<std::string>{"spark.awake:0"}));
    EXPECT_EQ(a.name(), "Spark(Clone)");
    EXPECT_FLOAT_EQ(a.worldPosition().x, 1);
    EXPECT_FLOAT_EQ(a.localRotation().z, 90);
    ASSERT_NE(a.findChild("glow"), nullptr);
    GameObject& b = world().instantiate(*tmpl, {}, {});
    EXPECT_NE(&a, &b);
}

TEST(TransformTest, MirroredParentPlacesChildrenOnTheOtherSide) {
    World w;
    GameObject& parent = w.createObject("fighter");
    GameObject& fist = w.createObject("fist", &parent);
    fist.setLocalPosition({-1.5f, 2.0f, 0});
    parent.setLocalPosition({3, 0, 0});
    EXPECT_FLOAT_EQ(fist.worldPosition().x, 1.5f);
    parent.setLocalScale({-1, 1, 1});
    // Mirroring turns the offset around before the parent's position is added: 3 + (-1)(-1.5) =
    // 4.5. The y scale is 1, so the height stays at 2.
    EXPECT_FLOAT_EQ(fist.worldPosition().x, 4.5f);
    EXPECT_FLOAT_EQ(fist.worldPosition().y, 2.0f);
    fist.setWorldPosition({5, 1, 0});
    // Setting a world position has to undo the parent's position and mirroring to get the local
    // one: (5 - 3) / -1 = -2.
    EXPECT_FLOAT_EQ(fist.localPosition().x, -2.0f);
    // Taken after the last change to the fist itself, so a different version afterwards can come
    // only from moving the parent.
    const unsigned before = fist.transformVersion();
    parent.setLocalPosition({4, 0, 0});
    EXPECT_NE(fist.transformVersion(), before) << "a parent's move is a move of the child";
}
