// Match start-up, the per-frame work, the end of the match and the clock.
#include "match/GameManager.h"

#include <cmath>
#include <cstdio>
#include <functional>

#include "audio/GameUtils.h"
#include "audio/Sounds.h"
#include "data/FighterRoster.h"
#include "data/SettingsStore.h"
#include "data/StoredKeys.h"
#include "engine/ContentList.h"
#include "engine/ContentPreparer.h"
#include "engine/DetMath.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Trace.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "fighter/CharacterMovement.h"
#include "match/CharacterSounds.h"
#include "match/CustomAdScript.h"
#include "match/HealthManager.h"
#include "match/ResultCaption.h"

namespace {

// Background index per ladder fight: {campaign fighter 14, any other campaign fighter}.
constexpr int ArcadeBackgroundTable[9][2] = {
    {14, 0}, {17, 1}, {20, 2}, {18, 12}, {19, 8}, {15, 4}, {16, 5}, {21, 9}, {22, 13},
};

// Sets the sprite on an Image if the object has one, otherwise on a SpriteRenderer, so one call
// serves interface pictures and world objects. An empty handle or an object with neither component
// is left alone.
void setPicture(const engine::Handle& object, const engine::SpriteRef& sprite) {
    if (!object) return;
    if (auto* image = object->getComponent<engine::Image>()) {
        image->sprite = sprite;
    } else if (auto* renderer = object->getComponent<engine::SpriteRenderer>()) {
        renderer->sprite = sprite;
    }
}

void show(const engine::Handle& object, bool on) {
    if (object) object->setActive(on);
}

// Bounds-checked read of the picture and template lists. A bad index is logged and gives the first
// entry instead: with 23 backgrounds, index 23 gives background 0. An empty list gives T{}, so
// callers must still allow for an empty reference.
template <class T>
T entry(const std::vector<T>& list, int index, const char* what) {
    if (index < 0 || index >= static_cast<int>(list.size())) {
        engine::debugLogOnce(std::string("match:range:") + what,
                             std::string("the fight scene has no ") + what + " " + std::to_string(index));
        return list.empty() ? T{} : list.front();
    }
    return list[static_cast<size_t>(index)];
}

}  // namespace

// Positions outside 0..8 give background 0. Position 1 gives 17 for the special fighter and 1 for
// the others.
int GameManager::arcadeBackground(int fightPosition, bool specialFighter) {
    if (fightPosition < 0 || fightPosition >= 9) return 0;
    return ArcadeBackgroundTable[fightPosition][specialFighter ? 0 : 1];
}

// Finds the ladder position by comparing the stored key with the nine fight keys in order;
// position and fighter then pick the table cell. With the third key stored, fighter 14 gets
// background 20 and another fighter gets 2. The parameter hides the member handle also called
// player.
int GameManager::getFightNumber(int player) const {
    const std::string fight = SettingsStore::GetString(StoredKeys::fightNumber);
    for (int i = 0; i < 9; ++i)
        if (fight == StoredKeys::fightKeys[static_cast<size_t>(i)]) return arcadeBackground(i, player == 14);
    return 0;
}

std::string GameManager::clockText(float seconds) {
    const int minutes = static_cast<int>(seconds) / 60;
    const float rest = engine::DetMath::fmod(seconds, 60.0f);
    char text[48];
    std::snprintf(text, sizeof text, "%d:%.2f", minutes, static_cast<double>(rest));
    return text;
}

// Looked up afresh on each call, and null when the fighter is absent or has no CharacterMovement,
// so callers must check the result.
CharacterMovement* GameManager::playerController() const {
    return player ? player->getComponent<CharacterMovement>() : nullptr;
}

CharacterMovement* GameManager::aiController() const { return ai ? ai->getComponent<CharacterMovement>() : nullptr; }

