/*
 * Builds the main menu, the campaign introduction, the settings and the about screen, and
 * registers their builders with the engine. A builder lays out a canvas, creates a controller
 * object and binds buttons to that controller through a reference, then finishes with the keyboard
 * navigation. Where a controller has fields for scene objects, they are filled once those objects
 * exist. The menu, settings and about screens create the shared background music, while the
 * introduction brings its own audio source.
 */
#include "frontend/MenuScenes.h"

#include <string>

#include "engine/Audio.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/UI.h"
#include "engine/World.h"

#include "arcade/PlayServices.h"
#include "content/sound/SynthPrefetch.h"
#include "content/ui/MatchArt.h"
#include "content/ui/MenuArt.h"
#include "content/ui/UiPalette.h"
#include "data/FighterRoster.h"
#include "data/GameIdentity.h"
#include "data/SceneNames.h"
#include "data/SettingsStore.h"
#include "data/StoredKeys.h"
#include "frontend/AboutUsManager.h"
#include "frontend/BackGroundMusic.h"
#include "frontend/FirstSceneManager.h"
#include "frontend/IntroScene.h"
#include "frontend/SettingsManager.h"
#include "ui/Call.h"
#include "ui/MenuNavigation.h"
#include "ui/Widgets.h"

namespace {

using content::MatchArt;
using content::MenuArt;
using engine::GameObject;
using engine::World;
using ui::at;
using ui::call;
using ui::label;
using ui::textButton;

// The campaign theme of the special fighter (one clip for the process, so its samples are made once).
engine::ClipRef zaroviaTheme() {
    // A local static is initialised once, on the first call, even when several threads arrive
    // together. The clip reference is never deleted, so it stays valid through static destruction
    // at exit.
    static const engine::ClipRef* theme =
        new engine::ClipRef(content::SynthPrefetch::clip("zaroviaSong", "zaroviaSong"));
    return *theme;
}

// A text block on the left of a card, several lines.
GameObject& paragraph(World& world, const std::string& name, GameObject& card, engine::Vec2 position,
                      engine::Vec2 size, const std::string& text, float fontSize) {
    // Anchor and pivot are both top centre, so `position` gives the block's top edge measured from
    // the card's top, and a larger height extends downwards only.
    GameObject& o = label(world, name, card, at({0.5f, 1.0f}, position, size, {0.5f, 1.0f}), text, fontSize);
    return o;
}

}  // namespace

