#pragma once

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Component.h"

namespace engine {

enum class Ease { Linear, Step, EaseIn, EaseOut, EaseInOut };

/// One key of a channel: value at time t (seconds); `ease` shapes the way to the next key.
struct AnimKey {
    float t = 0.0f;
    float value = 0.0f;
    Ease ease = Ease::Linear;
};

/// A named float channel over time (a joint angle, an offset, a visibility, an alpha).
struct AnimCurve {
    std::string channel;
    std::vector<AnimKey> keys;  // sorted by t
    float evaluate(float t) const;
};

/// An event: at time t the clip calls the operation by name on its object's components (once per pass).
struct AnimEvent {
    float t = 0.0f;
    std::string operation;
    std::string argument;  // empty: no argument
};

struct AnimClip {
    std::string name;
    float length = 1.0f;
    bool loop = false;
    std::vector<AnimCurve> curves;
    std::vector<AnimEvent> events;  // sorted by t
};

enum class ParamKind { Float, Bool, Trigger };

struct AnimParam {
    std::string name;
    ParamKind kind = ParamKind::Float;
    float defaultFloat = 0.0f;
    bool defaultBool = false;
};

enum class CondOp { Greater, Less, IsTrue, IsFalse, Trigger };

struct AnimCondition {
    std::string param;
    CondOp op = CondOp::Trigger;
    float threshold = 0.0f;
};

/// A transition from `from` (a state name, or "*" for any state) to `to` when every condition holds and,
/// if `atClipEnd`, the source clip has played to its end. Trigger conditions consume their triggers.
struct AnimTransition {
    std::string from;
    std::string to;
    std::vector<AnimCondition> conditions;
    bool atClipEnd = false;
    float blendSeconds = 0.08f;
    bool allowSelf = false;  ///< an any-state transition may re-enter its own target
};

struct AnimState {
    std::string name;
    std::shared_ptr<const AnimClip> clip;
    float speed = 1.0f;
};

/// The state machine shared by every animator built from it (immutable once built).
struct AnimatorController {
    std::vector<AnimParam> params;
    std::vector<AnimState> states;
    std::vector<AnimTransition> transitions;  // any-state ones are tried first, in order
    std::string entryState;
};

/// Plays an AnimatorController on its object: parameters, state, clip time, blended channels, events.
/// Advanced by the Engine once a frame after the updates (frame order step 5).
///
/// One advance: (1) at most one transition (any-state ones first, then the current state's); (2) the current
/// state's time moves by dt x speed and the blend moves by dt; (3) the pose is evaluated; (4) the events the
/// current state's time passed fire, in time order. A blend lerps from a frozen snapshot of the pose at the
/// moment of the transition to the new state's pose, so a transition may interrupt another one smoothly.
/// Deactivating the object pauses the animator; it keeps its state and parameters.
class Animator : public Component {
public:
    std::shared_ptr<const AnimatorController> controller;
    /// Events fire only when true (a preview may turn them off).
    bool fireEvents = true;

    /// Parameter setters store any name; a name the controller does not declare is logged once.
    void setFloat(const std::string& name, float v);
    /// A float parameter; 0 when never set or declared.
    float getFloat(const std::string& name) const;
    void setBool(const std::string& name, bool v);
    bool getBool(const std::string& name) const;
    /// Sets a trigger; it stays set until a transition consumes it. Traced as `trigger`.
    void setTrigger(const std::string& name);
    void resetTrigger(const std::string& name);
    bool isTriggerSet(const std::string& name) const;
    /// True when the controller declares the name or a value was stored under it.
    bool hasParameter(const std::string& name) const;

    /// The current (destination, while blending) state's name ("" before the first advance), and its time in
    /// seconds (wrapped for looping clips, held at the length for one-shot clips).
    const std::string& currentState() const;
    float stateTime() const;
    /// True while a transition's blend is still running.
    bool inTransition() const { return m_blendLength > 0.0f && m_blendElapsed < m_blendLength; }
    /// Value of a channel in the current blended pose; `fallback` when no clip drives it.
    float channel(const std::string& name, float fallback = 0.0f) const;
    /// Every channel of the current blended pose.
    const std::unordered_map<std::string, float>& pose() const { return m_pose; }
    /// Changes whenever pose() may have changed (unique across animators), so readers can keep what they
    /// computed from it.
    unsigned long long poseVersion() const { return m_poseVersion; }

    /// Advances transitions, time, the pose and events by dt seconds.
    /// Warning: events run game code that may destroy the object; touch nothing of it after this returns
    /// unless a Handle to it is still set.
    void advance(float dt);

    void awake() override;

private:
    bool bind();
    void enter(size_t stateIndex, float blend);
    bool tryTransition();
    bool transitionApplies(const AnimTransition& tr, bool anyState) const;
    bool conditionsHold(const AnimTransition& tr) const;
    void consumeTriggers(const AnimTransition& tr);
    bool clipEnded() const;
    void evaluatePose();
    void fireEventsBetween(double from, double to, bool inclusiveStart);
    void noteUndeclared(const std::string& name, ParamKind kind) const;

    std::shared_ptr<const AnimatorController> m_bound;  // the controller the state below belongs to
    std::unordered_map<std::string, size_t> m_stateIndex;
    std::unordered_map<std::string, float> m_floats;
    std::unordered_map<std::string, bool> m_bools;
    std::unordered_map<std::string, bool> m_triggers;
    std::unordered_map<std::string, float> m_pose;
    std::unordered_map<std::string, float> m_fromPose;  // snapshot the running blend starts from
    std::unordered_map<std::string, float> m_target;    // the current state's own pose
    std::shared_ptr<const AnimClip> m_targetClip;       // the clip whose channels m_target holds
    unsigned long long m_poseVersion = 0;
    size_t m_state = 0;
    double m_time = 0.0;
    bool m_hasState = false;
    bool m_justEntered = false;  // the next time step includes t = 0 (events at 0 fire on entering)
    bool m_passEnded = false;    // the last time step reached the end of the clip (or of a looping pass)
    bool m_advancing = false;
    float m_blendElapsed = 0.0f;
    float m_blendLength = 0.0f;
};
/// Advances every live animator of the world (used by the Engine).
void advanceAnimators(class World& world, float dt);

}  // namespace engine
