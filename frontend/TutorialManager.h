#pragma once

#include "engine/Component.h"

/// The first-fight tutorial overlay.
class TutorialManager : public engine::Component {
public:
    inline static bool tutorialCompleted = true;
};
