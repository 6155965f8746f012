#pragma once

namespace engine {
class Animator;
}

/// A hook for animation states (entered, updated, left); every handler does nothing.
class FistAttackBehavior {
public:
    virtual ~FistAttackBehavior() = default;
    /// The state was entered; does nothing.
    virtual void onStateEnter(engine::Animator& animator);
    /// The state ran a frame; does nothing.
    virtual void onStateUpdate(engine::Animator& animator);
    /// The state was left; does nothing.
    virtual void onStateExit(engine::Animator& animator);
};