void MenuScenes::buildFirstScene(World& world) {
    GameObject& canvas = ui::screen(world);
    ui::backdrop(world, "menuBackdrop", canvas, MenuArt::menuBackdrop());
    label(world, "title", canvas, at({0.5f, 1.0f}, {0, -130}, {1400, 220}), GameIdentity::name, 190, true);
    label(world, "tagline", canvas, at({0.5f, 1.0f}, {0, -268}, {1400, 60}), "Fifteen fighters. One ladder.",
          42);

    // The services object starts with the menu, before anything reports to the client.
    GameObject& servicesObject = world.createObject("PlayServices");
    // Kept as a reference because the two buttons in the leaderboard panel call this component and
    // not the menu's controller.
    const engine::Ref<PlayServices> services(servicesObject.addComponent<PlayServices>());
    GameObject& managerObject = world.createObject("FirstSceneManager");
    auto& menu = managerObject.addComponent<FirstSceneManager>();
    const engine::Ref<FirstSceneManager> m(menu);

    // The mode buttons down the middle, the small ones under them.
    textButton(world, "ArcadeBtn", canvas, at({0.5f, 0.5f}, {0, 130}, {580, 150}), "Arcade", true,
               call(m, &FirstSceneManager::ArcadeBtn));
    // The button object is kept because the controller needs its Button, to close it while the
    // notice runs.
    GameObject& oneVsOne = textButton(world, "onevsonebutton", canvas, at({0.5f, 0.5f}, {0, -40}, {580, 150}),
                                      "One vs One", false, call(m, &FirstSceneManager::OneVsOneBTN));
    textButton(world, "SettingsBtn", canvas, at({0.5f, 0.5f}, {-160, -200}, {300, 130}), "Settings", false,
               call(m, &FirstSceneManager::SettingsBtn));
    textButton(world, "AboutUsBtn", canvas, at({0.5f, 0.5f}, {160, -200}, {300, 130}), "About", false,
               call(m, &FirstSceneManager::AboutUsBtn));
    textButton(world, "RecordsBtn", canvas, at({0.5f, 0.5f}, {0, -350}, {420, 130}), "Records", false,
               call(m, &FirstSceneManager::RecordsBtn));

    // The notice beside the closed one-versus-one button.
    GameObject& notice = ui::object(world, "onevsonetext", canvas, at({0.5f, 0.5f}, {620, -40}, {620, 190}));
    // The panel is 620 wide and centred 620 right of the middle, so its left edge lies at 310,
    // just clear of the 580-wide button that ends at 290.
    ui::addImage(notice, MatchArt::panel(620, 190), {}, false);
    ui::picture(world, "onevsonetextLock", notice, at({0, 0.5f}, {75, -6}, {100, 100}), MenuArt::padlock());
    // Measured from the panel's left edge, the padlock ends at 125 and this 460-wide text begins
    // at 142, so widening either one makes them overlap.
    label(world, "onevsonetextLabel", notice, at({0.5f, 0.5f}, {62, -6}, {460, 150}),
          "Win the Arcade campaign\nto open One vs One", 38);
    // Starts hidden; the controller's update() shows it after a refused press.
    notice.setActive(false);

    // Rankings top left, exit top right, the flags bottom left.
    GameObject& leaderbord = ui::object(world, "leaderbord", canvas, at({0, 1}, {120, -110}, {170, 170}));
    ui::iconButton(world, "openLeaderAchivPanel", leaderbord, ui::stretch(), MenuArt::trophyIcon(), 255,
                   call(m, &FirstSceneManager::openLeaderAchivPanel));
    // Hidden only until the controller's start() shows it.
    leaderbord.setActive(false);
    GameObject& exit = textButton(world, "exitBtn", canvas, at({1, 1}, {-130, -100}, {200, 130}), "Exit",
                                  false, call(m, &FirstSceneManager::exitBtn));
    // Where the platform cannot quit, the button is hidden but still created, so the rest of the
    // scene and the names given to the navigation stay the same.
    exit.setActive(engine::Device::canQuit());
    GameObject& japan = ui::iconButton(world, "japaneseF", canvas, at({0, 0}, {130, 100}, {195, 130}),
                                       MenuArt::flag(true), 255);
    GameObject& usa =
        ui::iconButton(world, "usaF", canvas, at({0, 0}, {345, 100}, {195, 130}), MenuArt::flag(false), 255);

    GameObject& loading = ui::loadingNotice(world, "loadingText", canvas);

    // The exit confirmation.
    GameObject* card = nullptr;
    // This call points `card` at the new panel's inner card. The variable is used again for the
    // next panel, so everything meant for the exit confirmation has to be added before then.
    GameObject& exitpanel = ui::panel(world, "exitpanel", canvas, {960, 460}, card);
    label(world, "exitQuestion", *card, at({0.5f, 1.0f}, {0, -120}, {860, 120}), "Leave Zanfray?", 84, true);
    textButton(world, "YesExitBtn", *card, at({0.5f, 0.0f}, {-190, 120}, {320, 140}), "Yes", false,
               call(m, &FirstSceneManager::YesExitBtn));
    textButton(world, "NoExitBtn", *card, at({0.5f, 0.0f}, {190, 120}, {320, 140}), "No", true,
               call(m, &FirstSceneManager::NoExitBtn));
    exitpanel.setActive(false);

    // The leaderboard and achievements panel.
    GameObject& leaderPanel = ui::panel(world, "leaderAchivPanel", canvas, {1000, 640}, card);
    label(world, "leaderAchivTitle", *card, at({0.5f, 1.0f}, {0, -100}, {900, 120}), "HALL OF FAME", 84,
          true);
    // On the 640-high panel the two buttons cover 180 to 320 and 340 to 480 from the top, and
    // Close begins at 480. A third row therefore needs a taller panel.
    textButton(world, "showleaderboard", *card, at({0.5f, 1.0f}, {0, -250}, {640, 140}), "Leaderboards", true,
               call(services, &PlayServices::showleaderboard));
    textButton(world, "showAchievements", *card, at({0.5f, 1.0f}, {0, -410}, {640, 140}), "Achievements",
               true, call(services, &PlayServices::showAchievements));
    textButton(world, "closeLeaderAchivPanel", *card, at({0.5f, 0.0f}, {0, 95}, {340, 130}), "Close", false,
               call(m, &FirstSceneManager::closeLeaderAchivPanel));
    leaderPanel.setActive(false);

    // The controller reaches the scene only through these fields. Its show() does nothing for an
    // empty handle, so a forgotten assignment gives no error, just an object that never changes.
    menu.exitpanel = engine::Handle(exitpanel);
    menu.campaignnotcomplete = MenuArt::padlock();
    menu.onevsonebutton = engine::Ref<engine::Button>(&ui::buttonOf(oneVsOne));
    menu.onevsonetext = engine::Handle(notice);
    menu.leaderAchivPanel = engine::Handle(leaderPanel);
    menu.leaderbord = engine::Handle(leaderbord);
    menu.japaneseF = engine::Ref<engine::Button>(&ui::buttonOf(japan));
    menu.usaF = engine::Ref<engine::Button>(&ui::buttonOf(usa));
    menu.loadingText = engine::Handle(loading);

    BackGroundMusic::create(world);
    // These strings repeat the object names given to the buttons above, so renaming a button means
    // changing it here as well.
    ui::menuNavigation(world, canvas, "NoExitBtn|closeLeaderAchivPanel|exitBtn", "ArcadeBtn");
}

