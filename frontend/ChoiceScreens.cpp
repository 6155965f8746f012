/*
 * Builds the fighter, opponent and arena choice screens. The first two share one template that
 * makes the stage puppets, the portrait grid and the description card, while the arena screen
 * makes its own preview and arrows. On each screen the controller comes first, because the buttons
 * hold a Ref to it, and its handles are filled in once the widgets exist. Roster order ties
 * everything together: the same index picks the puppet, portrait, ring and texts.
 */
#include "frontend/ChoiceScreens.h"

#include <string>

#include "content/fighters/FighterLooks.h"
#include "content/ui/ChoiceArt.h"
#include "content/ui/MatchArt.h"
#include "content/ui/UiPalette.h"
#include "data/FighterRoster.h"
#include "data/SceneNames.h"
#include "engine/Animator.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "fighter/FighterTemplates.h"
#include "fighter/PuppetDrawable.h"
#include "frontend/BackGroundMusic.h"
#include "frontend/ChooseBackgroundManager.h"
#include "frontend/ChooseCharacter.h"
#include "frontend/ChooseOponent.h"
#include "ui/Call.h"
#include "ui/MenuNavigation.h"
#include "ui/PictureCaption.h"
#include "ui/SelectionMark.h"
#include "ui/Widgets.h"
#include "ui/WorldFit.h"

