/*
 * Drives the ladder screen from values in SettingsStore. start() validates the campaign fighter,
 * sets the pictures and walks the fight keys; the walk leaves its result in fightnumber, which
 * CheckCampaignProgress() and the play button read, so it has to run before them. The play button
 * writes the fight and its opponent to the store before loading the match scene. Confirming a
 * reset or leaving the completion panel likewise changes the store and loads another scene instead
 * of redrawing this one.
 */
#include "arcade/ArcadeManager.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "arcade/GameServiceIds.h"
#include "arcade/LadderTable.h"
#include "arcade/PlayServices.h"
#include "audio/GameUtils.h"
#include "data/FighterRoster.h"
#include "data/SceneNames.h"
#include "data/SettingsStore.h"
#include "data/StoredKeys.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "replay/ReplayArchive.h"
#include "replay/ReplayWatch.h"

namespace {

// A handle that yields no object is skipped, so a scene may leave such a field unset.
void show(const engine::Handle& h, bool on) {
    if (engine::GameObject* o = h.get()) o->setActive(on);
}

bool shown(const engine::Handle& h) {
    engine::GameObject* o = h.get();
    return o && o->activeSelf();
}

engine::Image* imageOf(const engine::Handle& h) {
    engine::GameObject* o = h.get();
    return o ? o->getComponent<engine::Image>() : nullptr;
}

void setPicture(const engine::Handle& h, const engine::SpriteRef& sprite) {
    if (engine::Image* image = imageOf(h)) image->sprite = sprite;
}

// A fight counts as won when its key holds a time above 0.
bool won(const char* key) { return SettingsStore::HasKey(key) && SettingsStore::GetFloat(key) > 0.0f; }

}  // namespace

std::string ArcadeManager::floatText(float value) {
    char buf[32];
    // Values of ten million and more switch to exponent form: 12345678 gives "1.234568e+07". The
    // longest result is far shorter than the buffer.
    std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(value));
    return buf;
}

