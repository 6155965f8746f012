/*
 * Builds the fight scene in code: arena, sound bank, tutorial, controllers, HUD, touch controls,
 * pause and end panels, and the promotion panel. build() creates the objects, hangs the handlers
 * on their buttons, and last fills the handles and picture lists that GameManager and
 * HealthManager work with during the match. The order counts: the bank precedes the tutorial, and
 * a panel is switched off only after its contents are made. The helpers above it make the
 * opening's texts, result captions, tutorial screens and voice clips, and registerMatchScenes()
 * ties build() to the scene's name.
 */
#include "match/GameScene.h"
#include "match/ResultCaption.h"

#include <SDL.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "audio/Sounds.h"
#include "content/sound/SynthCatalogue.h"
#include "content/ui/MatchArt.h"
#include "content/ui/UiPalette.h"
#include "data/FighterRoster.h"
#include "data/SceneNames.h"
#include "data/SettingsStore.h"
#include "data/StoredKeys.h"
#include "engine/CacheCopyHold.h"
#include "engine/Animator.h"
#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Physics.h"
#include "engine/Render.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "fighter/FighterTemplates.h"
#include "fighter/JoyStick.h"
#include "frontend/TutorialManager.h"
#include "match/AnimatorAlpha.h"
#include "match/Borders.h"
#include "match/CharacterSounds.h"
#include "match/CustomAdScript.h"
#include "match/GameManager.h"
#include "match/HealthManager.h"
#include "match/MatchHud.h"
#include "match/MatchKeyboard.h"
#include "match/OpeningCue.h"
#include "match/TouchControls.h"
#include "match/TouchLayout.h"
#include "ui/Call.h"
#include "ui/MenuNavigation.h"
#include "ui/SelectionMark.h"
#include "ui/Widgets.h"