void MenuScenes::buildIntroScene(World& world) {
    GameObject& canvas = ui::screen(world);
    // The number itself picks the standing figure and the name, while the variant derived from it
    // picks the poster and the text.
    const int fighter = SettingsStore::GetInt(StoredKeys::arcadeFighterChoose);
    const int variant = FighterRoster::variant(fighter);
    // The backdrop object is kept because the introduction's controller sets its sprite again in
    // start().
    GameObject& image = ui::backdrop(world, "image", canvas, MenuArt::campaignPoster(variant));
    ui::title(world, "introTitle", canvas, "THE ROAD AHEAD");
    label(world, "introText", canvas, at({0.5f, 1.0f}, {0, -200}, {1500, 70}),
          variant == 1 ? "Nine fights down the dark road. The final gate waits."
                       : "Nine fights on the road. Win them all to reach the final gate.",
          44);

    // The chosen fighter standing on the poster's floor line at the foot of the road, its name on a plate
    // below its feet, placed on the poster (from the centre) so no scenery of a wider screen stands behind it.
    // The picture's feet are 15/1100 of its height above its bottom.
    constexpr float kFighterH = 660.0f;
    // The floor line is measured from the top of the art, so subtracting it from the art's height
    // gives the floor's height above the bottom edge, which is what the bottom anchor needs.
    const float floorY = content::ArenaLayout::kArtHeightPx - content::ArenaLayout::kFloorLinePx;
    // The feet are 660 * 15 / 1100 = 9 units above the picture's bottom, so the picture is placed
    // 9 below the floor line to stand them on it. The width, 660 * 700 / 1100 = 420, keeps the
    // art's proportions.
    ui::picture(world, "introFighter", canvas,
                at({0.5f, 0}, {-630, floorY - kFighterH * 15.0f / 1100.0f},
                   {kFighterH * 700.0f / 1100.0f, kFighterH}, {0.5f, 0.0f}),
                MenuArt::fighterStanding(FighterRoster::isValid(fighter) ? fighter : 0));
    // Shares the figure's x of -630 and its width of 420, so both stay aligned; moving one means
    // moving the other. It covers 40 to 150 above the bottom edge.
    GameObject& plate = ui::object(world, "introFighterPlate", canvas, at({0.5f, 0}, {-630, 95}, {420, 110}));
    ui::addImage(plate, MatchArt::panel(420, 110), {}, false);
    // An index outside the roster falls back to fighter 0 here and in the picture above, so name
    // and figure agree.
    label(world, "introFighterName", plate, ui::stretch(),
          FighterRoster::isValid(fighter) ? FighterRoster::name(fighter) : FighterRoster::name(0), 60, true);

    GameObject& introObject = world.createObject("IntroScene");
    // The controller looks its audio source up on its own object, so the source has to be added to
    // this one.
    introObject.addComponent<engine::AudioSource>();
    auto& intro = introObject.addComponent<IntroScene>();
    // Both clips have to be set by the time awake() runs, since it may start one of them straight
    // away.
    intro.menu = BackGroundMusic::menuTheme();
    intro.zaroviaSong = zaroviaTheme();
    intro.image = engine::Handle(image);
    // The order matters: start() takes entry 1 for the special fighter and entry 0 for the others.
    intro.images = {MenuArt::campaignPoster(0), MenuArt::campaignPoster(1)};

    textButton(world, "IntroButton", canvas, at({1, 0}, {-280, 120}, {440, 150}), "Begin", true,
               call(engine::Ref<IntroScene>(intro), &IntroScene::IntroButton));
    ui::menuNavigation(world, canvas, "", "IntroButton");
}