int ArcadeManager::milliseconds(float seconds) {
    // NaN has to be caught first: it fails both range comparisons below and would reach the cast.
    const float ms = seconds * 1000.0f;
    // Out of the 32-bit range (a hand-edited store) the score saturates instead of being undefined.
    if (std::isnan(ms)) return 0;
    // As a float this limit rounds up to 2147483648, so >= catches the first value that does not
    // fit an int; the next lower float, 2147483520, converts exactly. A total of 3000000 s gives
    // 2147483647.
    if (ms >= 2147483647.0f) return std::numeric_limits<int>::max();
    if (ms <= -2147483648.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(ms);
}

void ArcadeManager::awake() { show(loadingText, false); }

void ArcadeManager::start() {
    const int a = SettingsStore::GetInt(StoredKeys::arcadeFighterChoose);
    // A campaign fighter outside the roster (a damaged store) has no ladder: the player chooses one again.
    if (!FighterRoster::isValid(a)) {
        engine::debugLog("the stored campaign fighter " + std::to_string(a) +
                         " is outside the roster; the fighter is chosen again");
        // The return below matters as much as the scene change: the rest of start() uses the
        // fighter as an index.
        SettingsStore::SetString(StoredKeys::arcadeOrNormal, StoredKeys::arcade);
        engine::SceneLoader::LoadScene(SceneNames::chooseACharacter);
        return;
    }
    setPicture(presidential, presidentialImages[static_cast<std::size_t>(FighterRoster::variant(a))]);
    BtnImageSetUp(a);
    if (a >= 0 && a < static_cast<int>(sprites.size())) setPicture(FighterChosen, sprites[static_cast<std::size_t>(a)]);
    // The walk sets fightnumber, which CheckCampaignProgress() compares, so these calls cannot
    // change places.
    const float sum = improvedButtonEnableOrDisable();
    if (engine::Text* t = totaltime.get()) t->text = floatText(sum);
    CheckCampaignProgress();
}

void ArcadeManager::BtnImageSetUp(int m) {
    const LadderTable::Row* row = LadderTable::row(m);
    if (!row) return;
    // Slot j shows the fighter in column j of the row. The loop ends at the shorter of row and
    // slots, and an opponent without a sprite leaves its slot's picture unchanged.
    for (std::size_t j = 0; j < row->size() && j < buttons.size(); ++j) {
        const int opponent = (*row)[j];
        if (opponent < static_cast<int>(sprites.size())) setPicture(buttons[j], sprites[static_cast<std::size_t>(opponent)]);
    }
}

float ArcadeManager::improvedButtonEnableOrDisable() {
    float sum = 0.0f;
    // With 12.5 and 20 stored for the first two fights and 0 for the third, slots 0 and 1 get
    // marks, arrows[2] is shown, fightnumber becomes the third key and 32.5 is returned.
    for (std::size_t k = 0; k < StoredKeys::fightKeys.size(); ++k) {
        const char* key = StoredKeys::fightKeys[k];
        if (won(key)) {
            // Only the marks depend on a slot being present; the time is added to the sum either
            // way.
            if (k < buttons.size())
                if (engine::GameObject* slot = buttons[k].get()) {
                    if (engine::GameObject* mark = slot->child(1)) mark->setActive(true);
                    // Fights won before replays were kept, or on another device, have none to show.
                    if (engine::GameObject* watch = slot->child(2))
                        watch->setActive(ReplayArchive::slot(SettingsStore::GetInt(StoredKeys::arcadeFighterChoose), key)
                                             .has_value());
                }
            sum += SettingsStore::GetFloat(key);
            continue;
        }
        if (k < arrows.size()) show(arrows[k], true);
        fightnumber = key;
        // Stopping here leaves any time stored beyond the gap unmarked and uncounted.
        return sum;
    }
    fightnumber = StoredKeys::complete;
    return sum;
}

float ArcadeManager::TotalTime() {
    float sum = 0.0f;
    // Unlike the ladder walk this does not stop at a gap. On a complete ladder both add the same
    // values in the same order and so agree.
    for (const char* key : StoredKeys::fightKeys) sum += SettingsStore::GetFloat(key);
    return sum;
}

void ArcadeManager::playMusic(const engine::ClipRef& clip) {
    GameUtils::playSoundBackGround(clip, gameObject().getComponent<engine::AudioSource>());
}

void ArcadeManager::CheckCampaignProgress() {
    const int a = SettingsStore::GetInt(StoredKeys::arcadeFighterChoose);
    const bool special = FighterRoster::isSpecial(a);
    const bool soundOn = SettingsStore::soundOn();
    if (fightnumber == StoredKeys::complete) {
        PlayServices::unlockCampaignAchivement(a);
        engine::Image* fighterImage = imageOf(FighterChosen);
        // The achievement goes by the name of the portrait on display, so start() must have set
        // that picture already; without one the name passed is empty.
        PlayServices::unlockCharacterAchivement(fighterImage && fighterImage->sprite ? fighterImage->sprite->name()
                                                                                     : std::string());
        const float total = TotalTime();
        // The comparison is strict, so loading a completed ladder again with the same total posts
        // nothing. A first completion has no stored best and is posted whatever its total.
        if (!SettingsStore::HasKey(StoredKeys::bestscore) || total > SettingsStore::GetFloat(StoredKeys::bestscore)) {
            // The nine fights that make the posted total, kept through a later reset of the ladder (sealed
            // before the report, so a client posting it finds them).
            ReplayArchive::sealCampaign(a);
            // The report is written down as unsent before the best moves on, so no failure between the two
            // can leave a best score that was never reported.
            const GameServiceIds& ids = GameServiceIds::configured();
            PlayServices::putscore(special ? ids.leaderboardSpecial : ids.leaderboardMain, milliseconds(total));
            SettingsStore::SetFloat(StoredKeys::bestscore, total);
        }
        const engine::SpriteRef& picture = finishCampaignSprites[special ? 1 : 0];
        // 0 opens the panel on each visit, 1 (written by PanelMenuBtn()) keeps it closed, and
        // other values leave it as it is.
        const int complete = SettingsStore::GetInt(StoredKeys::campaigncomplete);
        if (complete == 0) {
            setPicture(completeCampaignPanel, picture);
            show(completeCampaignPanel, true);
        } else if (complete == 1) {
            setPicture(completeCampaignPanel, picture);
            show(completeCampaignPanel, false);
        }
        if (engine::Text* t = completeTotaltime.get()) t->text = floatText(total);
        if (soundOn) playMusic(special ? zaroviaWin : win);
        show(playbtn, false);
        show(restartbtn, true);
        return;
    }
    show(playbtn, true);
    show(restartbtn, false);
    // Straight from the campaign introduction its music keeps playing: the ladder starts none of its own.
    if (soundOn && SettingsStore::GetInt(StoredKeys::firstCampaignScreen) == 0) playMusic(special ? zaroviaNormal : normal);
}

void ArcadeManager::improvedPlayArcadeButton() {
    SettingsStore::SetString(StoredKeys::fightNumber, fightnumber);
    show(loadingText, true);
    if (fightnumber != StoredKeys::complete) {
        fightoponent.clear();
        // The fight key doubles as the slot object's name. The opponent is then read back from the
        // portrait that BtnImageSetUp() put there, so sprite names must match the names
        // LadderTable::fighterOf() knows.
        if (engine::GameObject* slot = gameObject().world().find(fightnumber))
            if (auto* image = slot->getComponent<engine::Image>(); image && image->sprite)
                fightoponent = image->sprite->name();
    }
    const int opponent = LadderTable::fighterOf(fightoponent);
    if (opponent >= 0) {
        SettingsStore::SetInt(StoredKeys::arcadeOponent, opponent);
        // With this flag at 0, CheckCampaignProgress() starts the ladder's own music on the next
        // visit.
        SettingsStore::SetInt(StoredKeys::firstCampaignScreen, 0);
    }
    engine::SceneLoader::LoadScene(SceneNames::gameScene);
}

void ArcadeManager::ResetBtn() {
    if (!shown(resetPanel)) show(resetPanel, true);
}

void ArcadeManager::ResetNo() { show(resetPanel, false); }

void ArcadeManager::WatchSlot(int index) {
    const char* key = StoredKeys::fightKey(index);
    // An index without a fight key does nothing, and neither does a press while the reset
    // confirmation is open.
    if (!*key || shown(resetPanel)) return;
    if (const auto file = ReplayArchive::slot(SettingsStore::GetInt(StoredKeys::arcadeFighterChoose), key))
        watchReplays({*file}, SceneNames::arcadeScene);
}

void ArcadeManager::ResetYES() {
    ReplayArchive::clearSlots();
    // Zeroing is enough, because a fight counts as won only above 0; keys that were absent are not
    // created.
    for (const char* key : StoredKeys::fightKeys)
        if (SettingsStore::HasKey(key)) SettingsStore::SetFloat(key, 0.0f);
    SettingsStore::SetInt(StoredKeys::arcadeChosen, 0);
    // Back at 0, the completion panel can open again when the ladder is next completed.
    SettingsStore::SetInt(StoredKeys::campaigncomplete, 0);
    SettingsStore::SetString(StoredKeys::arcadeOrNormal, StoredKeys::arcade);
    SettingsStore::SetInt(StoredKeys::firstCampaignScreen, 0);
    engine::SceneLoader::LoadScene(SceneNames::firstScene);
}

void ArcadeManager::MenuBtn() { engine::SceneLoader::LoadScene(SceneNames::firstScene); }

void ArcadeManager::PanelMenuBtn() {
    SettingsStore::SetInt(StoredKeys::campaigncomplete, 1);
    engine::SceneLoader::LoadScene(SceneNames::firstScene);
}
