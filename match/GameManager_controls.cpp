// The match's on-screen controls, pause, the end-panel buttons and the promotion panel's hooks.
#include "match/GameManager.h"

#include "data/SceneNames.h"
#include "data/SettingsStore.h"
#include "data/StoredKeys.h"
#include "engine/Animator.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Physics.h"
#include "engine/Random.h"
#include "engine/UI.h"
#include "fighter/CharacterMovement.h"
#include "match/CharacterSounds.h"
#include "match/CustomAdScript.h"

namespace {

void show(const engine::Handle& object, bool on) {
    if (object) object->setActive(on);
}

// Tests the whole hierarchy, so a control under a hidden parent counts as not visible; so does an
// empty handle.
bool visible(const engine::Handle& object) { return object && object->activeInHierarchy(); }

// The fighter's horizontal velocity; a fighter without a body counts as moving, so nothing starts.
bool standingStill(const CharacterMovement& fighter) {
    // Only the horizontal speed is tested, and against exactly 0: a fighter moving straight up or
    // down still counts as standing.
    const engine::Rigidbody2D* body = fighter.rb ? fighter.rb : fighter.gameObject().getComponent<engine::Rigidbody2D>();
    return body && body->velocity().x == 0.0f;
}

// This name ties the operation registered in the constructor to the invoke() in arcadeMenuBtn();
// both must use it.
constexpr const char* kLoadArcadeScene = "loadArcadeScene";

}  // namespace

GameManager::GameManager() {
    registerOperation("FistAttackBtn", [this] { FistAttackBtn(); });
    registerOperation("SpecialAbilityAttackBtn", [this] { SpecialAbilityAttackBtn(); });
    registerOperation("BlockOn", [this] { BlockOn(); });
    registerOperation("BlockOff", [this] { BlockOff(); });
    registerOperation("pauseplayBtn", [this] { pauseplayBtn(); });
    registerOperation("backBtn", [this] { backBtn(); });
    registerOperation("PauseEndYes", [this] { PauseEndYes(); });
    registerOperation("PauseEndNo", [this] { PauseEndNo(); });
    registerOperation("RestartBtn", [this] { RestartBtn(); });
    registerOperation("MenuBtn", [this] { MenuBtn(); });
    registerOperation("arcadeMenuBtn", [this] { arcadeMenuBtn(); });
    registerOperation("WatchBtn", [this] { WatchBtn(); });
    registerOperation("ShowCustomAds", [this] { ShowCustomAds(); });
    registerOperation("OnCustomAdClosed", [this] { OnCustomAdClosed(); });
    // The ladder screen is the consumer of "arcade" when no promotion panel stands in between.
    registerOperation(kLoadArcadeScene, [this] {
        if (buttonpressed == "arcade") engine::SceneLoader::LoadScene(SceneNames::arcadeScene);
    });
}

void GameManager::FistAttackBtn() {
    if (pause || !CharacterSounds::gamestarts || gameEnd) return;
    CharacterMovement* fighter = playerController();
    if (!fighter || fighter->block || !standingStill(*fighter)) return;
    // An attack is refused until StartFistOrLeg has reached AttackFistOrLegTime; an accepted
    // attack sets it back to 0 below.
    if (fighter->StartFistOrLeg < fighter->AttackFistOrLegTime) return;
    // Both ends are included, so there are seven values: 0..3 choose the fist, 4..6 the leg.
    const int r = engine::Random::inclusive(0, 6);
    if (r < 4)
        fighter->attackfist = true;
    else
        fighter->legattack = true;
    fighter->StartFistOrLeg = 0.0f;
}

void GameManager::SpecialAbilityAttackBtn() {
    CharacterMovement* fighter = playerController();
    if (!fighter || !fighter->specialready || pause || !CharacterSounds::gamestarts || gameEnd) return;
    fighter->startSpecialAttack();
}

// pause is not tested, so a block can be raised while the match is paused.
void GameManager::BlockOn() {
    CharacterMovement* fighter = playerController();
    if (!fighter || gameEnd || !standingStill(*fighter)) return;
    fighter->block = true;
}