namespace {

using content::ChoiceArt;
using content::MatchArt;
using content::UiPalette;
using engine::Color;
using engine::GameObject;
using engine::Vec2;
using engine::World;
using ui::at;

constexpr Vec2 kCentre{0.5f, 0.5f};
// A puppet's height with headgear, world units: every fighter is fitted against the same height, so the
// tall ones stand taller.
constexpr float kPuppetHeight = 4.4f;

// --- the fighter screens' layout (canvas units from the screen's centre, y up) ---
constexpr Vec2 kStageAt{-590, 80};
constexpr Vec2 kStageSize{580, 600};
constexpr float kPortrait = 170;
// The step less the portrait leaves a gap of 190 - 170 = 20 units.
constexpr float kPortraitStep = 190;
// Five columns put fifteen fighters in three rows. The grid height below has that 3 written out,
// so the two must change together.
constexpr int kColumns = 5;
constexpr Vec2 kGridAt{400, 80};
constexpr Vec2 kCardAt{-160, -370};
constexpr Vec2 kNextAt{725, -370};
constexpr Vec2 kNextSize{280, 150};

// A fighter's puppet breathing in its idle pose, standing in its parent's rectangle; hidden.
GameObject& puppet(World& world, const std::string& name, GameObject& parent, int fighter, bool facesRight,
                   Vec2 foot, float fill) {
    GameObject& o = world.createObject(name, &parent);
    auto& animator = o.addComponent<engine::Animator>();
    animator.controller = fighterAnimatorController();
    // A display puppet has no fight components to receive the clips' events, so they are switched
    // off.
    animator.fireEvents = false;
    o.addComponent<PuppetDrawable>().index = fighter;
    auto& fit = o.addComponent<WorldFit>();
    fit.height = kPuppetHeight;
    fit.fill = fill;
    fit.foot = foot;
    // Mirroring is on for facing right, which means the unmirrored art looks left.
    fit.mirror = facesRight;
    // Nothing in this file activates a puppet; its handle goes to the screen's controller.
    o.setActive(false);
    return o;
}

// A text of the description card, left aligned, following the card's picture.
void cardCaption(World& world, const std::string& name, GameObject& card, float y, float height, float size,
                 bool display, Color color, const std::vector<engine::SpriteRef>& pictures,
                 std::vector<std::string> texts, const std::string& otherwise) {
    // The text column runs from the card's text inset to 40 units short of its right edge.
    const float width = ChoiceArt::kDescriptionWidth - ChoiceArt::kDescriptionTextLeft - 40;
    // y counts from the card's top edge, so the negative values passed in go downwards.
    engine::Text& text = ui::leftLabel(
        world, name, card, at({0, 1}, {ChoiceArt::kDescriptionTextLeft, y}, {width, height}, {0, 1}), "", size, display, color);
    auto& caption = text.gameObject().addComponent<PictureCaption>();
    // The caption refers to the card's Image, so the card must have been given one before this
    // call.
    caption.picture = engine::Ref<engine::Image>(card.getComponent<engine::Image>());
    // Pictures and texts are parallel lists: entry i of one belongs to entry i of the other.
    caption.sprites = pictures;
    caption.texts = std::move(texts);
    caption.otherwise = otherwise;
}

// The words that differ between the two fighter screens. The pointers are not owned; the callers
// pass string literals, which outlive the build.
struct FighterScreenText {
    const char* controller;  // the controller object's name
    const char* title;
    const char* prompt;
};

// The layout both fighter screens share; the controller object is the stage, its children the displays.
template <class Controller>
Controller& fighterChoiceScreen(World& world, const FighterScreenText& words, std::vector<engine::Handle>* markers) {
    BackGroundMusic::create(world);
    GameObject& canvas = ui::screen(world);
    ui::backdrop(world, "backdrop", canvas, ChoiceArt::backdrop());
    ui::title(world, "title", canvas, words.title);

    // The chosen fighter on a lit pedestal; the pedestal's disc sits under the display's feet.
    const float feetY = kStageAt.y - kStageSize.y * 0.5f + kStageSize.y * 0.06f;
    // With the stage centred at y = 80 and 600 high, feetY is 80 - 300 + 36 = -184. The 700-high
    // pedestal is then centred at -184 - 64 + 350 = 102, and its lower edge lies at -248, 64 below
    // the feet.
    ui::picture(world, "pedestal", canvas, at(kCentre, {kStageAt.x, feetY - 64 + 350}, {600, 700}),
                ChoiceArt::pedestal());
    GameObject& stage = ui::object(world, words.controller, canvas, at(kCentre, kStageAt, kStageSize));
    // The controller must exist before the buttons are made, since each of them binds the Ref
    // taken from it here.
    auto& controller = stage.addComponent<Controller>();
    const engine::Ref<Controller> ref(controller);
    std::vector<GameObject*> displays;
    // The foot height of 0.06 is the same fraction feetY uses, so changing one without the other
    // lifts the fighter off the pedestal or sinks it.
    for (int i = 0; i < FighterRoster::count; ++i)
        displays.push_back(&puppet(world, "objects" + std::to_string(i), stage, i, true, {0.5f, 0.06f}, 0.92f));

    // Fifteen portraits, five to a row, so the arrows and the d-pad walk the rows and columns.
    const Vec2 gridSize{kColumns * kPortraitStep - (kPortraitStep - kPortrait), 3 * kPortraitStep - (kPortraitStep - kPortrait)};
    // The last column and row need no gap after them, so the grid is 5 * 190 - 20 = 930 wide and 3
    // * 190 - 20 = 550 high.
    GameObject& grid = ui::object(world, "fighterGrid", canvas, at(kCentre, kGridAt, gridSize));
    for (int i = 0; i < FighterRoster::count; ++i) {
        const std::string name = "ActivateFighter" + std::to_string(i);
        // The cell is the portrait's centre, measured from the grid's top-left corner. Fighter 7
        // is in column 2, row 1, so it lands at (380 + 85, -(190 + 85)) = (465, -275).
        const Vec2 cell{(i % kColumns) * kPortraitStep + kPortrait / 2, -((i / kColumns) * kPortraitStep + kPortrait / 2)};
        GameObject& button = ui::iconButton(world, name, grid, at({0, 1}, cell, {kPortrait, kPortrait}),
                                            MatchArt::portrait(i), 255,
                                            ui::call(ref, &Controller::ActivateFighter, i));
        // The fighter screen passes null and gets no markers; the opponent screen passes a list
        // that receives one button per fighter.
        if (markers) {
            // The marker is the button's first child: the player's own fighter, which cannot be chosen here.
            GameObject& marker = ui::object(world, name + "Marker", button, ui::stretch());
            ui::addImage(marker, ChoiceArt::ownFighterMarker(), Color{}, false);
            ui::addText(ui::object(world, name + "MarkerText", marker, at({0.5f, 1.0f}, {0, -36}, {140, 44})), "YOU", 34,
                        true, UiPalette::ink)
                .outline = {0, 0, 0, 0};
            // Starts hidden. It is made before the ring and the name below so that it keeps its
            // place as first child.
            marker.setActive(false);
            markers->emplace_back(button);
        }
        GameObject& ring = ui::object(world, name + "Ring", button, at(kCentre, {0, 0}, {200, 200}));
        auto& mark = ring.addComponent<SelectionMark>();
        mark.sprite = ChoiceArt::chosenRing();
        // The ring is given the display puppet of the same index, not the button, so it depends on
        // the stage's state.
        mark.chosen = engine::Handle(displays[static_cast<size_t>(i)]);
        ui::label(world, name + "Name", button, at({0.5f, 0.0f}, {0, 18}, {kPortrait - 8, 38}), FighterRoster::name(i), 31,
                  true);
    }

    // The description card; its words follow the picture the controller sets.
    GameObject& card = ui::object(world, "choosefigherimage", canvas,
                                  at(kCentre, kCardAt, {ChoiceArt::kDescriptionWidth, ChoiceArt::kDescriptionHeight}));
    // The blank card is not added to the description list, so the captions start with their
    // fallback texts, such as the prompt.
    ui::addImage(card, ChoiceArt::blankDescription(), Color{}, false);
    std::vector<engine::SpriteRef> descriptions;
    std::vector<std::string> names, sketches, weapons;
    // One loop fills all four lists, which keeps entry i of each on the same fighter.
    for (int i = 0; i < FighterRoster::count; ++i) {
        descriptions.push_back(ChoiceArt::description(i));
        names.push_back(FighterRoster::name(i));
        sketches.push_back(ChoiceArt::sketch(i));
        weapons.push_back("Special: " + ChoiceArt::weaponName(i));
    }
    // The three lines stack without overlap: they cover -34 to -110, -112 to -162 and -162 to -206
    // from the card's top.
    cardCaption(world, "choosefigherimageName", card, -34, 76, 64, true, UiPalette::paper, descriptions, names,
                words.prompt);
    cardCaption(world, "choosefigherimageSketch", card, -112, 50, 38, false, UiPalette::paper, descriptions, sketches,
                "Tap a portrait to see who steps into the ring.");
    cardCaption(world, "choosefigherimageWeapon", card, -162, 44, 34, true, UiPalette::gold, descriptions, weapons, "");

    GameObject& next = ui::textButton(world, "nextBtn", canvas, at(kCentre, kNextAt, kNextSize), "NEXT", true,
                                      ui::call(ref, &Controller::PlayBtn));
    ui::iconButton(world, "backBtn", canvas, at({0, 1}, {100, -100}, {140, 140}), MatchArt::backIcon(), 255,
                   ui::call(ref, &Controller::backBtn));

    // The order must stay that of the roster, as the portrait buttons pass the same index to
    // ActivateFighter.
    for (GameObject* d : displays) controller.objects.emplace_back(d);
    controller.fighterDesc = descriptions;
    controller.choosefigherimage = engine::Handle(card);
    // This relies on textButton putting an Image on the very object it returns.
    controller.nextBtnPic = next.getComponent<engine::Image>()->sprite;
    controller.nextBtn = engine::Ref<engine::Button>(&ui::buttonOf(next));

    // Both strings must match the object names given above, so renaming a button means changing
    // them here too.
    ui::menuNavigation(world, canvas, "backBtn", "ActivateFighter0");
    return controller;
}

}  // namespace