namespace {

using content::ArenaLayout;
using content::MatchArt;
using content::UiPalette;
using engine::Color;
using engine::GameObject;
using engine::Vec2;
using engine::World;

using ui::addImage;
using ui::addText;
using ui::at;
using ui::iconButton;
using ui::label;
using ui::panel;
using ui::stretch;
using ui::textButton;
using ui::withAlpha;

// The opening's look over the arena, under the gauges: both names and the versus mark, then FIGHT!.
OpeningCue& openingCue(World& world, GameObject& canvas) {
    // The names sit 470 left and right of the versus mark: a 640 wide name ends 150 from the
    // centre and the 260 wide mark ends at 130, which leaves 20 between them. The cue is on an
    // object of its own, so hiding both groups does not hide it.
    GameObject& names = ui::object(world, "openingNames", canvas, at({0.5f, 1.0f}, {0, -370}, {1700, 200}));
    const auto name = [&](const std::string& id, float x) {
        GameObject& o = ui::object(world, id, names, at({0.5f, 0.5f}, {x, 0}, {640, 140}));
        return engine::Ref<engine::Text>(addText(o, "", 104, true));
    };
    auto& cue = world.createObject("OpeningCue").addComponent<OpeningCue>();
    cue.playerName = name("openingPlayerName", -470);
    cue.opponentName = name("openingOpponentName", 470);
    addText(ui::object(world, "openingVersus", names, at({0.5f, 0.5f}, {0, 0}, {260, 200})), "VS", 150, true,
            UiPalette::accent);
    names.setActive(false);
    GameObject& fight = ui::object(world, "openingFight", canvas, at({0.5f, 0.5f}, {0, 170}, {1200, 260}));
    // Grows in from one picture: a new one at every size would cost each frame of the grow.
    addText(fight, "FIGHT!", 220, true, UiPalette::accent).scalesPicture = true;
    fight.setActive(false);
    cue.names = engine::Handle(names);
    cue.fight = engine::Handle(fight);
    return cue;
}

// The result's words under an end panel's picture, following the picture shown.
void resultCaption(World& world, const std::string& name, GameObject& card, GameObject& picture) {
    // The picture must already have its Image, since the reference is taken here; both callers add
    // it first. winSprite tells the caption which picture stands for a win.
    GameObject& o = label(world, name, card, at({0.5f, 1.0f}, {0, -470}, {800, 110}), "", 96, true);
    auto& caption = o.addComponent<ResultCaption>();
    caption.picture = engine::Ref<engine::Image>(picture.getComponent<engine::Image>());
    caption.winSprite = MatchArt::winPicture();
}

// The end panel's way to see the fight again: a round play button in the card's corner.
void watchButton(World& world, const std::string& name, GameObject& card, std::function<void()> onClick) {
    GameObject& watch = iconButton(world, name, card, at({1.0f, 1.0f}, {-100, -100}, {140, 140}),
                                   MatchArt::playIcon(), 255, std::move(onClick));
    label(world, name + "Label", watch, at({0.5f, 0.0f}, {0, -28}, {200, 50}), "Watch", 38);
}

// --- tutorial ---

std::shared_ptr<const engine::AnimatorController> fadeController(const std::string& trigger) {
    // Makes the controller of one tutorial screen: Shown holds alpha at 1, and the trigger moves
    // it to FadeOut, where alpha falls from 1 to 0 in 0.25 seconds. No transition leads back, so a
    // faded screen stays faded.
    auto shown = std::make_shared<engine::AnimClip>();
    shown->name = "TutorialShown";
    shown->length = 1.0f;
    // Looped, because this state lasts until the trigger comes and the clip is only 1 second long.
    shown->loop = true;
    shown->curves.push_back({"alpha", {{0.0f, 1.0f}, {1.0f, 1.0f}}});
    auto fade = std::make_shared<engine::AnimClip>();
    fade->name = "TutorialFadeOut";
    fade->length = 0.25f;
    fade->curves.push_back({"alpha", {{0.0f, 1.0f, engine::Ease::EaseIn}, {0.25f, 0.0f}}});

    auto controller = std::make_shared<engine::AnimatorController>();
    controller->params.push_back({trigger, engine::ParamKind::Trigger});
    controller->states.push_back({"Shown", shown});
    controller->states.push_back({"FadeOut", fade});
    engine::AnimTransition toFade;
    toFade.from = "Shown";
    toFade.to = "FadeOut";
    toFade.conditions.push_back({trigger, engine::CondOp::Trigger});
    // No blending is needed: the fade curve itself starts at alpha 1, where Shown leaves off.
    toFade.blendSeconds = 0.0f;
    controller->transitions.push_back(toFade);
    controller->entryState = "Shown";
    return controller;
}

const char* const kTutorialCaptions[4] = {
    "Drag the joystick to walk. Push it up to jump.",
    "Tap the fist to punch and kick. Stand still to strike.",
    "When the special gauge is full, tap your weapon to throw it.",
    "Hold the shield to block. Blocked blows do no harm.",
};

// index must be 1 to 4. It names the objects and picks the picture and the fade trigger; less one
// it picks the caption, so screen 2 takes kTutorialCaptions[1].
GameObject& tutorialScreen(World& world, GameObject& canvas, int index) {
    GameObject& screen = ui::object(world, "screen" + std::to_string(index), canvas, stretch());
    addImage(screen, nullptr, Color{10, 8, 18, 255});
    GameObject& picture = ui::reachScreenEdges(ui::object(world, "screen" + std::to_string(index) + "Picture",
                                                          screen, at({0.5f, 0.5f}, {0, 0}, {1920, 1080})));
    addImage(picture, MatchArt::tutorialScreen(index), Color{}, false);
    label(world, "screen" + std::to_string(index) + "Caption", screen, at({0.5f, 0.0f}, {0, 150}, {1700, 90}),
          kTutorialCaptions[index - 1], 60, true);
    label(world, "screen" + std::to_string(index) + "Hint", screen, at({0.5f, 0.0f}, {0, 70}, {1200, 60}),
          "Tap to continue  (" + std::to_string(index) + "/4)", 38);
    screen.addComponent<engine::Animator>().controller = fadeController(TutorialManager::fadeOutTrigger(index));
    screen.addComponent<AnimatorAlpha>();
    return screen;
}

// --- sound ---


// A voice line is read (and, once played, decoded) once a run: every fight shares the clip. Heap-held and
// never destroyed, as the mixer is.
engine::ClipRef voiceLine(const std::string& dir, const std::string& line) {
    static auto* lines = new std::map<std::string, engine::ClipRef>;
    const std::string path = dir + line + ".ogg";
    // try_emplace adds an empty entry only for a path not met before, and just then the file is
    // opened. Whatever fromFile returns is kept, so a line that gave no clip is not tried again in
    // later fights.
    auto [it, added] = lines->try_emplace(path);
    if (added) it->second = engine::AudioClip::fromFile(line, path);
    return it->second;
}

// The three lists run in roster order, so one fighter index finds the start, win and lose line.
// The file names are the roster name plus _start, _win or _lose.
void fillVoices(CharacterSounds& voices) {
    const std::string dir = GameScene::assetDirectory() + "/voices/";
    for (int i = 0; i < FighterRoster::count; ++i) {
        const std::string& name = FighterRoster::name(i);
        voices.charstart.push_back(voiceLine(dir, name + "_start"));
        voices.charwin.push_back(voiceLine(dir, name + "_win"));
        voices.charlose.push_back(voiceLine(dir, name + "_lose"));
    }
}

}  // namespace