void MenuScenes::buildSettings(World& world) {
    GameObject& canvas = ui::screen(world);
    ui::backdrop(world, "settingsBackdrop", canvas, MenuArt::cardBackdrop());
    ui::title(world, "settingsTitle", canvas, "SETTINGS");

    GameObject& managerObject = world.createObject("SettingsManager");
    auto& settings = managerObject.addComponent<SettingsManager>();
    const engine::Ref<SettingsManager> s(settings);

    GameObject& card = ui::object(world, "settingsCard", canvas, at({0.5f, 0.5f}, {0, -60}, {1100, 720}));
    ui::addImage(card, MatchArt::panel(1100, 720), {}, false);
    // A caption takes the same y as its switch. It spans -480 to 80 across the card and the switch
    // 130 to 430, which leaves a gap of 50 between them.
    const auto row = [&](const std::string& name, float y, const std::string& caption) {
        ui::leftLabel(world, name + "Caption", card, at({0.5f, 1.0f}, {-200, y}, {560, 120}), caption, 64, true);
    };
    row("volumebtn", -120, "Sound");
    // Both switches are created with the on picture, whatever is stored; the controller receives
    // their handles below.
    GameObject& volume =
        ui::iconButton(world, "volumebtn", card, at({0.5f, 1.0f}, {280, -120}, {300, 150}),
                       MenuArt::switchPicture(true), 255, call(s, &SettingsManager::VolumeBTN));
    row("vibratebtn", -290, "Vibration");
    GameObject& vibrate =
        ui::iconButton(world, "vibratebtn", card, at({0.5f, 1.0f}, {280, -290}, {300, 150}),
                       MenuArt::switchPicture(true), 255, call(s, &SettingsManager::VibrateBTN));
    textButton(world, "ControlsBtn", card, at({0.5f, 1.0f}, {0, -460}, {640, 130}), "Touch controls", false,
               call(s, &SettingsManager::ControlsBtn));
    // Anchored to the card's bottom, unlike the rows above. On the 720-high card it covers 555 to
    // 685 from the top, 30 below the controls button, which ends at 525.
    textButton(world, "MenuBtn", card, at({0.5f, 0.0f}, {0, 100}, {400, 130}), "Menu", true,
               call(s, &SettingsManager::MenuBtn));

    // Entry 0 is the on picture and entry 1 the off picture.
    settings.sprites = {MenuArt::switchPicture(true), MenuArt::switchPicture(false)};
    settings.volumebtn = engine::Handle(volume);
    settings.vibratebtn = engine::Handle(vibrate);

    BackGroundMusic::create(world);
    ui::menuNavigation(world, canvas, "MenuBtn", "volumebtn");
}