// Only the bad index is replaced, so a valid choice beside it is kept: stored -1 and 3 become 0
// and 3. The log key holds both numbers, so each distinct bad pair is reported once.
void GameManager::matchFighters(const std::string& mode, int& p, int& o) {
    if (mode == StoredKeys::arcade) {
        p = SettingsStore::GetInt(StoredKeys::arcadeFighterChoose);
        o = SettingsStore::GetInt(StoredKeys::arcadeOponent);
    } else {
        p = SettingsStore::GetInt(StoredKeys::fighterChoose);
        o = SettingsStore::GetInt(StoredKeys::fighterOponent);
    }
    if (FighterRoster::isValid(p) && FighterRoster::isValid(o)) return;
    engine::debugLogOnce("match:fighters:" + std::to_string(p) + ":" + std::to_string(o),
                         "stored fighters " + std::to_string(p) + " and " + std::to_string(o) +
                             " are outside the roster; using fighters 0 and 1");
    if (!FighterRoster::isValid(p)) p = 0;
    if (!FighterRoster::isValid(o)) o = 1;
}

void GameManager::fightIndices(int& p, int& o) const { matchFighters(ArcadeOrNormal, p, o); }

void GameManager::collectContent(engine::ContentList& out) const {
    out.addAll(winOrlose);
    out.addAll(playpause);
    // The fight music of this pair (the same choice update() makes); asked for at load too, before start()
    // has read the mode, so the long piece is made beside the interface's pictures.
    if (const Sounds* bank = Sounds::instance.get(); bank && Sounds::soundOn()) {
        int p = 0, o = 0;
        matchFighters(started() ? ArcadeOrNormal : SettingsStore::GetString(StoredKeys::arcadeOrNormal), p, o);
        // The special fighter on either side is enough to choose the other music. update() must
        // use the same test, or the piece prepared here is not the one played.
        const bool special = p == FighterRoster::specialIndex || o == FighterRoster::specialIndex;
        out.add(special ? bank->zaroviaBackground : bank->background);
    }
    for (const engine::Handle* panel : {&pauseendpanel, &gameoverarcade, &gameovernormal})
        if (engine::GameObject* object = panel->get()) engine::ContentPreparer::collectTree(*object, out);
    // The promotion panel shows once ever, after an arcade fight; ArcadeOrNormal is known from start().
    if (ArcadeOrNormal == StoredKeys::arcade && !SettingsStore::HasKey(StoredKeys::customAdPlayed))
        if (engine::GameObject* object = customAd.get()) engine::ContentPreparer::collectTree(*object, out);
}

