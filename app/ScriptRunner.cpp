/*
 * Plays a parsed script by driving the engine's pointers and key input between frames.
 * beforeFrame() hands commands in order to execute(), whose answer decides whether the next
 * command runs before the same frame, the current one is tried again a frame later, or the run
 * ends. A waiting command is thus executed repeatedly and measures itself against the time and
 * frame count noted when it began. Fingers of press and drag stay in m_held until released, while
 * a tap's finger is kept apart and raised by the following beforeFrame() call. noteEvent() reaches
 * a waiting until through m_awaitedEvent and m_eventSeen.
 */
#include "app/ScriptRunner.h"

#include <cmath>
#include <sstream>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/UI.h"
#include "engine/World.h"

namespace {
// A script's own text as a message quotes it: in single quotes, a long one cut.
std::string quoted(const std::string& text) {
    std::string out = "'";
    out += engine::logValue(text);
    out += '\'';
    return out;
}

// Half a 1/60 s frame: float game time never lands exactly on a wait's end.
constexpr double kTimeSlack = 1.0 / 120.0;

// Stream formatting drops trailing zeros, so 30.0 reads "30" in a message, where std::to_string
// would give "30.000000".
std::string seconds(double s) {
    std::ostringstream out;
    out << s;
    return out.str();
}
}  // namespace

ScriptRunner::ScriptRunner(engine::Engine& engine, std::vector<ScriptCommand> commands)
    : m_engine(engine), m_commands(std::move(commands)) {}

engine::GameObject* ScriptRunner::findVisible(engine::Engine& engine, const std::string& name) {
    engine::GameObject* found = nullptr;
    engine.world().forEachObject([&](engine::GameObject& o) {
        // The callback cannot end the walk, so testing found first turns the remaining visits into
        // no-ops and the first match wins.
        if (found || o.name() != name || o.destroyPending() || !o.activeInHierarchy()) return;
        const auto* rect = o.getComponent<engine::UIRect>();
        if (!rect || !rect->canvas()) return;
        const auto r = rect->screenRect();
        if (r.w <= 0.0f || r.h <= 0.0f) return;
        found = &o;
    });
    return found;
}

bool ScriptRunner::centreOf(const std::string& name, engine::Vec2& centre, engine::Vec2& halfSize) {
    engine::GameObject* o = findVisible(m_engine, name);
    if (!o) return false;
    // The component needs no null check: findVisible() returns only objects that have a UIRect.
    // Both outputs stay untouched when the result is false.
    const auto r = o->getComponent<engine::UIRect>()->screenRect();
    centre = {r.x + r.w * 0.5f, r.y + r.h * 0.5f};
    halfSize = {r.w * 0.5f, r.h * 0.5f};
    return true;
}

int ScriptRunner::pointerFor(const std::string& control) {
    // try_emplace inserts only a new name, so a control keeps one id for the whole run: the first
    // control gets 100, the second 101, and the first again 100.
    auto [it, added] = m_pointerIds.try_emplace(control, m_nextPointerId);
    if (added) ++m_nextPointerId;
    return it->second;
}

void ScriptRunner::noteEvent(const std::string& ev) {
    // An empty m_awaitedEvent means that no until is in progress, and then events are ignored.
    if (!m_awaitedEvent.empty() && ev == m_awaitedEvent) m_eventSeen = true;
}

ScriptRunner::Step ScriptRunner::fail(const ScriptCommand& c, const std::string& what) {
    m_status = Status::Failed;
    m_failure = "script:" + std::to_string(c.line) + ": " + what;
    engine::debugLog(m_failure);
    return Step::Stop;
}

ScriptRunner::Step ScriptRunner::missing(const ScriptCommand& c, const std::string& what) {
    // Only an absent target or a finger that is not held comes through here; other errors call
    // fail() directly, so `try` does not hide them.
    return c.tolerant ? Step::Next : fail(c, what);
}

bool ScriptRunner::beforeFrame() {
    if (m_status != Status::Running) return false;
    // A tap's release comes one frame after its press.
    if (m_tapReleasePending) {
        // This completes the tap command without another execute(), which would press again. The
        // finger rises where it went down, even if the object has moved since.
        m_engine.pointerUp(m_tapFinger.id, m_tapFinger.position.x, m_tapFinger.position.y);
        m_tapReleasePending = false;
        ++m_next;
        m_begun = false;
    }
    while (m_next < m_commands.size()) {
        const ScriptCommand& c = m_commands[m_next];
        // The start is noted once per command. Doing it again on each retry would keep elapsed at
        // zero, and a wait would not end.
        if (!m_begun) {
            m_begun = true;
            m_startTime = m_engine.runTime();
            m_startFrame = m_engine.runFrames();
            m_eventSeen = false;
            m_awaitedEvent = c.op == ScriptCommand::Op::Until ? c.name : std::string();
        }
        switch (execute(c)) {
            case Step::Next:
                m_awaitedEvent.clear();
                m_begun = false;
                ++m_next;
                break;
            case Step::Advance:
                return true;
            case Step::Stop:
                m_awaitedEvent.clear();
                // A failure has already set Failed, so only `quit` arrives here still Running.
                if (m_status == Status::Running) m_status = Status::Finished;
                return false;
        }
    }
    m_status = Status::Finished;
    return false;
}

