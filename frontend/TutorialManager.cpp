/*
 * Runs a four-step overlay ahead of the first arcade fight. At load, awake decides from the
 * settings store whether it is due and publishes the answer in the static tutorialCompleted. While
 * it is due, update turns a press into a fade-out trigger and a delayed call that shows the next
 * screen. The fourth press schedules finishTutorial, which hides the screens, records completion
 * and sets the static flag that others poll.
 */
#include "frontend/TutorialManager.h"

#include "audio/Sounds.h"
#include "data/SettingsStore.h"
#include "data/StoredKeys.h"
#include "engine/Animator.h"
#include "engine/Audio.h"
#include "engine/ContentPreparer.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Log.h"

namespace {

void show(const engine::Handle& object, bool on) {
    if (object) object->setActive(on);
}

}  // namespace

const char* TutorialManager::fadeOutTrigger(int screen) {
    switch (screen) {
        case 1: return "TutorialOneFadeOut";
        case 2: return "TutorialTwoFadeOut";
        case 3: return "TutorialThreeFadeOut";
        case 4: return "TutorialFourFadeOut";
        default: return "";
    }
}

// These names must match the strings update passes to invoke, because a delayed step is found by
// its name.
TutorialManager::TutorialManager() {
    registerOperation("screenTwoEnable", [this] { screenTwoEnable(); });
    registerOperation("screenThreeEnable", [this] { screenThreeEnable(); });
    registerOperation("screenFourEnable", [this] { screenFourEnable(); });
    registerOperation("finishTutorial", [this] { finishTutorial(); });
}

void TutorialManager::collectContent(engine::ContentList& out) const {
    // Needs awake to have run first: the static flag starts true and otherwise still holds the
    // previous match's answer.
    if (tutorialCompleted) return;
    for (const engine::Handle* screen : {&screen1, &screen2, &screen3, &screen4})
        if (engine::GameObject* object = screen->get()) engine::ContentPreparer::collectTree(*object, out);
}

void TutorialManager::awake() {
    audioS = gameObject().getComponent<engine::AudioSource>();
    show(screen1, false);
    show(screen2, false);
    show(screen3, false);
    show(screen4, false);
    anim1 = anim2 = anim3 = anim4 = false;
    // Read once per load; finishTutorial tests this same copy to decide whether there is music to
    // stop.
    volume = SettingsStore::HasKey(StoredKeys::soundOFFON) ? SettingsStore::GetString(StoredKeys::soundOFFON)
                                                            : std::string(StoredKeys::on);
    // Due only when the mode is arcade, the fight is the first and the stored mark is missing or
    // not 1; a stored 0, for example, still shows the overlay.
    if (SettingsStore::GetString(StoredKeys::arcadeOrNormal) != StoredKeys::arcade ||
        SettingsStore::GetString(StoredKeys::fightNumber) != StoredKeys::fightOne)
        tutorialCompleted = true;
    else
        tutorialCompleted = SettingsStore::HasKey(StoredKeys::tutorial) && SettingsStore::GetInt(StoredKeys::tutorial) == 1;
    if (tutorialCompleted) return;

    if (volume == StoredKeys::on) {
        Sounds* bank = Sounds::instance.get();
        if (!bank)
            engine::debugLogOnce("tutorial:nobank",
                                 "the tutorial found no sound bank; it shows without music");
        if (audioS && bank) {
            audioS->loop = true;
            audioS->clip = bank->background;
            audioS->play();
        }
    }
    show(screen1, true);
}

// A screen without an animator is logged and the caller still advances, so the sequence cannot
// stall on it.
void TutorialManager::fadeOut(const engine::Handle& screen, int index) {
    auto* animator = screen ? screen->getComponent<engine::Animator>() : nullptr;
    if (animator)
        animator->setTrigger(fadeOutTrigger(index));
    else
        engine::debugLogOnce("tutorial:noanimator", "a tutorial screen has no animator to fade it out");
}

void TutorialManager::update() {
    if (tutorialCompleted || !engine::Input::primaryPressedThisFrame()) return;
    // The first flag still false picks the screen. With anim1 and anim2 set, a press fades screen
    // 3, sets anim3 and schedules screen 4 after a delay of 0.3. Once all four are set, further
    // presses do nothing while finishTutorial is pending.
    if (!anim1) {
        fadeOut(screen1, 1);
        anim1 = true;
        invoke("screenTwoEnable", 0.3f);
    } else if (!anim2) {
        fadeOut(screen2, 2);
        anim2 = true;
        invoke("screenThreeEnable", 0.3f);
    } else if (!anim3) {
        fadeOut(screen3, 3);
        anim3 = true;
        invoke("screenFourEnable", 0.3f);
    } else if (!anim4) {
        fadeOut(screen4, 4);
        anim4 = true;
        invoke("finishTutorial", 0.2f);
    }
}

void TutorialManager::screenTwoEnable() { show(screen2, true); }
void TutorialManager::screenThreeEnable() { show(screen3, true); }
void TutorialManager::screenFourEnable() { show(screen4, true); }

void TutorialManager::finishTutorial() {
    tutorialCompleted = true;
    if (volume == StoredKeys::on && audioS) audioS->stop();
    // Fading only sent a trigger and left the objects active, so they are switched off here.
    show(screen1, false);
    show(screen2, false);
    show(screen3, false);
    show(screen4, false);
    // The value awake compares with on later loads to skip the overlay.
    SettingsStore::SetInt(StoredKeys::tutorial, 1);
}
