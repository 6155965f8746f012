// The animation state machine, advanced by hand: parameters, transitions, clip time, blending and events.
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Animator.h"
#include "engine/Trace.h"
#include "engine/World.h"

using namespace engine;

namespace {

// One sixtieth has no exact float value, so a sum of 30 frames may land a hair off 0.5. Tests that
// count frames up to an event or a clip's end rely on the animator treating frame 30 as having
// reached 0.5 s.
constexpr float kFrame = 1.0f / 60.0f;

// Records the trace written while it lives.
class TraceCapture {
public:
    TraceCapture() {
        // The process id keeps test processes running at the same time apart, and the counter
        // keeps captures within one process apart, so no two write to the same file.
        static int counter = 0;
        m_path = std::filesystem::temp_directory_path() /
                 ("zanfray-anim-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".jsonl");
        Trace::open(m_path.string());
    }
    ~TraceCapture() {
        // The trace is closed before its file is removed, since some platforms refuse to delete an
        // open file. Trace is one shared output, so a second capture must not live beside this
        // one.
        Trace::close();
        std::filesystem::remove(m_path);
    }
    /// Lines written so far that contain every one of `parts` (events are flushed as they are written).
    std::vector<std::string> lines(std::initializer_list<std::string> parts) const {
        // The file is read again from the start on each call, so a test can ask several times
        // while the trace is still growing. The parts may stand in any order within a line, and an
        // empty list matches each line.
        std::vector<std::string> out;
        std::ifstream in(m_path);
        for (std::string line; std::getline(in, line);) {
            bool all = true;
            for (const auto& p : parts) all = all && line.find(p) != std::string::npos;
            if (all) out.push_back(line);
        }
        return out;
    }

private:
    std::filesystem::path m_path;
};

// Operations called by animation events; each call is logged as "name" or "name(argument)".
struct EventSink : Component {
    std::vector<std::string> calls;
    // Optional hook, run with the operation's name after the call is logged. It lets a test change
    // the world in the middle of an animator's advance.
    std::function<void(const std::string&)> onCall;
    EventSink() {
        for (const char* op : {"a", "b", "c", "start", "mid", "kill", "hide", "PlayAudio"}) {
            const std::string name = op;
            // The name is captured by value because the loop variable is gone when the operation
            // runs. The sink is captured by address, so it has to stay where it is for as long as
            // its operations can be called.
            registerOperation(name, [this, name](const std::string& arg) {
                calls.push_back(arg.empty() ? name : name + "(" + arg + ")");
                // Calling an empty std::function throws, hence the test. The hook comes last
                // because it may destroy this sink, and nothing after it may touch the members.
                if (onCall) onCall(name);
            });
        }
    }
};

// With a single key there is nothing to move towards, so the channel holds v at whatever time it
// is read.
AnimCurve constant(const std::string& channel, float v) { return AnimCurve{channel, {{0.0f, v}}}; }

// The clip comes back as a shared pointer, so a controller can be handed to several animators
// without copying it. Events and curves default to none, which suits tests that look at states and
// time alone.
std::shared_ptr<AnimClip> makeClip(const std::string& name, float length, bool loop,
                                   std::vector<AnimCurve> curves = {}, std::vector<AnimEvent> events = {}) {
    auto c = std::make_shared<AnimClip>();
    c->name = name;
    c->length = length;
    c->loop = loop;
    c->curves = std::move(curves);
    c->events = std::move(events);
    return c;
}

// The 0.0f fills the place where Greater and Less keep their threshold; these two kinds of
// condition have no number to compare with.
AnimCondition trig(const std::string& p) { return {p, CondOp::Trigger, 0.0f}; }
AnimCondition isTrue(const std::string& p) { return {p, CondOp::IsTrue, 0.0f}; }

// By default a transition may fire at once and switches without a blend. With atClipEnd it also
// waits for the clip's end. "*" as the source stands for any state. allowSelf is not a parameter
// here, so a test that wants a state to re-enter itself sets it on the result.
AnimTransition tr(const std::string& from, const std::string& to, std::vector<AnimCondition> conds,
                  bool atClipEnd = false, float blend = 0.0f) {
    AnimTransition t;
    t.from = from;
    t.to = to;
    t.conditions = std::move(conds);
    t.atClipEnd = atClipEnd;
    t.blendSeconds = blend;
    return t;
}

class AnimatorTest : public ::testing::Test {
protected:
    /// An object "Hero" with an EventSink and an Animator on `controller`, awoken.
    Animator& make(std::shared_ptr<AnimatorController> controller) {
        // The controller is assigned before flushAwake(), because waking is when the animator
        // takes its entry state and default parameters: tests read currentState() straight after
        // make(). The world owns the object, so the returned reference and sink last as long as
        // the world keeps it. A second call would point sink at the newer object.
        GameObject& o = world.createObject("Hero");
        sink = &o.addComponent<EventSink>();
        Animator& a = o.addComponent<Animator>();
        a.controller = std::move(controller);
        world.flushAwake();
        return a;
    }
    static void frames(Animator& a, int n) {
        // This takes n separate steps rather than one long one, since transitions are looked at on
        // each advance and a single big step could not show in which frame something happens.
        for (int i = 0; i < n; ++i) a.advance(kFrame);
    }