void GameManager::start() {
    // 1-2
    pause = false;
    backgroundmusic = false;
    show(pausetext, false);
    show(arcademenubtn, false);
    ArcadeOrNormal = SettingsStore::GetString(StoredKeys::arcadeOrNormal);
    winner = "none";
    m_endTraced = false;
    m_resultsMusic = false;
    // Interruptions from before this match are taken as seen, so the first update() does not pause
    // for them.
    m_interruptionsSeen = engine::Device::interruptions();
    // Any other stored mode plays as a Normal match, so the match still ends on a panel.
    if (ArcadeOrNormal != StoredKeys::arcade && ArcadeOrNormal != StoredKeys::normal) {
        // Once a run for each stored value: an autoplay run enters the scene again for every match.
        engine::debugLogOnce("match:mode:" + std::to_string(std::hash<std::string>{}(ArcadeOrNormal)),
                             "the fight scene was entered with mode '" + engine::logValue(ArcadeOrNormal) +
                                 "'; it plays as a Normal match");
        ArcadeOrNormal = StoredKeys::normal;
    }

    // 3
    int b = 0;
    if (ArcadeOrNormal == StoredKeys::arcade)
        b = getFightNumber(SettingsStore::GetInt(StoredKeys::arcadeFighterChoose));
    else
        b = SettingsStore::GetInt(StoredKeys::background);
    const engine::SpriteRef arena = entry(backgrounds, b, "background");
    setPicture(background, arena);
    // Which arena the match is fought in: the choice screens and the ladder lead here.
    engine::Trace::event("arena", {{"background", b}, {"sprite", arena ? arena->name() : std::string()}});

    // fightIndices() reads ArcadeOrNormal, so this has to follow the settling of the mode above.
    // The two indices then pick the templates, the portraits and the special picture.
    int p = 0, o = 0;
    fightIndices(p, o);

    // 4
    if (specialattackbtn) setPicture(engine::Handle(&specialattackbtn->gameObject()), entry(specialpics, p, "special picture"));

    // 5-6
    engine::World& world = gameObject().world();
    const engine::TemplateRef playerTemplate = entry(fighters, p, "fighter template");
    const engine::TemplateRef aiTemplate = entry(fighters, o, "fighter template");
    const engine::Vec3 playerAt = playerspawn ? playerspawn->worldPosition() : engine::Vec3{-7.6f, 0.0f, 0.0f};
    const engine::Vec3 aiAt = aispawn ? aispawn->worldPosition() : engine::Vec3{7.6f, 0.0f, 0.0f};
    player = playerTemplate ? engine::Handle(world.instantiate(*playerTemplate, playerAt)) : engine::Handle();
    // The negative x scale mirrors the player's fighter; the opponent keeps scale 1, so the two
    // are turned opposite ways.
    if (player) player->setLocalScale({-1.0f, 1.0f, 1.0f});
    ai = aiTemplate ? engine::Handle(world.instantiate(*aiTemplate, aiAt)) : engine::Handle();
    if (!player || !ai)
        engine::debugLogOnce("match:notemplates", "the fight scene lacks its fighter templates");

    // 7
    setPicture(playerPic, entry(sprites, p, "portrait"));
    setPicture(aiPic, entry(sprites, o, "portrait"));

    // 8
    if (ArcadeOrNormal == StoredKeys::arcade && customAd) {
        // The panel calls back into this controller when it closes, and the handler then loads the
        // scene that buttonpressed names.
        if (auto* ad = customAd->getComponent<CustomAdScript>()) ad->OnCustomAdClosed = [this] { OnCustomAdClosed(); };
    }

    // 9-11
    volumeoffon = SettingsStore::HasKey(StoredKeys::soundOFFON) ? SettingsStore::GetString(StoredKeys::soundOFFON)
                                                                 : std::string(StoredKeys::on);
    gameEnd = false;
    audioPl = gameObject().getComponent<engine::AudioSource>();

    // 12-14
    if (ai) ai->setLocalScale({1.0f, 1.0f, 1.0f});
    CharacterMovement* pc = playerController();
    CharacterMovement* ac = aiController();
    if (pc) {
        pc->AiOrPlayer = "Player";
        pc->enemy = ai;
    }
    if (ac) {
        ac->AiOrPlayer = "Ai";
        ac->enemy = player;
    }
    // These are class-wide pointers to components of this scene, so each match start-up has to
    // replace them. They become null when a fighter is missing.
    HealthManager::Player = pc;
    HealthManager::Ai = ac;

    // 15
    completefight = false;
    starttime = static_cast<float>(engine::Time::time());
}

void GameManager::update() {
    // 0. Interrupted or covered: paused, the pause panel up; the covered game stays paused.
    const unsigned interruptions = engine::Device::interruptions();
    // pauseplayBtn() is a toggle, so it is called only when the match is not yet paused; otherwise
    // a second interruption would resume the match.
    if ((interruptions != m_interruptionsSeen || engine::Device::covered()) && !pause && !gameEnd) pauseplayBtn();
    m_interruptionsSeen = interruptions;
    // 1. The fight music starts once, when the opening is over.
    if (volumeoffon == StoredKeys::on && CharacterSounds::gamestarts && !backgroundmusic) {
        int p = 0, o = 0;
        fightIndices(p, o);
        Sounds* bank = Sounds::instance.get();
        if (!bank) engine::debugLogOnce("match:nobank", "the fight scene has no sound bank");
        const bool special = p == FighterRoster::specialIndex || o == FighterRoster::specialIndex;
        if (bank) GameUtils::playSoundBackGround(special ? bank->zaroviaBackground : bank->background, audioPl);
        // Set even when there is no sound bank, so the attempt is made once and not on each frame.
        backgroundmusic = true;
    }
    // 2
    if (gameEnd && !completefight) endOfMatch();
    // After the end clip, the end panels wait over a quiet loop rather than in silence.
    if (completefight && !m_resultsMusic && volumeoffon == StoredKeys::on && audioPl && !audioPl->isPlaying()) {
        if (Sounds* bank = Sounds::instance.get()) GameUtils::playSoundBackGround(bank->results, audioPl);
        m_resultsMusic = true;
    }
    // 3
    if (!gameEnd && !pause && CharacterSounds::gamestarts) counttime();
    // 4
    if (specialattackbtn) {
        const CharacterMovement* pc = playerController();
        specialattackbtn->interactable = pc && pc->specialready;
    }
    // 5
    if (pause || !CharacterSounds::gamestarts) timepaused += engine::Time::deltaTime();
}

