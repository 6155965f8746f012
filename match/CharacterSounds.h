#pragma once

#include "engine/Component.h"

/// The match's opening and closing voice lines; its flags gate the fight and the end panel.
class CharacterSounds : public engine::Component {
public:
    inline static bool gamestarts = false;
    inline static bool showpop = false;
};
