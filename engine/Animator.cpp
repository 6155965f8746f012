/*
 * Runs a state machine over animation clips. Each advance binds the controller if it changed,
 * takes at most one transition, moves the playhead by dt times the state's speed, samples the
 * clip's curves into a pose of named channels, and last sends the clip events that the playhead
 * passed as messages to the game object. Parameters set between advances decide the transitions.
 * Events come last because a handler may end the object or swap the controller, so the new time
 * and pose must already be complete by then.
 */
#include "engine/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/Log.h"
#include "engine/Trace.h"
#include "engine/World.h"

namespace engine {

namespace {

// Shared by all animators, so a pose version is never reused by another animator and a changed
// number means a rebuilt pose.
unsigned long long g_poseVersions = 0;

// Frame times are sums of float steps: a key or an event within this of the playhead counts as reached, so
// an event at 0.5 s fires in frame 30 at 60 fps whichever way the rounding went. Windows are shifted by the
// same amount on both ends, so consecutive windows still tile the time line and nothing fires twice.
constexpr double kTimeEpsilon = 1e-5;
// A looping clip shorter than this cannot wrap meaningfully; it plays as a one-shot.
constexpr double kMinLoopLength = 1e-4;
// Bounds the work of one advance on a pathologically short looping clip.
constexpr long kMaxPassesPerAdvance = 1000;

const char* kindName(ParamKind kind) {
    switch (kind) {
        case ParamKind::Float:
            return "float";
        case ParamKind::Bool:
            return "bool";
        case ParamKind::Trigger:
            return "trigger";
    }
    return "?";
}

// Maps the fraction u of a segment to the fraction of the value change: at u = 0.5 EaseIn gives
// 0.25, EaseOut 0.75 and EaseInOut 0.5. Step gives 0, which holds the first key's value until the
// next key is reached.
float shape(Ease ease, float u) {
    switch (ease) {
        case Ease::Linear:
            return u;
        case Ease::Step:
            return 0.0f;
        case Ease::EaseIn:
            return u * u;
        case Ease::EaseOut:
            return 1.0f - (1.0f - u) * (1.0f - u);
        case Ease::EaseInOut:
            return u * u * (3.0f - 2.0f * u);
    }
    return u;
}

bool loops(const AnimClip& clip) { return clip.loop && clip.length > kMinLoopLength; }

}  // namespace

// Keys must be in ascending time for the binary search to work. With keys 0 at 0 s (EaseIn) and 10
// at 1 s, t = 0.5 gives u = 0.5, shaped to 0.25, so 2.5. Outside the keys the nearest end value
// holds.
float AnimCurve::evaluate(float t) const {
    if (keys.empty()) return 0.0f;
    if (t <= keys.front().t) return keys.front().value;
    if (t >= keys.back().t) return keys.back().value;
    // First key after t; the segment is [next - 1, next).
    auto next =
        std::upper_bound(keys.begin(), keys.end(), t, [](float v, const AnimKey& k) { return v < k.t; });
    // The easing belongs to the key that starts the segment. Of two inner keys at the same time
    // the later one becomes the start, which makes a clean jump.
    const AnimKey& a = *(next - 1);
    const AnimKey& b = *next;
    const float span = b.t - a.t;
    if (span <= 0.0f) return b.value;
    const float u = std::clamp((t - a.t) / span, 0.0f, 1.0f);
    return a.value + (b.value - a.value) * shape(a.ease, u);
}

// --- parameters ---

void Animator::noteUndeclared(const std::string& name, ParamKind kind) const {
    // Only logs, once per object and name; the setters store the value whatever is found here. It
    // looks at controller rather than m_bound, so values set after a swap but before the next bind
    // are checked against the new controller.
    const std::string& object = gameObject().name();
    if (controller) {
        for (const AnimParam& p : controller->params) {
            if (p.name != name) continue;
            if (p.kind != kind)
                debugLogOnce("animparam-kind:" + object + ":" + name,
                             "animation parameter '" + name + "' of " + object + " is a " + kindName(p.kind) +
                                 ", set as a " + kindName(kind));
            return;
        }
    }
    debugLogOnce("animparam:" + object + ":" + name,
                 "animation parameter '" + name + "' is not declared by the animator of " + object);
}

void Animator::setFloat(const std::string& name, float v) {
    noteUndeclared(name, ParamKind::Float);
    m_floats[name] = v;
}

float Animator::getFloat(const std::string& name) const {
    auto it = m_floats.find(name);
    return it == m_floats.end() ? 0.0f : it->second;
}

void Animator::setBool(const std::string& name, bool v) {
    noteUndeclared(name, ParamKind::Bool);
    m_bools[name] = v;
}

bool Animator::getBool(const std::string& name) const {
    auto it = m_bools.find(name);
    return it != m_bools.end() && it->second;
}

void Animator::setTrigger(const std::string& name) {
    noteUndeclared(name, ParamKind::Trigger);
    // Stays set across advances until a taken transition that tests it consumes it, or
    // resetTrigger clears it.
    m_triggers[name] = true;
    Trace::event("trigger", {{"object", gameObject().name()}, {"name", name}});
}

void Animator::resetTrigger(const std::string& name) { m_triggers[name] = false; }

bool Animator::isTriggerSet(const std::string& name) const {
    auto it = m_triggers.find(name);
    return it != m_triggers.end() && it->second;
}

bool Animator::hasParameter(const std::string& name) const {
    if (controller)
        for (const AnimParam& p : controller->params)
            if (p.name == name) return true;
    // A name that was set without being declared counts as well.
    return m_floats.count(name) || m_bools.count(name) || m_triggers.count(name);
}

// --- state ---

const std::string& Animator::currentState() const {
    static const std::string none;
    return (m_hasState && m_bound) ? m_bound->states[m_state].name : none;
}

float Animator::stateTime() const { return static_cast<float>(m_time); }

float Animator::channel(const std::string& name, float fallback) const {
    auto it = m_pose.find(name);
    return it == m_pose.end() ? fallback : it->second;
}

void Animator::awake() { bind(); }

// Makes the assigned controller the running one and returns whether there is a state to play. It
// does nothing while the pointer is unchanged, so advance can call it each time. Parameter values
// survive a swap, but state, pose and blend start afresh.
bool Animator::bind() {
    if (controller == m_bound) return m_hasState;
    m_bound = controller;
    m_stateIndex.clear();
    m_hasState = false;
    // Counts as a new pose even when the controller is now null, since the channels are cleared
    // below.
    m_poseVersion = ++g_poseVersions;
    m_pose.clear();
    m_fromPose.clear();
    m_target.clear();
    m_targetClip.reset();
    m_blendLength = m_blendElapsed = 0.0f;
    if (!m_bound) return false;
    // With duplicate state names the first one keeps the name, because emplace does not replace.
    for (size_t i = 0; i < m_bound->states.size(); ++i) m_stateIndex.emplace(m_bound->states[i].name, i);
    // Defaults never overwrite a value set before the controller was bound.
    for (const AnimParam& p : m_bound->params) {
        switch (p.kind) {
            case ParamKind::Float:
                m_floats.emplace(p.name, p.defaultFloat);
                break;
            case ParamKind::Bool:
                m_bools.emplace(p.name, p.defaultBool);
                break;
            case ParamKind::Trigger:
                m_triggers.emplace(p.name, false);
                break;
        }
    }
    if (m_bound->states.empty()) {
        debugLogOnce("animentry-empty:" + gameObject().name(),
                     "the animator of " + gameObject().name() + " has no states");
        return false;
    }
    size_t entry = 0;
    auto it = m_stateIndex.find(m_bound->entryState);
    if (it != m_stateIndex.end()) {
        entry = it->second;
    } else {
        debugLogOnce("animentry:" + gameObject().name(),
                     "entry state '" + m_bound->entryState + "' of the animator of " + gameObject().name() +
                         " does not exist; using '" + m_bound->states[0].name + "'");
    }
    enter(entry, 0.0f);
    // Samples the entry state at time 0, so channels can be read before the first advance.
    evaluatePose();
    return true;
}

// Switches state and rewinds the playhead but leaves m_pose as it was; the caller must evaluate
// the pose afterwards.
void Animator::enter(size_t stateIndex, float blend) {
    if (blend > 0.0f && m_hasState) {
        // Copies the pose as last shown, which may itself be half blended, so interrupting a blend
        // causes no jump.
        m_fromPose = m_pose;
        m_blendLength = blend;
    } else {
        m_fromPose.clear();
        m_blendLength = 0.0f;
    }
    m_blendElapsed = 0.0f;
    m_state = stateIndex;
    m_time = 0.0;
    m_hasState = true;
    // Lets the next advance include time 0 in its event window; otherwise an event at 0 would be
    // missed on entry.
    m_justEntered = true;
    // Without this, a wrap of the previous looping clip would count as the end of the new one.
    m_passEnded = false;
}

// A state without a clip has ended at once. A looping clip counts as ended only until the next
// advance moves the playhead, after a step that wrapped; a one-shot stays ended once its length is
// reached.
bool Animator::clipEnded() const {
    const auto& clip = m_bound->states[m_state].clip;
    if (!clip) return true;
    if (loops(*clip)) return m_passEnded;
    return m_time + kTimeEpsilon >= std::max(0.0f, clip->length);
}

// All conditions must hold, so an empty list holds at once. Parameters that were never set read as
// 0 or false.
bool Animator::conditionsHold(const AnimTransition& tr) const {
    for (const AnimCondition& c : tr.conditions) {
        bool ok = false;
        switch (c.op) {
            case CondOp::Greater:
                ok = getFloat(c.param) > c.threshold;
                break;
            case CondOp::Less:
                ok = getFloat(c.param) < c.threshold;
                break;
            case CondOp::IsTrue:
                ok = getBool(c.param);
                break;
            case CondOp::IsFalse:
                ok = !getBool(c.param);
                break;
            case CondOp::Trigger:
                ok = isTriggerSet(c.param);
                break;
        }
        if (!ok) return false;
    }
    return true;
}

// Called only for the transition taken, so a trigger tested by a rejected transition stays set for
// a later advance.
void Animator::consumeTriggers(const AnimTransition& tr) {
    for (const AnimCondition& c : tr.conditions)
        if (c.op == CondOp::Trigger) m_triggers[c.param] = false;
}

bool Animator::transitionApplies(const AnimTransition& tr, bool anyState) const {
    auto it = m_stateIndex.find(tr.to);
    if (it == m_stateIndex.end()) {
        debugLogOnce("animto:" + gameObject().name() + ":" + tr.to,
                     "transition to unknown state '" + tr.to + "' in the animator of " + gameObject().name());
        return false;
    }
    // Without this check, an any-state transition whose bool stays true would restart its own
    // target on each advance.
    if (anyState && it->second == m_state && !tr.allowSelf) return false;
    if (tr.atClipEnd && !clipEnded()) return false;
    return conditionsHold(tr);
}

// Transitions from "*" are tried before those of the current state, and within each group the
// first match in list order wins. Reordering the list therefore changes behaviour.
bool Animator::tryTransition() {
    const AnimatorController& c = *m_bound;
    const AnimTransition* taken = nullptr;
    for (const AnimTransition& tr : c.transitions)
        if (tr.from == "*" && transitionApplies(tr, true)) {
            taken = &tr;
            break;
        }
    if (!taken) {
        const std::string& current = c.states[m_state].name;
        for (const AnimTransition& tr : c.transitions)
            if (tr.from == current && transitionApplies(tr, false)) {
                taken = &tr;
                break;
            }
    }
    if (!taken) return false;
    consumeTriggers(*taken);
    enter(m_stateIndex.at(taken->to), taken->blendSeconds);
    return true;
}

void Animator::evaluatePose() {
    // Raised on each evaluation, even if the values come out the same.
    m_poseVersion = ++g_poseVersions;
    // The same clip sets the same channels: its values are written over the last ones in place.
    const auto& clip = m_bound->states[m_state].clip;
    // A different clip may lack some of the old channels, so they are dropped instead of lingering
    // in the pose.
    if (clip != m_targetClip) {
        m_target.clear();
        m_targetClip = clip;
    }
    if (clip)
        for (const AnimCurve& curve : clip->curves)
            m_target[curve.channel] = curve.evaluate(static_cast<float>(m_time));
    if (inTransition()) {
        // The old pose is frozen while the new clip keeps playing. At 0.05 s into a 0.2 s blend w
        // is 0.25, so a channel going from 0 to 8 reads 2.
        const float w = m_blendElapsed / m_blendLength;
        // Channels only the old pose has hold their value until the blend ends; new ones appear at once.
        m_pose = m_fromPose;
        for (const auto& [name, value] : m_target) {
            auto it = m_pose.find(name);
            if (it == m_pose.end())
                m_pose.emplace(name, value);
            else
                it->second += (value - it->second) * w;
        }
    } else {
        m_pose = m_target;
        m_fromPose.clear();
    }
}

void Animator::advance(float dt) {
    if (m_advancing) return;  // an event handler advancing its own animator: the outer advance goes on
    if (!bind()) return;
    m_advancing = true;
    // Written as a negated test so that NaN becomes 0 along with negative steps.
    if (!(dt >= 0.0f)) dt = 0.0f;

    // Tested before time moves: the new state receives the whole dt, and a clip end reached in
    // this step can cause a transition only in the next advance.
    tryTransition();

    const AnimState& state = m_bound->states[m_state];
    float speed = state.speed;
    if (!(speed >= 0.0f)) {
        debugLogOnce("animspeed:" + gameObject().name() + ":" + state.name,
                     "state '" + state.name + "' of " + gameObject().name() + " has speed " +
                         std::to_string(speed) + "; playing it at 0");
        speed = 0.0f;
    }
    // Local copies: an event handler may replace the controller, which would free the clip under us.
    const std::shared_ptr<const AnimClip> clip = state.clip;
    const double step = static_cast<double>(dt) * speed;
    const double from = m_time;
    // Read before it is cleared, since only the first window after entry includes its start.
    const bool inclusive = m_justEntered;
    m_justEntered = false;
    m_passEnded = false;
    double to = from + step;  // unwrapped
    if (!clip) {
        m_time = to;
    } else if (loops(*clip)) {
        const double length = clip->length;
        if (to + kTimeEpsilon >= length) {
            m_passEnded = true;
            // With length 1, going from 0.9 by 0.3 gives to = 1.2 and a playhead of 0.2. The max
            // catches a sum just short of the length, such as 0.999995, which counts as a full
            // pass and would leave a tiny negative time.
            m_time = std::max(0.0, to - std::floor((to + kTimeEpsilon) / length) * length);
        } else {
            m_time = to;
        }
    } else {
        const double length = std::max(0.0f, clip->length);
        // Clamping makes later windows empty once the end is reached, so an event at the very end
        // fires once and not on every advance.
        if (to + kTimeEpsilon >= length) to = length;
        m_time = to;
    }
    // Uses dt without the state's speed, so a blend into a state with speed 0 still finishes.
    if (m_blendLength > 0.0f) m_blendElapsed = std::min(m_blendLength, m_blendElapsed + dt);
    evaluatePose();

    // The playhead has moved even when fireEvents is off, so events passed meanwhile are not sent
    // later.
    if (fireEvents && clip && !clip->events.empty()) {
        fireEventsBetween(from, to, inclusive);
        // The object may have ended inside an event: `this` may be gone. fireEventsBetween returns with
        // m_advancing left set in that case, which no one reads any more.
        return;
    }
    m_advancing = false;
}

// Collects the events in the window from..to, then sends them in time order. For loops, to is
// unwrapped: with length 1, a window of 0.9 to 1.2 and events at 0.1 and 0.95, the second is due
// at 0.95 and the first at 1.1, in the next pass.
void Animator::fireEventsBetween(double from, double to, bool inclusiveStart) {
    const std::shared_ptr<const AnimClip> clip = m_bound->states[m_state].clip;
    struct Due {
        double t;
        size_t index;
    };
    // Gathered in full before any message is sent, so handlers cannot affect which events are due.
    std::vector<Due> due;
    const auto reached = [&](double t) {
        return t <= to + kTimeEpsilon &&
               (t > from + kTimeEpsilon || (inclusiveStart && t >= from - kTimeEpsilon));
    };
    if (loops(*clip)) {
        const double length = clip->length;
        long passes = static_cast<long>(std::floor((to + kTimeEpsilon) / length));
        if (passes > kMaxPassesPerAdvance) {
            debugLogOnce("animpasses:" + clip->name,
                         "clip '" + clip->name + "' is too short to play its events");
            passes = kMaxPassesPerAdvance;
        }
        for (long k = 0; k <= passes; ++k)
            for (size_t i = 0; i < clip->events.size(); ++i) {
                const double t = k * length + clip->events[i].t;
                if (reached(t)) due.push_back({t, i});
            }
    } else {
        for (size_t i = 0; i < clip->events.size(); ++i)
            if (reached(clip->events[i].t)) due.push_back({clip->events[i].t, i});
    }
    // Events need not be listed by time in the clip; the stable sort keeps list order for equal
    // times.
    std::stable_sort(due.begin(), due.end(), [](const Due& a, const Due& b) { return a.t < b.t; });

    const Handle self(gameObject());
    // Compared with controller after each event; after a swap the remaining events are dropped and
    // the next advance binds the new controller.
    const auto bound = m_bound;
    const std::string objectName = gameObject().name();
    for (const Due& d : due) {
        const AnimEvent& ev = clip->events[d.index];
        const bool handled = self->sendMessage(ev.operation, ev.argument);
        // Re-check everything after each call: the handler may have ended the object (and so this
        // component), hidden it, disabled us or swapped the controller.
        GameObject* object = self.get();
        if (!object) return;
        if (!handled)
            debugLogOnce("animevent:" + objectName + ":" + ev.operation,
                         "animation event '" + ev.operation + "' of clip '" + clip->name +
                             "' found no operation on " + objectName);
        if (object->destroyPending() || !object->activeInHierarchy() || !enabled() || !fireEvents ||
            controller != bound)
            break;
    }
    // Reached only while the object still exists; without it every later advance would return at
    // once.
    m_advancing = false;
}

void advanceAnimators(World& world, float dt) {
    world.forEachComponent<Animator>([dt](Animator& a) {
        // Skipped animators receive no time, so their state, playhead and blend later resume where
        // they stopped.
        if (a.enabled() && a.gameObject().activeInHierarchy()) a.advance(dt);
    });
}

}  // namespace engine