// Called on each frame after gameEnd until completefight is set. The first pass that finds a
// fighter without health fixes the winner and prepares the panel. With sound on, later passes wait
// for CharacterSounds::showpop before the result sound, the report and the panel; with sound off
// one pass does it all.
void GameManager::endOfMatch() {
    // Decided once: a blow still landing while the closing lines play must not turn the result over.
    if (winner == "none") {
        const CharacterMovement* pc = playerController();
        const CharacterMovement* ac = aiController();
        // The player is tested first, so when both fighters are down the result is a loss. If
        // neither is down, nothing is decided and the next frame tries again.
        if (pc && pc->health <= 0.0f)
            winner = "ai";
        else if (ac && ac->health <= 0.0f)
            winner = "player";
        else
            return;
        prepareEndGamePanel(ArcadeOrNormal, winner);
    }

    GameUtils::stopsound(audioPl);

    if (ArcadeOrNormal == StoredKeys::arcade) {
        const std::string key = SettingsStore::GetString(StoredKeys::fightNumber);
        // A win stores its time under the fight's own key and a loss stores 0: a win in 42.5
        // seconds stores 42.5. Waiting frames write the same value again, as winner and t no
        // longer change. The index test keeps a stray FightNumber from creating a key.
        if (StoredKeys::fightIndex(key) >= 0)
            SettingsStore::SetFloat(key, winner == "player" ? t : 0.0f);
        else
            engine::debugLogOnce(
                "match:nofightkey:" + std::to_string(std::hash<std::string>{}(key)),
                "an arcade fight ended with FightNumber '" + engine::logValue(key) + "'; no result stored");
    }

    if (volumeoffon == StoredKeys::on) {
        // Returning before completefight is set holds the panel back until the closing lines allow
        // it, and also means the result sound is started only once.
        if (!CharacterSounds::showpop) return;
        if (Sounds* bank = Sounds::instance.get())
            GameUtils::playSound(winner == "ai" ? bank->lose : bank->aplause, audioPl);
    }
    if (!m_endTraced) {
        m_endTraced = true;
        engine::Trace::event("match", {{"phase", "end"}, {"winner", winner}, {"time", t}});
        if (matchEnded) matchEnded(winner, t);
    }
    activateEndGamePanel(ArcadeOrNormal, winner);
    // Ends the calls from update() and unlocks the end-panel buttons, which do nothing before
    // this.
    completefight = true;
}

void GameManager::counttime() {
    // Fighting time is the time since start() less the opening and the pauses: started at 100, now
    // 110, with timepaused 5.5, gives 4.5 seconds. The sum is done in double, and a result below 0
    // is raised to 0.
    double e = engine::Time::time() - static_cast<double>(starttime) - static_cast<double>(timepaused);
    if (e < 0.0) e = 0.0;
    t = static_cast<float>(e);
    if (timer) timer->text = clockText(t);
}

void GameManager::prepareEndGamePanel(const std::string& x, const std::string& y) const {
    const engine::Handle& panel = x == StoredKeys::arcade ? gameoverarcade : gameovernormal;
    if (y != "player" && y != "ai") return;
    if (!panel) return;
    if (auto* caption = panel->getComponentInChildren<ResultCaption>()) caption->prepareFor(y == "player");
}

void GameManager::activateEndGamePanel(const std::string& x, const std::string& y) {
    const bool won = y == "player";
    if (y != "player" && y != "ai") return;
    if (x == StoredKeys::arcade) {
        setPicture(winOrlosepicArcade, winOrlose[won ? 0 : 1]);
        show(gameoverarcade, true);
        // After a win only the next button remains: retry is hidden here and the menu button was
        // hidden by start(). After a loss retry and menu take its place.
        if (won) {
            show(restartCampaignBattle, false);
        } else {
            show(restartCampaignBattle, true);
            show(arcademenubtn, true);
            show(arcadenextbtn, false);
        }
    } else if (x == StoredKeys::normal) {
        setPicture(winOrlosepicNormal, winOrlose[won ? 0 : 1]);
        show(gameovernormal, true);
    }
}
