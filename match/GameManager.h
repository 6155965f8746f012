#pragma once

#include <string>

#include "engine/Component.h"

/// The fight scene's controller. Its class-wide match flags outlive the scene; every match start-up resets
/// them (buttonpressed excepted).
class GameManager : public engine::Component {
public:
    inline static bool gameEnd = false;
    inline static bool pause = false;
    inline static std::string winner = "none";
    inline static std::string buttonpressed;
};