void ChoiceScreens::buildChooseCharacter(World& world) {
    fighterChoiceScreen<ChooseCharacter>(world, {"ChooseCharacter", "CHOOSE YOUR FIGHTER", "Choose your fighter"}, nullptr);
}

void ChoiceScreens::buildChooseOponent(World& world) {
    // The handles are gathered in a local list because the controller does not exist until the
    // template has made it; they are moved over afterwards.
    std::vector<engine::Handle> buttons;
    auto& controller =
        fighterChoiceScreen<ChooseOponent>(world, {"ChooseOponent", "CHOOSE YOUR OPPONENT", "Choose your opponent"}, &buttons);
    controller.buttons = std::move(buttons);
}

void ChoiceScreens::buildChooseBackground(World& world) {
    BackGroundMusic::create(world);
    GameObject& canvas = ui::screen(world);
    ui::backdrop(world, "backdrop", canvas, ChoiceArt::backdrop());
    ui::title(world, "title", canvas, "CHOOSE THE ARENA");

    GameObject& controllerObject = world.createObject("ChooseBackgroundManager");
    auto& controller = controllerObject.addComponent<ChooseBackgroundManager>();
    const engine::Ref<ChooseBackgroundManager> ref(controller);
    // The list is filled before the preview is built, since the preview starts with its first
    // entry and the caption takes the whole list.
    for (int i = 0; i < content::ArenaLayout::kBackgroundCount; ++i)
        controller.backgrounds.push_back(MatchArt::background(i));

    // The arena as the match draws it, framed, with the two fighters standing on its floor at the match's
    // scale: the player on the left facing right, the opponent on the right.
    const Vec2 previewSize{1400, 600};
    // The frame is 40 units larger than the preview each way, which leaves a 20-unit border all
    // round.
    GameObject& frame = ui::object(world, "backgroundFrame", canvas, at(kCentre, {0, 60}, {1440, 640}));
    ui::addImage(frame, MatchArt::panel(1440, 640), Color{}, false);
    GameObject& preview = ui::object(world, "backgroundImage", frame, at(kCentre, {0, 0}, previewSize));
    ui::addImage(preview, controller.backgrounds.front(), Color{}, false).preserveAspect = true;
    // The floor line is counted from the picture's top, but a puppet's foot from the bottom. A
    // line three quarters of the way down would give 0.25.
    const float floorFromBottom = 1.0f - content::ArenaLayout::kFloorLinePx / content::ArenaLayout::kArtHeightPx;
    // The view is twice the camera's half height. With a half height of 5, for example, a 4.4-unit
    // puppet would fill 0.44 of the picture, as it does in the match.
    const float matchFill = kPuppetHeight / (2.0f * content::ArenaLayout::kCameraHalfHeight);
    GameObject& players = ui::object(world, "playerPreviews", preview, ui::stretch());
    GameObject& ais = ui::object(world, "aiPreviews", preview, ui::stretch());
    for (int i = 0; i < FighterRoster::count; ++i) {
        // The feet at 0.27 and 0.73 of the width are both 0.23 from the middle, so the pair stands
        // symmetrically. Both lists keep roster order.
        controller.player.emplace_back(
            puppet(world, "player" + std::to_string(i), players, i, true, {0.27f, floorFromBottom}, matchFill));
        controller.ai.emplace_back(
            puppet(world, "ai" + std::to_string(i), ais, i, false, {0.73f, floorFromBottom}, matchFill));
    }

    // The arena's name between the arrows.
    GameObject& name = ui::label(world, "backgroundImageName", canvas, at(kCentre, {0, -315}, {840, 100}), "", 72, true);
    auto& caption = name.addComponent<PictureCaption>();
    caption.picture = engine::Ref<engine::Image>(preview.getComponent<engine::Image>());
    caption.sprites = controller.backgrounds;
    // Names are added in the order of the backgrounds, so that each picture finds its own.
    for (int i = 0; i < content::ArenaLayout::kBackgroundCount; ++i) caption.texts.push_back(MatchArt::backgroundName(i));
    // The 840-wide name reaches 420 units to each side and the arrows begin at 520 - 70 = 450,
    // which leaves 30 units between them.
    ui::iconButton(world, "leftbtn", canvas, at(kCentre, {-520, -315}, {140, 140}), ChoiceArt::arrowButton(false), 255,
                   ui::call(ref, &ChooseBackgroundManager::leftbtn));
    ui::iconButton(world, "rightbtn", canvas, at(kCentre, {520, -315}, {140, 140}), ChoiceArt::arrowButton(true), 255,
                   ui::call(ref, &ChooseBackgroundManager::rightbtn));

    GameObject& play = ui::textButton(world, "playBtn", canvas, at({1, 0}, {-220, 75}, {340, 130}), "FIGHT!", true,
                                      ui::call(ref, &ChooseBackgroundManager::playbtn));
    ui::iconButton(world, "backBtn", canvas, at({0, 1}, {100, -100}, {140, 140}), MatchArt::backIcon(), 255,
                   ui::call(ref, &ChooseBackgroundManager::backBtn));
    GameObject& loading = ui::loadingNotice(world, "loadingText", canvas);

    // The handles are set last, once the preview, the notice and the button have all been created.
    controller.backgroundImage = engine::Handle(preview);
    controller.loadingText = engine::Handle(loading);
    controller.playBtn = engine::Ref<engine::Button>(&ui::buttonOf(play));

    ui::menuNavigation(world, canvas, "backBtn", "rightbtn");
}

void registerChoiceScenes(engine::Engine& engine) {
    // These names are the keys for loading the scenes, so each must stay paired with its own
    // builder.
    engine.registerScene(SceneNames::chooseACharacter, &ChoiceScreens::buildChooseCharacter);
    engine.registerScene(SceneNames::chooseOponent, &ChoiceScreens::buildChooseOponent);
    engine.registerScene(SceneNames::chooseBackground, &ChoiceScreens::buildChooseBackground);
}