// Tries the directories in order and takes the first that holds a voices folder, so an unrelated
// folder called assets is passed over. A base path of /game/bin/ gives /game/bin/assets first,
// then /game/assets. If none matches, the plain relative name comes back unchecked.
std::string GameScene::assetDirectory() {
    namespace fs = std::filesystem;
    std::vector<fs::path> candidates;
    // SDL may return null here. The string it returns belongs to the caller, so it is released
    // with SDL_free once the paths have been made from it.
    if (char* base = SDL_GetBasePath()) {
        candidates.emplace_back(fs::path(base) / "assets");
        candidates.emplace_back(fs::path(base) / ".." / "assets");
        SDL_free(base);
    }
#ifdef ZANFRAY_SOURCE_DIR
    candidates.emplace_back(fs::path(ZANFRAY_SOURCE_DIR) / "assets");
#endif
    candidates.emplace_back(fs::path("assets"));
    // With an error code is_directory reports a missing or unreadable path as false instead of
    // throwing, so the search goes on.
    std::error_code ec;
    for (const fs::path& dir : candidates)
        if (fs::is_directory(dir / "voices", ec)) return dir.lexically_normal().string();
    return "assets";
}

// GameManager::start() depends on what is wired here, so a new handle or list must be filled
// before build() returns.
void GameScene::build(World& world) {
    // --- the arena ---
    GameObject& background = ui::arenaView(world);

    GameObject& floor = world.createObject("Floor");
    floor.setTag("ground");
    // The box is 2 high and its object sits 1 below kFloorY, so with the box centred its upper
    // face lies at kFloorY, the height of both spawn points.
    floor.setLocalPosition({0.0f, ArenaLayout::kFloorY - 1.0f, 0.0f});
    floor.addComponent<engine::BoxCollider2D>().size = {80.0f, 2.0f};

    GameObject& playerspawn = world.createObject("playerspawn");
    // The player starts on the left and the opponent on the right, equally far from the middle.
    // GameManager::start() takes only the positions from these objects and creates the fighters
    // there.
    playerspawn.setLocalPosition({-GameScene::kSpawnX, ArenaLayout::kFloorY, 0.0f});
    GameObject& aispawn = world.createObject("aispawn");
    aispawn.setLocalPosition({GameScene::kSpawnX, ArenaLayout::kFloorY, 0.0f});

    // --- the sound bank, before the tutorial: the tutorial takes its music from the bank at load time ---
    GameObject& soundsObject = world.createObject("Sounds");
    soundsObject.addComponent<Sounds>().fillWithSynthesizedClips();

    // --- the tutorial overlay, on its own canvas above everything ---
    GameObject& tutorialObject = world.createObject("TutorialManager");
    tutorialObject.addComponent<engine::Canvas>().sortingOrder = 20;
    tutorialObject.addComponent<engine::AudioSource>();
    GameObject* screens[4];
    for (int i = 0; i < 4; ++i) screens[i] = &tutorialScreen(world, tutorialObject, i + 1);
    auto& tutorial = tutorialObject.addComponent<TutorialManager>();
    tutorial.screen1 = engine::Handle(screens[0]);
    tutorial.screen2 = engine::Handle(screens[1]);
    tutorial.screen3 = engine::Handle(screens[2]);
    tutorial.screen4 = engine::Handle(screens[3]);

    // --- controllers ---
    GameObject& gmObject = world.createObject("GameManager");
    gmObject.addComponent<engine::AudioSource>();
    auto& gm = gmObject.addComponent<GameManager>();
    // What the fight makes is copied to the page's storage after it, not during its frames.
    gmObject.addComponent<engine::CacheCopyHold>();
    const engine::Ref<GameManager> gmRef(gm);
    auto& keyboard = gmObject.addComponent<MatchKeyboard>();
    keyboard.gameManager = gmRef;

    GameObject& healthObject = world.createObject("HealthManager");
    auto& health = healthObject.addComponent<HealthManager>();

    GameObject& voicesObject = world.createObject("CharacterSounds");
    voicesObject.addComponent<engine::AudioSource>();
    auto& voices = voicesObject.addComponent<CharacterSounds>();
    fillVoices(voices);

    world.createObject("Borders").addComponent<Borders>();

    // --- the HUD and the controls ---
    // The fight's keys are MatchKeyboard's; each panel below carries its own keyboard navigation, live only while
    // it is shown, so the arrows walk the fighter in the fight and the panel's buttons on a panel.
    GameObject& canvas = world.createObject("Canvas");
    canvas.addComponent<engine::Canvas>();

    const MatchHud hud = MatchHud::build(world, canvas);
    voices.cue = engine::Ref<OpeningCue>(openingCue(world, canvas));

    // Wraps a GameManager method as a button handler. The Ref is captured by value, so a handler
    // does not depend on the locals of build() after it has returned.
    const auto call = [gmRef](void (GameManager::*handler)()) { return ui::call(gmRef, handler); };

    // While paused a veil dims the arena and the gauges (not the controls: blocking works while paused); it
    // follows the pause caption, which the controller shows and hides.
    auto& pauseVeil = ui::object(world, "pauseVeil", canvas, stretch()).addComponent<SelectionMark>();
    pauseVeil.color = ui::kVeil;
    // The pause button and the leave button beside it, together so the keyboard walks them while paused.
    GameObject& pauseControls = ui::object(world, "pauseControls", canvas, stretch());
    GameObject& pauseButton = iconButton(world, "pauseplaybtn", pauseControls, at({0.5f, 1.0f}, {0, -190}, {130, 130}),
                                         MatchArt::pauseIcon());
    pauseButton.getComponent<engine::Button>()->onClick = call(&GameManager::pauseplayBtn);
    GameObject& backButton = iconButton(world, "backButton", pauseControls, at({0.5f, 1.0f}, {170, -190}, {130, 130}),
                                        MatchArt::backIcon());
    backButton.getComponent<engine::Button>()->onClick = call(&GameManager::backBtn);
    // pauseplayBtn() shows this button on pause and hides it on resume, so it is not offered while
    // the fight runs.
    backButton.setActive(false);
    GameObject& pausetext = label(world, "pausetext", canvas, at({0.5f, 0.5f}, {0, 120}, {900, 160}), "PAUSED", 130,
                                  true);
    // Tied to the PAUSED caption and not to pauseControls, which stays active through the match;
    // otherwise the arrows would walk these buttons during the fight.
    ui::menuNavigation(world, pauseControls, "", "backButton").shownWith = engine::Handle(pausetext);
    pauseVeil.chosen = engine::Handle(pausetext);
    pausetext.setActive(false);

    // The joystick and the attack, special and block buttons where the player put them (the default
    // keeps both fighters' start positions clear).
    const TouchControls controls = TouchControls::build(
        world, canvas, TouchLayout::load(canvas.getComponent<engine::Canvas>()->safeSize()), 0);
    controls[TouchLayout::kJoyStick].addComponent<JoyStick>();
    GameObject& special = controls[TouchLayout::kSpecialAttackBtn];
    // The fight buttons act on onPress, as the finger goes down, and not on onClick as the menu
    // buttons do. Block also needs onRelease, since it lasts as long as the button is held.
    ui::buttonOf(controls[TouchLayout::kFistAttackBtn]).onPress = call(&GameManager::FistAttackBtn);
    ui::buttonOf(special).onPress = call(&GameManager::SpecialAbilityAttackBtn);
    engine::Button& blockButton = ui::buttonOf(controls[TouchLayout::kBlockOn]);
    blockButton.onPress = call(&GameManager::BlockOn);
    blockButton.onRelease = call(&GameManager::BlockOff);
    keyboard.attackButton = engine::Ref<engine::Button>(ui::buttonOf(controls[TouchLayout::kFistAttackBtn]));
    keyboard.specialButton = engine::Ref<engine::Button>(ui::buttonOf(special));
    keyboard.blockButton = engine::Ref<engine::Button>(blockButton);

    // Leave-match confirmation.
    GameObject* card = nullptr;
    // panel() points card at the new panel's card. The same variable serves three panels in turn,
    // so the contents of one must be added before the next panel() call.
    GameObject& pauseendpanel = panel(world, "pauseendpanel", canvas, {960, 440}, card);
    label(world, "pauseendQuestion", *card, at({0.5f, 1.0f}, {0, -110}, {860, 110}), "Leave the match?", 80, true);
    label(world, "pauseendNote", *card, at({0.5f, 1.0f}, {0, -190}, {860, 60}), "This fight will not count.", 40);
    // Yes and No are 320 wide with centres 190 either side of the middle, so they reach from 30 to
    // 350, inside the card's half width of 480 and with 60 between them.
    textButton(world, "PauseEndYes", *card, at({0.5f, 0.0f}, {-190, 110}, {320, 130}), "Yes", false,
               call(&GameManager::PauseEndYes));
    textButton(world, "PauseEndNo", *card, at({0.5f, 0.0f}, {190, 110}, {320, 130}), "No", true,
               call(&GameManager::PauseEndNo));
    ui::menuNavigation(world, pauseendpanel, "PauseEndNo", "PauseEndNo");
    pauseendpanel.setActive(false);

    // Normal end panel.
    GameObject& gameovernormal = panel(world, "gameovernormal", canvas, {1000, 760}, card);
    GameObject& picNormal = ui::object(world, "winOrlosepicNormal", *card, at({0.5f, 1.0f}, {0, -230}, {640, 360}));
    // Only a first picture: activateEndGamePanel() puts in the win or lose picture when the panel
    // is shown.
    addImage(picNormal, MatchArt::winPicture(), Color{}, false);
    resultCaption(world, "resultCaptionNormal", *card, picNormal);
    textButton(world, "RestartBtn", *card, at({0.5f, 0.0f}, {-200, 130}, {340, 130}), "Retry", true,
               call(&GameManager::RestartBtn));
    textButton(world, "MenuBtn", *card, at({0.5f, 0.0f}, {200, 130}, {340, 130}), "Menu", false,
               call(&GameManager::MenuBtn));
    watchButton(world, "WatchBtn", *card, call(&GameManager::WatchBtn));
    ui::menuNavigation(world, gameovernormal, "MenuBtn", "RestartBtn");
    gameovernormal.setActive(false);

    // Arcade end panel: next fight after a win; retry and menu after a loss.
    GameObject& gameoverarcade = panel(world, "gameoverarcade", canvas, {1000, 760}, card);
    GameObject& picArcade = ui::object(world, "winOrlosepicArcade", *card, at({0.5f, 1.0f}, {0, -230}, {640, 360}));
    addImage(picArcade, MatchArt::winPicture(), Color{}, false);
    resultCaption(world, "resultCaptionArcade", *card, picArcade);
    // Retry covers -370 to -30 from the middle, Ladder 30 to 370 and Next fight -200 to 200, so
    // Next fight would overlap both others. activateEndGamePanel() shows either Next fight alone
    // or the other two.
    GameObject& retryArcade = textButton(world, "restartCampaignBattle", *card, at({0.5f, 0.0f}, {-200, 130}, {340, 130}),
                                         "Retry", true, call(&GameManager::RestartBtn));
    GameObject& nextArcade = textButton(world, "arcadenextbtn", *card, at({0.5f, 0.0f}, {0, 130}, {400, 130}),
                                        "Next fight", true, call(&GameManager::arcadeMenuBtn));
    GameObject& menuArcade = textButton(world, "arcademenubtn", *card, at({0.5f, 0.0f}, {200, 130}, {340, 130}),
                                        "Ladder", false, call(&GameManager::arcadeMenuBtn));
    menuArcade.setActive(false);
    watchButton(world, "arcadeWatchBtn", *card, call(&GameManager::WatchBtn));
    // Two names are given because only one of these buttons is active at a time: Next fight after
    // a win, Retry after a loss.
    ui::menuNavigation(world, gameoverarcade, "arcademenubtn", "arcadenextbtn|restartCampaignBattle");
    gameoverarcade.setActive(false);

    GameObject& loadingArcade = ui::loadingNotice(world, "loadingtextarcade", canvas);
    GameObject& loadingNormal = ui::loadingNotice(world, "loadingtextnormal", canvas);

    // The promotion panel: the poster opens the store page; the close button comes later.
    GameObject& customAd = ui::object(world, "customAd", canvas, stretch());
    addImage(customAd, nullptr, Color{8, 8, 14, 255});
    auto& ad = customAd.addComponent<CustomAdScript>();
    const engine::Ref<CustomAdScript> adRef(ad);
    // Drawn 21:9 wide, its content in the middle 1920, so no screen shape shows bars beside it.
    GameObject& poster =
        ui::reachScreenEdges(ui::object(world, "Redirect", customAd, at({0.5f, 0.5f}, {0, 0}, {2520, 1080})));
    addImage(poster, MatchArt::promotionPoster());
    // The poster leaves its name plate and its pitch box free for these (their places are the 1920 middle's).
    label(world, "RedirectTitle", poster, at({0, 1}, {300 + 680, -258}, {470, 110}), "Zanfray Coach", 68, true);
    // The poster is 2520 wide, so its middle 1920 starts at (2520 - 1920) / 2 = 300. Adding 500
    // puts this text at 800 from the poster's left edge; the title uses 300 + 680 = 980 in the
    // same way.
    label(world, "RedirectPitch", poster, at({0, 1}, {300 + 500, -510}, {760, 130}),
          "Your training partner between fights.\nTap the poster to get it.", 40);
    // The Ref is checked on each tap, so a tap does nothing once the component is gone. The close
    // button below does likewise.
    poster.addComponent<engine::Button>().onClick = [adRef] {
        if (CustomAdScript* a = adRef.get()) a->Redirect();
    };
    GameObject& close = textButton(world, "closeButton", customAd, at({1.0f, 1.0f}, {-110, -90}, {160, 130}), "X",
                                   false, [adRef] {
                                       if (CustomAdScript* a = adRef.get()) a->CloseAd();
                                   });
    // CustomAdScript::update() counts only while this button is hidden and then shows it, after 5
    // seconds by default.
    close.setActive(false);
    ad.closeButton = engine::Handle(close);
    ui::menuNavigation(world, customAd, "closeButton", "closeButton");
    customAd.setActive(false);

    // --- wiring ---
    gm.fighters = makeFighterTemplates();
    gm.playerspawn = engine::Handle(playerspawn);
    gm.aispawn = engine::Handle(aispawn);
    gm.playerPic = engine::Handle(hud.playerPic);
    gm.aiPic = engine::Handle(hud.aiPic);
    // Pictures are drawn when first shown, so the lists are whole while a match draws only its own.
    for (int i = 0; i < FighterRoster::count; ++i) {
        // fighters, sprites and specialpics are read with the same fighter index, so each list
        // must follow the roster order with one entry per fighter. For an index past the end of a
        // short list, entry() falls back to the first element.
        gm.sprites.push_back(MatchArt::portrait(i));
        gm.specialpics.push_back(MatchArt::specialIcon(i));
    }
    gm.timer = engine::Ref<engine::Text>(hud.timer);
    gm.gameoverarcade = engine::Handle(gameoverarcade);
    gm.gameovernormal = engine::Handle(gameovernormal);
    // The order matters: activateEndGamePanel() takes entry 0 for a win and entry 1 for a loss.
    gm.winOrlose = {MatchArt::winPicture(), MatchArt::losePicture()};
    gm.winOrlosepicArcade = engine::Handle(picArcade);
    gm.winOrlosepicNormal = engine::Handle(picNormal);
    gm.background = engine::Handle(background);
    // The list index is the background number. ArcadeBackgroundTable goes up to 22, so
    // kBackgroundCount has to be at least 23 for each ladder arena to be found.
    for (int i = 0; i < ArenaLayout::kBackgroundCount; ++i) gm.backgrounds.push_back(MatchArt::background(i));
    // GameManager uses this reference in two ways: start() sets the fighter's special picture on
    // its object, and update() switches interactable with the special's charge.
    gm.specialattackbtn = engine::Ref<engine::Button>(special.getComponent<engine::Button>());
    // The order matters here too: entry 0, the play icon, shows while paused, and entry 1, the
    // pause icon, while the fight runs.
    gm.playpause = {MatchArt::playIcon(), MatchArt::pauseIcon()};
    gm.pauseendpanel = engine::Handle(pauseendpanel);
    gm.pauseplaybtn = engine::Handle(pauseButton);
    gm.backButton = engine::Handle(backButton);
    gm.restartCampaignBattle = engine::Handle(retryArcade);
    gm.pausetext = engine::Handle(pausetext);
    gm.arcadenextbtn = engine::Handle(nextArcade);
    gm.arcademenubtn = engine::Handle(menuArcade);
    gm.loadingtextarcade = engine::Handle(loadingArcade);
    gm.loadingtextnormal = engine::Handle(loadingNormal);
    gm.customAd = engine::Handle(customAd);

    // HealthManager gets its HUD objects here, but the two fighters only from
    // GameManager::start(), once they exist.
    health.playerhlt = engine::Handle(hud.playerhlt);
    health.AiHlt = engine::Handle(hud.AiHlt);
    health.specialPlayer = engine::Handle(hud.specialPlayer);
    health.specialAi = engine::Handle(hud.specialAi);
}

// Only registers the builder under the scene's name. build() runs when that scene is loaded, as
// RestartBtn() does, so a retry gets freshly made objects.
void registerMatchScenes(engine::Engine& engine) { engine.registerScene(SceneNames::gameScene, &GameScene::build); }
