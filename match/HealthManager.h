#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"

class CharacterMovement;

/// Drives the health bars and special gauges from the two fighters' controllers.
class HealthManager : public engine::Component {
public:
    inline static engine::Ref<CharacterMovement> Player;
    inline static engine::Ref<CharacterMovement> Ai;
};
