#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Handle.h"

namespace engine {
class AudioSource;
}

/// The first-fight tutorial overlay: four screens tapped through one press at a time. Decides at load
/// time whether this match shows it; the match opening waits for `tutorialCompleted`.
/// The scene must create the sound bank's object before this one (the music comes from the bank).
class TutorialManager : public engine::Component {
public:
    inline static bool tutorialCompleted = true;

    engine::Handle screen1;
    engine::Handle screen2;
    engine::Handle screen3;
    engine::Handle screen4;

    /// Registers the delayed steps by name.
    TutorialManager();

    /// Load time: hides the screens, decides `tutorialCompleted`, and shows screen 1 (with music when
    /// sound is on) when the tutorial is due.
    void awake() override;
    /// Its four screens, when this match shows the tutorial.
    void collectContent(engine::ContentList& out) const override;
    /// A press of the primary pointer this frame fades out the next screen.
    void update() override;

    /// The fade-out trigger of screen 1..4.
    static const char* fadeOutTrigger(int screen);

private:
    void screenTwoEnable();
    void screenThreeEnable();
    void screenFourEnable();
    void finishTutorial();
    void fadeOut(const engine::Handle& screen, int index);

    engine::AudioSource* audioS = nullptr;
    std::string volume;
    bool anim1 = false;
    bool anim2 = false;
    bool anim3 = false;
    bool anim4 = false;
};