ScriptRunner::Step ScriptRunner::execute(const ScriptCommand& c) {
    using Op = ScriptCommand::Op;
    const double elapsed = m_engine.runTime() - m_startTime;
    engine::Vec2 centre, half;
    switch (c.op) {
        case Op::Wait:
            // At 60 frames a second, a 1 s wait that reads 0.9999 passes because of the slack,
            // while the frame before it (0.9833 + 0.0083) still falls short.
            return elapsed + kTimeSlack >= c.seconds ? Step::Next : Step::Advance;
        case Op::Frames:
            return m_engine.runFrames() - m_startFrame >= c.frames ? Step::Next : Step::Advance;
        case Op::UntilScene:
            // The scene is tested before the time-out, so one that becomes active on the last
            // permitted frame still counts.
            if (m_engine.activeScene() == c.name) return Step::Next;
            if (elapsed + kTimeSlack >= c.seconds)
                return fail(c, "timed out after " + seconds(c.seconds) + " s waiting for scene " +
                                   quoted(c.name) + " (active: '" + m_engine.activeScene() + "')");
            return Step::Advance;
        case Op::Until:
            // The flag was cleared when this command began, so an event written during an earlier
            // command does not count.
            if (m_eventSeen) return Step::Next;
            if (elapsed + kTimeSlack >= c.seconds)
                return fail(c, "timed out after " + seconds(c.seconds) + " s waiting for a " +
                                   quoted(c.name) + " event");
            return Step::Advance;
        case Op::Tap:
        case Op::Press: {
            // A second press would reuse the pointer id that is already down. This fails under
            // `try` too.
            if (m_held.count(c.name))
                return fail(c, quoted(c.name) + " is still held by an earlier press or drag");
            if (!centreOf(c.name, centre, half)) return missing(c, "no visible object " + quoted(c.name));
            const Finger finger{pointerFor(c.name), centre};
            m_engine.pointerDown(finger.id, centre.x, centre.y);
            if (c.op == Op::Press) {
                m_held[c.name] = finger;
                return Step::Next;
            }
            m_tapFinger = finger;
            m_tapReleasePending = true;
            return Step::Advance;
        }
        case Op::TapAt: {
            // The leading control character keeps this key apart from ordinary object names. Here
            // y runs downwards, unlike in a drag: 0.25 on a screen 720 high is row 180.
            const Finger finger{pointerFor("\x01tap-at"),
                                {c.x * static_cast<float>(m_engine.screenWidth()),
                                 c.y * static_cast<float>(m_engine.screenHeight())}};
            m_engine.pointerDown(finger.id, finger.position.x, finger.position.y);
            m_tapFinger = finger;
            m_tapReleasePending = true;
            return Step::Advance;
        }
        case Op::Release:
        case Op::Lift: {
            // Release and lift are interchangeable, since press and drag share m_held; only the
            // message differs.
            const auto it = m_held.find(c.name);
            if (it == m_held.end())
                return missing(c, quoted(c.name) + " is not held (" + (c.op == Op::Lift ? "drag" : "press") +
                                      " it first)");
            // The finger comes up where it is, even if its object has gone meanwhile.
            m_engine.pointerUp(it->second.id, it->second.position.x, it->second.position.y);
            m_held.erase(it);
            return Step::Next;
        }
        case Op::Drag: {
            const auto it = m_held.find(c.name);
            const bool visible = centreOf(c.name, centre, half);
            // Positions are relative to the object, so it must still be there, held or not.
            if (!visible) return missing(c, "no visible object " + quoted(c.name));
            // +Y is up on the screen, whose pixel rows grow downwards.
            const engine::Vec2 target{centre.x + c.x * half.x, centre.y - c.y * half.y};
            // The first drag presses at the centre and then moves; later ones move the same
            // finger. Offsets count from the object's current centre and do not add up: centre
            // (200, 300), half-size (50, 40) and drag 1, 0.5 give (250, 280).
            if (it == m_held.end()) {
                const Finger finger{pointerFor(c.name), centre};
                m_engine.pointerDown(finger.id, centre.x, centre.y);
                m_held[c.name] = finger;
            }
            Finger& finger = m_held[c.name];
            m_engine.pointerMove(finger.id, target.x, target.y);
            // Remembered so that the release or lift happens at the last dragged point.
            finger.position = target;
            return Step::Next;
        }
        case Op::Key:
            engine::Input::injectKey(c.name, c.down);
            return Step::Next;
        case Op::Screenshot:
            if (!m_engine.screenshot(c.name)) return fail(c, "cannot write the screenshot " + quoted(c.name));
            return Step::Next;
        case Op::ExpectScene:
            // Tested once, without waiting, unlike until-scene.
            if (m_engine.activeScene() != c.name)
                return fail(c, "expected scene " + quoted(c.name) + ", but '" + m_engine.activeScene() +
                                   "' is active");
            return Step::Next;
        case Op::Quit:
            return Step::Stop;
    }
    return Step::Next;
}