    World world;
    // Null until make() has run, and owned by the world.
    EventSink* sink = nullptr;
};

// Idle (loop) / Attack (0.5 s one-shot) / Hurt (one-shot), with the parameters a fighter uses.
std::shared_ptr<AnimatorController> fighterLike() {
    // The transitions are left empty, so each test adds just those it is about. Block starts as
    // true, which matters to tests with an isTrue("Block") condition: they must set it to false
    // first if the transition is to wait. At 60 frames a second Attack lasts 30 frames and Hurt
    // 24, and Idle is the one that loops.
    auto c = std::make_shared<AnimatorController>();
    c->params = {{"Walk", ParamKind::Float, 0.0f, false},
                 {"Block", ParamKind::Bool, 0.0f, true},
                 {"FistAttack", ParamKind::Trigger},
                 {"Hit", ParamKind::Trigger}};
    c->states = {{"Idle", makeClip("idle", 1.0f, true)},
                 {"Attack", makeClip("attack", 0.5f, false)},
                 {"Hurt", makeClip("hurt", 0.4f, false)}};
    c->entryState = "Idle";
    return c;
}

}  // namespace

TEST_F(AnimatorTest, ParametersStartAtTheirDefaultsAndUndeclaredNamesAreStoredWithOneLogLine) {
    // The capture is opened before the animator exists, so lines logged while it wakes are
    // recorded too.
    TraceCapture trace;
    Animator& a = make(fighterLike());
    EXPECT_EQ(a.currentState(), "Idle");
    EXPECT_FLOAT_EQ(a.getFloat("Walk"), 0.0f);
    EXPECT_TRUE(a.getBool("Block"));
    EXPECT_FALSE(a.isTriggerSet("Hit"));
    EXPECT_TRUE(a.hasParameter("FistAttack"));
    EXPECT_FALSE(a.hasParameter("Jump"));

    a.setFloat("Jump", 2.5f);
    // The second write must replace the stored value but not log again; otherwise a script that
    // sets an unknown name each frame would flood the trace.
    a.setFloat("Jump", 3.5f);
    EXPECT_FLOAT_EQ(a.getFloat("Jump"), 3.5f);
    EXPECT_TRUE(a.hasParameter("Jump"));
    EXPECT_EQ(trace.lines({"\"ev\":\"log\"", "Jump"}).size(), 1u);
}

TEST_F(AnimatorTest, SetTriggerIsTracedWithObjectAndName) {
    TraceCapture trace;
    Animator& a = make(fighterLike());
    a.setTrigger("Hit");
    EXPECT_EQ(trace.lines({"\"ev\":\"trigger\"", "\"object\":\"Hero\"", "\"name\":\"Hit\""}).size(), 1u);
}

TEST_F(AnimatorTest, FloatAndBoolConditionsMustAllHold) {
    struct Case {
        const char* what;
        std::vector<AnimCondition> conditions;
        float walk;
        bool block;
        bool moves;
    };
    // The "strict" rows set Walk to the same float as the threshold, so neither Greater nor Less
    // may hold. An empty list counts as fulfilled, so that transition fires on the first advance.
    const std::vector<Case> cases = {
        {"greater holds", {{"Walk", CondOp::Greater, 0.1f}}, 0.2f, false, true},
        {"greater is strict", {{"Walk", CondOp::Greater, 0.1f}}, 0.1f, false, false},
        {"less holds", {{"Walk", CondOp::Less, 0.1f}}, 0.05f, false, true},
        {"less is strict", {{"Walk", CondOp::Less, 0.1f}}, 0.1f, false, false},
        {"is true", {isTrue("Block")}, 0.0f, true, true},
        {"is true fails", {isTrue("Block")}, 0.0f, false, false},
        {"is false", {{"Block", CondOp::IsFalse, 0.0f}}, 0.0f, false, true},
        {"both hold", {{"Walk", CondOp::Greater, 0.1f}, isTrue("Block")}, 0.5f, true, true},
        {"one of two fails", {{"Walk", CondOp::Greater, 0.1f}, isTrue("Block")}, 0.5f, false, false},
        {"no conditions", {}, 0.0f, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row gets its own controller, world and animator, so a state reached in one row
        // can't leak into the next.
        auto ctl = fighterLike();
        ctl->transitions = {tr("Idle", "Attack", c.conditions)};
        World w;
        Animator& a = w.createObject("Hero").addComponent<Animator>();
        a.controller = ctl;
        w.flushAwake();
        a.setFloat("Walk", c.walk);
        // Block is set even where a row doesn't use it, because its default of true would
        // otherwise decide the "is true fails" and "is false" rows.
        a.setBool("Block", c.block);
        a.advance(kFrame);
        EXPECT_EQ(a.currentState(), c.moves ? "Attack" : "Idle");
    }
}

TEST_F(AnimatorTest, TriggerStaysSetUntilATransitionConsumesIt) {
    auto ctl = fighterLike();
    // Two gates in a row: Block holds back the way out of Idle, and Walk, set to 5, holds back the
    // second step even though "Hit" is set.
    ctl->transitions = {tr("Idle", "Attack", {isTrue("Block")}),
                        tr("Attack", "Hurt", {trig("Hit"), {"Walk", CondOp::Less, 1.0f}})};
    Animator& a = make(ctl);
    a.setBool("Block", false);
    a.setFloat("Walk", 5.0f);

    // No transition of Idle uses "Hit": it waits.
    a.setTrigger("Hit");
    frames(a, 10);
    EXPECT_EQ(a.currentState(), "Idle");
    EXPECT_TRUE(a.isTriggerSet("Hit"));

    // In Attack the transition needs "Hit" and Walk < 1: not taken, so not consumed either.
    a.setBool("Block", true);
    a.advance(kFrame);
    EXPECT_EQ(a.currentState(), "Attack");
    frames(a, 3);
    EXPECT_EQ(a.currentState(), "Attack");
    EXPECT_TRUE(a.isTriggerSet("Hit"));

    // This completes the second transition's conditions. "Hit" was set 14 advances earlier, one
    // state ago, and still counts on the fifteenth.
    a.setFloat("Walk", 0.0f);
    a.advance(kFrame);
    EXPECT_EQ(a.currentState(), "Hurt");
    EXPECT_FALSE(a.isTriggerSet("Hit"));

    a.setTrigger("Hit");
    // A trigger can also be withdrawn without any transition having used it.
    a.resetTrigger("Hit");
    EXPECT_FALSE(a.isTriggerSet("Hit"));
}

TEST_F(AnimatorTest, AnyStateTransitionsComeFirstAndReEnterOnlyWhenAllowed) {
    auto ctl = fighterLike();
    // Listed after Idle's own transition on the same trigger, the any-state one still wins.
    ctl->transitions = {tr("Idle", "Attack", {trig("Hit")}), tr("*", "Hurt", {trig("Hit")}),
                        tr("Idle", "Attack", {trig("FistAttack")})};
    Animator& a = make(ctl);

    // Two transitions out of Idle now wait for the same trigger. Taking one of them uses it up.
    a.setTrigger("Hit");
    a.advance(kFrame);
    EXPECT_EQ(a.currentState(), "Hurt");
    EXPECT_FALSE(a.isTriggerSet("Hit"));

    // Already in Hurt: the any-state transition does not restart it and leaves the trigger set.
    frames(a, 5);
    a.setTrigger("Hit");
    a.advance(kFrame);
    EXPECT_EQ(a.currentState(), "Hurt");
    // Seven frames without a break: the advance that entered Hurt, the five after it, and the one
    // with the trigger set. A restart would have put the time back to a single frame.
    EXPECT_NEAR(a.stateTime(), 7 * kFrame, 1e-5);
    EXPECT_TRUE(a.isTriggerSet("Hit"));

    // From any other state it applies.
    auto ctl2 = fighterLike();
    // A second animator is needed because the first is stuck in Hurt, which has no way out in that
    // controller.
    ctl2->transitions = {tr("*", "Hurt", {trig("Hit")}), tr("Idle", "Attack", {trig("FistAttack")})};
    World w;
    Animator& b = w.createObject("Other").addComponent<Animator>();
    b.controller = ctl2;
    w.flushAwake();
    b.setTrigger("FistAttack");
    b.advance(kFrame);
    ASSERT_EQ(b.currentState(), "Attack");
    b.setTrigger("Hit");
    b.advance(kFrame);
    EXPECT_EQ(b.currentState(), "Hurt");
}

TEST_F(AnimatorTest, AnyStateWithAllowSelfRestartsItsTarget) {
    auto ctl = fighterLike();
    AnimTransition hit = tr("*", "Hurt", {trig("Hit")});
    // tr() does not set this, and without it a transition to the current state is passed over.
    hit.allowSelf = true;
    ctl->transitions = {hit};
    Animator& a = make(ctl);
    a.setTrigger("Hit");
    frames(a, 10);
    ASSERT_EQ(a.currentState(), "Hurt");
    a.setTrigger("Hit");
    a.advance(kFrame);
    EXPECT_EQ(a.currentState(), "Hurt");
    // The advance that restarts the state also plays its first frame, so the time is one frame and
    // not zero. Without the restart it would be 11 frames.
    EXPECT_NEAR(a.stateTime(), kFrame, 1e-6);
    EXPECT_FALSE(a.isTriggerSet("Hit"));
}

TEST_F(AnimatorTest, AtClipEndFiresWhenAOneShotClipHasPlayedToItsEnd) {
    auto ctl = fighterLike();
    ctl->transitions = {tr("Idle", "Attack", {trig("FistAttack")}), tr("Attack", "Idle", {}, true),
                        tr("Hurt", "Idle", {isTrue("Block")}, true)};
    Animator& a = make(ctl);
    a.setTrigger("FistAttack");
    a.advance(kFrame);  // enters Attack and plays its first frame
    frames(a, 29);      // 30 frames = 0.5 s: at the end, the pose held
    EXPECT_EQ(a.currentState(), "Attack");
    // The frame that reaches the end does not yet leave: the last pose is shown for that frame,
    // and the transition is taken on the next advance.
    EXPECT_NEAR(a.stateTime(), 0.5f, 1e-6);
    a.advance(kFrame);
    EXPECT_EQ(a.currentState(), "Idle");

    // A condition that becomes true only after the end still lets the clip out; the time stays at the end.
    auto ctl2 = fighterLike();
    ctl2->entryState = "Hurt";
    ctl2->transitions = {tr("Hurt", "Idle", {isTrue("Block")}, true)};
    World w;
    Animator& b = w.createObject("Other").addComponent<Animator>();
    b.controller = ctl2;
    w.flushAwake();
    b.setBool("Block", false);
    // 60 frames are a full second, well past the clip's 0.4 s. The time must stop at the end
    // instead of running on, so the transition is still due when its condition turns true.
    for (int i = 0; i < 60; ++i) b.advance(kFrame);
    EXPECT_EQ(b.currentState(), "Hurt");
    EXPECT_NEAR(b.stateTime(), 0.4f, 1e-6);
    b.setBool("Block", true);
    b.advance(kFrame);
    EXPECT_EQ(b.currentState(), "Idle");
}

TEST_F(AnimatorTest, AtClipEndOnALoopingClipFiresAtTheEndOfAPass) {
    auto ctl = fighterLike();
    // Entry 0 is Idle. Its one-second clip is swapped for one of 0.25 s, which is 15 frames a
    // pass, and the state keeps its name.
    ctl->states[0].clip = makeClip("walk", 0.25f, true);
    ctl->transitions = {tr("Idle", "Hurt", {isTrue("Block")}, true)};
    Animator& a = make(ctl);
    // Block is true by default and would let the state go at the end of the first pass.
    a.setBool("Block", false);
    frames(a, 20);  // passes ended at 0.25, 0.5 while the condition was false
    EXPECT_EQ(a.currentState(), "Idle");
    a.setBool("Block", true);  // at 0.333 s: waits for the pass ending at 0.5
    frames(a, 9);
    EXPECT_EQ(a.currentState(), "Idle");
    a.advance(kFrame);  // frame 30 reached 0.5
    EXPECT_EQ(a.currentState(), "Idle");
    // As with a one-shot clip, the transition is taken on the advance after the one that reached
    // the end. The ends at 0.25 and 0.5 differ in that the first passed with the condition false,
    // and it is not remembered.
    a.advance(kFrame);
    EXPECT_EQ(a.currentState(), "Hurt");
}

TEST(AnimCurveTest, EasesShapeTheWayToTheNextKey) {
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    // The curve runs from 0 to 10 over one second. At 0.25, EaseIn squares the time: 0.0625 gives
    // 0.625. EaseOut mirrors it: 1 - 0.75 * 0.75 = 0.4375 gives 4.375. EaseInOut follows 3t^2 -
    // 2t^3: 0.1875 - 0.03125 = 0.15625 gives 1.5625. Step keeps the first value right up to the
    // next key. Times outside the keys take the nearest key's value.
    const std::vector<Case> cases = {
        {Ease::Linear, 0.25f, 2.5f},       {Ease::Step, 0.25f, 0.0f},     {Ease::Step, 0.999f, 0.0f},
        {Ease::Step, 1.0f, 10.0f},         {Ease::EaseIn, 0.25f, 0.625f}, {Ease::EaseOut, 0.25f, 4.375f},
        {Ease::EaseInOut, 0.25f, 1.5625f}, {Ease::EaseInOut, 0.5f, 5.0f}, {Ease::Linear, -1.0f, 0.0f},
        {Ease::Linear, 1.5f, 10.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "ease " << static_cast<int>(c.ease) << " t " << c.t);
        // The ease belongs to the key a segment starts from, so it is set on the first key, and
        // the last key's ease has no segment to shape.
        AnimCurve curve{"x", {{0.0f, 0.0f, c.ease}, {1.0f, 10.0f}}};
        EXPECT_NEAR(curve.evaluate(c.t), c.expected, 1e-5);
    }
    // A curve without keys reads as 0 rather than failing.
    EXPECT_FLOAT_EQ((AnimCurve{"x", {}}).evaluate(0.3f), 0.0f);
    // Three keys: the second segment uses the middle key's ease.
    AnimCurve three{"x", {{0.0f, 0.0f}, {1.0f, 10.0f, Ease::Step}, {2.0f, 20.0f}}};
    EXPECT_FLOAT_EQ(three.evaluate(0.5f), 5.0f);
    // Step on the middle key holds 10 until the third key. The first key's linear ease would have
    // given 15 here.
    EXPECT_FLOAT_EQ(three.evaluate(1.5f), 10.0f);
}

TEST_F(AnimatorTest, ChannelsFollowTheClipAndBlendFromTheFrozenPreviousPose) {
    auto ctl = std::make_shared<AnimatorController>();
    ctl->params = {{"Go", ParamKind::Trigger}, {"Again", ParamKind::Trigger}};
    ctl->states = {
        {"A", makeClip("a", 1.0f, true, {AnimCurve{"arm", {{0.0f, 0.0f}, {1.0f, 1.0f}}}})},
        {"B", makeClip("b", 1.0f, true, {constant("arm", 10.0f), constant("leg", 4.0f)})},
        {"C", makeClip("c", 1.0f, true, {constant("arm", 20.0f)})},
    };
    ctl->entryState = "A";
    // Both blends last 0.1 s, so the steps of 0.05 and 0.025 below land on a half and a quarter of
    // the way.
    ctl->transitions = {tr("A", "B", {trig("Go")}, false, 0.1f), tr("B", "C", {trig("Again")}, false, 0.1f)};
    Animator& a = make(ctl);

    a.advance(0.5f);
    EXPECT_NEAR(a.channel("arm"), 0.5f, 1e-5);
    // No curve of A drives "leg", so the caller's fallback comes back.
    EXPECT_FLOAT_EQ(a.channel("leg", -1.0f), -1.0f);

    a.setTrigger("Go");
    a.advance(0.05f);
    EXPECT_EQ(a.currentState(), "B");
    EXPECT_TRUE(a.inTransition());
    EXPECT_NEAR(a.channel("arm"), 0.5f + (10.0f - 0.5f) * 0.5f, 1e-4);  // from the frozen 0.5, halfway
    EXPECT_NEAR(a.channel("leg"), 4.0f, 1e-5);                          // only B drives it: at once

    // Interrupted mid-blend: the new blend starts from the blended pose of that moment.
    const float snapshot = a.channel("arm");
    a.setTrigger("Again");
    a.advance(0.025f);
    EXPECT_EQ(a.currentState(), "C");
    EXPECT_NEAR(a.channel("arm"), snapshot + (20.0f - snapshot) * 0.25f, 1e-4);
    EXPECT_NEAR(a.channel("leg"), 4.0f, 1e-5);  // held until the blend ends

    // Together with the 0.025 s before, this is past the 0.1 s blend. The old pose is let go, so
    // "leg", which C does not drive, falls back again and the pose keeps just "arm".
    a.advance(0.1f);
    EXPECT_FALSE(a.inTransition());
    EXPECT_NEAR(a.channel("arm"), 20.0f, 1e-5);
    EXPECT_FLOAT_EQ(a.channel("leg", -1.0f), -1.0f);
    EXPECT_EQ(a.pose().size(), 1u);
}

TEST_F(AnimatorTest, EventsFireOncePerPassInOrderWhateverTheStepSize) {
    // The events sit at the awkward spots: at time 0, in the middle, and exactly at the one-shot
    // clip's end.
    const std::vector<AnimEvent> oneShotEvents = {{0.0f, "a", ""}, {0.5f, "b", ""}, {1.0f, "c", "end"}};
    const std::vector<AnimEvent> loopEvents = {{0.0f, "start", ""}, {0.25f, "mid", ""}};
    struct Case {
        const char* what;
        bool loop;
        float length;
        std::vector<float> steps;  // each repeated as listed
        std::vector<std::string> expected;
    };
    const std::vector<float> sixtyPerSecond2s(120, kFrame);
    const std::vector<float> sixtyPerSecond1s(60, kFrame);
    // The loop is 0.5 s long, so one second ends two passes and just reaches the third, which is
    // why a fifth event, "start", is expected. The uneven steps reach 0.3 (start, mid), 0.6
    // (start), 0.9 (mid) and 1.0 (start). A one-shot clip fires nothing more once its end is
    // passed, and a zero step still fires what lies at time 0.
    const std::vector<Case> cases = {
        {"one-shot, frame by frame, past its end", false, 1.0f, sixtyPerSecond2s, {"a", "b", "c(end)"}},
        {"one-shot, one big step over all", false, 1.0f, {5.0f}, {"a", "b", "c(end)"}},
        {"one-shot, big steps", false, 1.0f, {0.9f, 0.2f, 1.0f}, {"a", "b", "c(end)"}},
        {"one-shot, zero step fires the start only", false, 1.0f, {0.0f}, {"a"}},
        {"loop, frame by frame", true, 0.5f, sixtyPerSecond1s, {"start", "mid", "start", "mid", "start"}},
        {"loop, one big step", true, 0.5f, {1.0f}, {"start", "mid", "start", "mid", "start"}},
        {"loop, uneven steps",
         true,
         0.5f,
         {0.3f, 0.3f, 0.3f, 0.1f},
         {"start", "mid", "start", "mid", "start"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto ctl = std::make_shared<AnimatorController>();
        ctl->states = {{"S", makeClip("s", c.length, c.loop, {}, c.loop ? loopEvents : oneShotEvents)}};
        ctl->entryState = "S";
        // A fresh world for each row, since the sink's log and the animator's time must start
        // empty.
        World w;
        GameObject& o = w.createObject("Hero");
        auto& s = o.addComponent<EventSink>();
        Animator& a = o.addComponent<Animator>();
        a.controller = ctl;
        w.flushAwake();
        for (float dt : c.steps) a.advance(dt);
        EXPECT_EQ(s.calls, c.expected);
    }
}

TEST_F(AnimatorTest, EventsFireInTheFrameThatReachesThemAndAgainOnReEntering) {
    auto ctl = std::make_shared<AnimatorController>();
    ctl->params = {{"Again", ParamKind::Trigger}};
    ctl->states = {{"S", makeClip("s", 1.0f, false, {}, {{0.0f, "a", ""}, {0.5f, "PlayAudio", "punch0"}})},
                   {"T", makeClip("t", 1.0f, false, {}, {{0.0f, "c", ""}})}};
    ctl->entryState = "S";
    // allowSelf makes "Again" restart S from within S, which is how the test gets its events a
    // second time.
    AnimTransition again = tr("*", "S", {trig("Again")}, false, 0.2f);
    again.allowSelf = true;
    ctl->transitions = {again, tr("S", "T", {}, true, 0.2f)};
    Animator& a = make(ctl);

    a.advance(kFrame);
    EXPECT_EQ(sink->calls, (std::vector<std::string>{"a"}));
    frames(a, 28);  // 29 frames: just short of 0.5 s
    EXPECT_EQ(sink->calls.size(), 1u);
    a.advance(kFrame);  // frame 30 reaches 0.5 s
    EXPECT_EQ(sink->calls, (std::vector<std::string>{"a", "PlayAudio(punch0)"}));

    a.setTrigger("Again");
    a.advance(kFrame);
    // Re-entering S puts the clip back to its start, so the event at time 0 fires again.
    EXPECT_EQ(sink->calls.back(), "a");
    EXPECT_EQ(sink->calls.size(), 3u);

    // Leaving for T while blending: only the destination's events fire.
    sink->calls.clear();
    // S has played one frame since its restart. 59 more reach its end at 1 s, the next enters T,
    // and the last leaves T two frames into a blend of 12.
    frames(a, 61);
    EXPECT_EQ(a.currentState(), "T");
    EXPECT_TRUE(a.inTransition());
    EXPECT_EQ(sink->calls, (std::vector<std::string>{"PlayAudio(punch0)", "c"}));

    // The state machine goes on running: these 60 frames re-enter S and pass both of its events,
    // but none of them is called.
    a.fireEvents = false;
    a.setTrigger("Again");
    frames(a, 60);
    EXPECT_EQ(sink->calls.size(), 2u);
}

TEST_F(AnimatorTest, AHandlerThatEndsHidesOrReconfiguresItsObjectStopsTheRemainingEvents) {
    auto ctl = std::make_shared<AnimatorController>();
    ctl->params = {{"Hit", ParamKind::Trigger}};
    // One advance of 0.5 s passes all three events, so whatever "kill" does happens while "a" and
    // "b" are still due in that same advance.
    ctl->states = {
        {"S", makeClip("s", 1.0f, false, {}, {{0.1f, "kill", ""}, {0.2f, "a", ""}, {0.3f, "b", ""}})},
        {"Hurt", makeClip("hurt", 1.0f, false)}};
    ctl->entryState = "S";
    ctl->transitions = {tr("*", "Hurt", {trig("Hit")})};

    struct Case {
        const char* what;
        // Run from inside the event call, while the animator is in the middle of its advance.
        std::function<void(World&, GameObject&, Animator&)> onKill;
        std::vector<std::string> expected;
        bool alive;              // the object lives on after the end of the frame
        const char* stateAfter;  // its state after one more advance, when it lives
    };
    // Destroying, clearing, hiding and disabling take effect on the events at once, even where the
    // object itself still exists. A destroy delayed by 5 s leaves the object running, so its
    // events go on. A trigger set by a handler does not cut the running advance short: it is used
    // by the next one, which enters Hurt.
    const std::vector<Case> cases = {
        {"destroyed", [](World& w, GameObject& o, Animator&) { w.destroy(o); }, {"kill"}, false, ""},
        {"world torn down at once", [](World& w, GameObject&, Animator&) { w.clear(); }, {"kill"}, false, ""},
        {"hidden", [](World&, GameObject& o, Animator&) { o.setActive(false); }, {"kill"}, true, "S"},
        {"animator disabled",
         [](World&, GameObject&, Animator& a) { a.setEnabled(false); },
         {"kill"},
         true,
         "S"},
        {"destroyed later",
         [](World& w, GameObject& o, Animator&) { w.destroy(o, 5.0f); },
         {"kill", "a", "b"},
         true,
         "S"},
        {"parameter set",
         [](World&, GameObject&, Animator& a) { a.setTrigger("Hit"); },
         {"kill", "a", "b"},
         true,
         "Hurt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World w;
        GameObject& o = w.createObject("Hero");
        auto& s = o.addComponent<EventSink>();
        Animator& a = o.addComponent<Animator>();
        a.controller = ctl;
        w.flushAwake();
        // The log is kept out here rather than read from the sink, because the sink may be gone by
        // the time it is compared.
        std::vector<std::string> calls;
        s.onCall = [&](const std::string& op) {
            calls.push_back(op);
            if (op == "kill") c.onKill(w, o, a);
        };
        // Some rows end the object, after which the reference o must not be used. The handle turns
        // false then and can be asked at any time.
        const Handle self(o);
        advanceAnimators(w, 0.5f);
        EXPECT_EQ(calls, c.expected);
        // An object destroyed by its handler is removed here at the latest, so the handle is
        // checked after this call and not before it.
        w.endOfFrame(0.0, false);
        EXPECT_EQ(static_cast<bool>(self), c.alive);
        advanceAnimators(w, 0.5f);  // nothing left to trip over
        if (self) {
            // The hidden and the disabled rows stay in S because the second advance passes them
            // over.
            EXPECT_EQ(self->getComponent<Animator>()->currentState(), c.stateAfter);
        }
    }
}

TEST_F(AnimatorTest, OnlyAnimatorsOfActiveObjectsThatAreEnabledAdvance) {
    auto ctl = fighterLike();
    GameObject& parent = world.createObject("Parent");
    Animator& shown = world.createObject("Shown").addComponent<Animator>();
    // This object is active itself but sits under a parent that gets hidden, so the check must
    // look up the hierarchy and not just at the object's own flag.
    Animator& underHidden = world.createObject("UnderHidden", &parent).addComponent<Animator>();
    Animator& disabled = world.createObject("Disabled").addComponent<Animator>();
    // The three share one controller, while time, state and triggers are kept by each animator for
    // itself.
    for (Animator* a : {&shown, &underHidden, &disabled}) a->controller = ctl;
    world.flushAwake();
    parent.setActive(false);
    disabled.setEnabled(false);

    for (int i = 0; i < 6; ++i) advanceAnimators(world, kFrame);
    EXPECT_NEAR(shown.stateTime(), 6 * kFrame, 1e-5);
    EXPECT_FLOAT_EQ(underHidden.stateTime(), 0.0f);
    EXPECT_FLOAT_EQ(disabled.stateTime(), 0.0f);

    // Showing it again resumes where it was: state and parameters are kept.
    underHidden.setTrigger("Hit");
    parent.setActive(true);
    advanceAnimators(world, kFrame);
    // One frame and not seven: the time spent hidden is not made up for.
    EXPECT_NEAR(underHidden.stateTime(), kFrame, 1e-6);
    // The trigger was set while the object was hidden and must survive that. fighterLike() has no
    // transitions here, so nothing uses it up.
    EXPECT_TRUE(underHidden.isTriggerSet("Hit"));
}

TEST_F(AnimatorTest, BadControllersLogAndNeverCrash) {
    TraceCapture trace;
    auto ctl = fighterLike();
    ctl->entryState = "Nowhere";
    // With no conditions this transition is due on each advance, and its target does not exist.
    // The state must stay as it is, and the three frames below must log the missing name once and
    // not three times.
    ctl->transitions = {tr("Idle", "Missing", {})};
    Animator& a = make(ctl);
    EXPECT_EQ(a.currentState(), "Idle");  // the first state stands in
    frames(a, 3);
    EXPECT_EQ(a.currentState(), "Idle");
    EXPECT_EQ(trace.lines({"\"ev\":\"log\"", "Nowhere"}).size(), 1u);
    EXPECT_EQ(trace.lines({"\"ev\":\"log\"", "Missing"}).size(), 1u);

    World w;
    // An animator that never gets a controller has no states: advancing does nothing, its state
    // name is empty, and channels give the caller's fallback.
    Animator& none = w.createObject("Bare").addComponent<Animator>();
    w.flushAwake();
    none.advance(kFrame);
    none.setTrigger("Hit");
    EXPECT_EQ(none.currentState(), "");
    EXPECT_FLOAT_EQ(none.channel("arm", 7.0f), 7.0f);
}