void MenuScenes::buildAboutUs(World& world) {
    GameObject& canvas = ui::screen(world);
    ui::backdrop(world, "aboutBackdrop", canvas, MenuArt::cardBackdrop());
    ui::title(world, "aboutTitle", canvas, "ABOUT");

    GameObject& managerObject = world.createObject("AboutUsManager");
    // Only a reference is needed, because this controller has no fields to fill here.
    const engine::Ref<AboutUsManager> a(managerObject.addComponent<AboutUsManager>());

    GameObject& card = ui::object(world, "aboutCard", canvas, at({0.5f, 0.5f}, {0, -50}, {1500, 800}));
    ui::addImage(card, MatchArt::panel(1500, 800), {}, false);
    // Below the card's gold rule, the credits and the licences as two blocks.
    label(world, "aboutName", card, at({0.5f, 1.0f}, {0, -110}, {1300, 100}), GameIdentity::name, 84, true);
    // The std::string on the left is required: two character pointers cannot be joined with +.
    label(world, "aboutVersion", card, at({0.5f, 1.0f}, {0, -180}, {1300, 50}),
          std::string("Version ") + GameIdentity::version, 38);
    // The credits run from 225 to 335 below the card's top and the licences from 350 to 580, while
    // the buttons begin at 635. Longer text has to fit those gaps.
    paragraph(world, "aboutCredits", card, {0, -225}, {1340, 110},
              "Made by the Zanfray team.\nFighters, arenas, music and sound are drawn and played by the "
              "game's own code.",
              38);
    // What the build carries: the browser's has no FFmpeg (the page plays the movie) and links FreeType in.
#ifdef __EMSCRIPTEN__
    constexpr const char* kDecoders = "SQLite, stb_vorbis: public domain    FreeType: FreeType licence\n";
#else
    constexpr const char* kDecoders = "SQLite, stb_vorbis: public domain    FFmpeg: LGPL 2.1 or later\n";
#endif
    // The decoder line ends with its own line break, which puts the fonts on a new line; both
    // variants of it must keep that ending.
    paragraph(world, "aboutLicences", card, {0, -350}, {1340, 230},
              std::string("Built with\nSDL2, SDL2_mixer, SDL2_ttf, SDL2_image: zlib licence    Box2D: MIT licence\n") +
                  kDecoders + "DejaVu fonts: DejaVu fonts licence (assets/fonts/DejaVu-LICENSE.txt)",
              34);
    textButton(world, "rateButton", card, at({0.5f, 0.0f}, {-220, 100}, {400, 130}), "Rate us", true,
               call(a, &AboutUsManager::rateButton));
    textButton(world, "BackToMenu", card, at({0.5f, 0.0f}, {220, 100}, {400, 130}), "Menu", false,
               call(a, &AboutUsManager::BackToMenu));

    BackGroundMusic::create(world);
    ui::menuNavigation(world, canvas, "BackToMenu", "BackToMenu");
}

// The returned clips are not needed, only the creation that the calls cause. Both the start-up
// movie and the main menu call this; for the special theme a repeat just returns the existing
// clip.
void MenuScenes::prefetchThemes() {
    BackGroundMusic::menuTheme();
    zaroviaTheme();
}

// The names come from SceneNames, the same constants the controllers pass to LoadScene, so a new
// menu screen needs its constant, its builder and a line here.
void registerMenuScenes(engine::Engine& engine) {
    engine.registerScene(SceneNames::firstScene, &MenuScenes::buildFirstScene);
    engine.registerScene(SceneNames::introScene, &MenuScenes::buildIntroScene);
    engine.registerScene(SceneNames::settings, &MenuScenes::buildSettings);
    engine.registerScene(SceneNames::aboutUs, &MenuScenes::buildAboutUs);
}
