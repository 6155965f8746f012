#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"

namespace engine {
class Image;
}

class CharacterMovement;

/// Drives the health bars and special gauges from the two fighters' controllers.
class HealthManager : public engine::Component {
public:
    inline static engine::Ref<CharacterMovement> Player;
    inline static engine::Ref<CharacterMovement> Ai;

    engine::Handle playerhlt;
    engine::Handle AiHlt;
    engine::Image* plyimage = nullptr;
    engine::Image* AiImage = nullptr;
    engine::Handle specialPlayer;
    engine::Handle specialAi;
    engine::Image* plSpecial = nullptr;
    engine::Image* aiSpecial = nullptr;

    /// First activation: looks up the filled image of each of the four gauge objects.
    void start() override;
    /// Health bars drain by 0.01 a frame towards the fighters' health; charge gauges follow the charge below 1.
    void update() override;

    /// The size of one frame's drain of a health bar.
    static constexpr float kDrainPerFrame = 0.01f;
};
