#pragma once

namespace engine {
class GameObject;
class Text;
class World;
}  // namespace engine

/// The fight's gauges along the top of the screen: each side's portrait, health bar and special charge
/// gauge, and the clock between them. The fight wires them to its controllers; the controls' layout screen
/// shows them as a match starts.
struct MatchHud {
    engine::GameObject* playerPic = nullptr;
    engine::GameObject* aiPic = nullptr;
    engine::GameObject* playerhlt = nullptr;
    engine::GameObject* AiHlt = nullptr;
    engine::GameObject* specialPlayer = nullptr;
    engine::GameObject* specialAi = nullptr;
    engine::Text* timer = nullptr;

    /// Makes the gauges and the clock on the canvas; portraits empty, bars and gauges full, clock at 0.
    static MatchHud build(engine::World& world, engine::GameObject& canvas);
};