// Does not ask for standing still, as BlockOn() does, so a release also counts while the fighter
// moves.
void GameManager::BlockOff() {
    CharacterMovement* fighter = playerController();
    if (!fighter || gameEnd) return;
    fighter->block = false;
}

// playpause[0] is the play picture, shown while paused, and playpause[1] is the pause picture.
// update() calls this as well, on an interruption, so it must not assume that a button was
// pressed.
void GameManager::pauseplayBtn() {
    auto* image = pauseplaybtn ? pauseplaybtn->getComponent<engine::Image>() : nullptr;
    if (!pause) {
        pause = true;
        if (image) image->sprite = playpause[0];
        if (!visible(backButton)) show(backButton, true);
        show(pausetext, true);
    } else if (visible(pauseendpanel)) {
        // The confirmation must be answered first.
    } else {
        pause = false;
        if (image) image->sprite = playpause[1];
        show(backButton, false);
        show(pausetext, false);
    }
}

// The leave button shows only while paused, so the confirmation comes up over a paused match.
void GameManager::backBtn() {
    if (!visible(pauseendpanel)) show(pauseendpanel, true);
}

void GameManager::PauseEndYes() { engine::SceneLoader::LoadScene(SceneNames::firstScene); }

void GameManager::PauseEndNo() { show(pauseendpanel, false); }

// The stored choices are left as they are, so start() reads the same mode, fighters and ladder
// fight again.
void GameManager::RestartBtn() {
    if (!completefight) return;
    buttonpressed = "restart";
    if (SettingsStore::GetString(StoredKeys::arcadeOrNormal) == StoredKeys::normal)
        show(loadingtextnormal, true);
    else
        show(loadingtextarcade, true);
    engine::SceneLoader::LoadScene(SceneNames::gameScene);
}

void GameManager::MenuBtn() {
    if (!completefight) return;
    buttonpressed = "menu";
    show(loadingtextnormal, true);
    engine::SceneLoader::LoadScene(SceneNames::firstScene);
}

void GameManager::WatchBtn() {
    if (!completefight || !watchLastFight) return;
    watchLastFight(ArcadeOrNormal == StoredKeys::arcade ? SceneNames::arcadeScene : SceneNames::firstScene);
}

void GameManager::arcadeMenuBtn() {
    if (!completefight) return;
    // Has to be set before ShowCustomAds(), because the panel's close hook picks the scene to load
    // from it.
    buttonpressed = "arcade";
    show(loadingtextarcade, true);
    ShowCustomAds();
    // If the panel came up, its close hook loads the ladder later; otherwise the registered
    // operation loads it with no delay.
    if (!visible(customAd)) invoke(kLoadArcadeScene, 0.0f);
}

// Three tests must pass: the stored mode is Arcade, the stored fight is the first, and the panel
// has not been shown before. Otherwise the panel stays hidden and arcadeMenuBtn() goes straight on
// to the ladder.
void GameManager::ShowCustomAds() {
    if (SettingsStore::GetString(StoredKeys::arcadeOrNormal) != StoredKeys::arcade) return;
    if (SettingsStore::GetString(StoredKeys::fightNumber) != StoredKeys::fightOne) return;
    if (SettingsStore::HasKey(StoredKeys::customAdPlayed)) return;
    // Stored before the panel appears, so leaving the game while it is up still counts as the one
    // showing.
    SettingsStore::SetString(StoredKeys::customAdPlayed, StoredKeys::yes);
    show(customAd, true);
    if (auto* ad = customAd ? customAd->getComponent<CustomAdScript>() : nullptr) ad->ShowAd();
}

// With any other value in buttonpressed no scene is loaded.
void GameManager::OnCustomAdClosed() {
    if (buttonpressed == "menu")
        engine::SceneLoader::LoadScene(SceneNames::firstScene);
    else if (buttonpressed == "restart")
        engine::SceneLoader::LoadScene(SceneNames::gameScene);
    else if (buttonpressed == "arcade")
        engine::SceneLoader::LoadScene(SceneNames::arcadeScene);
}
