/*
 * Builds the ladder screen in one pass. The services object comes first, then the manager, then
 * the widgets from the road down to the reset question, and last the manager's fields. Buttons
 * reach the manager through a Ref, and the manager reaches the widgets it is given through handles
 * and refs, so neither side owns the other. Panels and marks that depend on the campaign's state
 * are made here once and hidden, ready to be switched on.
 */
#include "arcade/ArcadeScene.h"

#include <array>
#include <string>
#include <vector>

#include "arcade/ArcadeManager.h"
#include "arcade/PlayServices.h"
#include "content/sound/SynthCatalogue.h"
#include "content/ui/ArcadeArt.h"
#include "content/ui/MatchArt.h"
#include "content/ui/UiPalette.h"
#include "data/FighterRoster.h"
#include "data/SettingsStore.h"
#include "data/StoredKeys.h"
#include "engine/Audio.h"
#include "engine/GameObject.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "ui/Call.h"
#include "ui/MenuNavigation.h"
#include "ui/Widgets.h"

namespace {

using content::ArcadeArt;
using content::MatchArt;
using content::UiPalette;
using engine::Color;
using engine::GameObject;
using engine::Vec2;
using engine::World;
using ui::at;

// Side of a portrait in canvas units. The frame adds 30, so it shows 15 on each side. With columns
// 280 apart, two 200-wide frames leave a gap of 80.
constexpr float kSlot = 170.0f;

// The road from the centre of the screen: three rows of three, climbing back and forth, then the summit.
constexpr std::array<Vec2, 9> kSlots = {{{-190, -320}, {90, -320}, {370, -320},
                                         {370, -70},   {90, -70},  {-190, -70},
                                         {-190, 180},  {90, 180},  {370, 180}}};
// Straight above the ninth slot. That slot's frame ends at 180 + 100 = 280 and the 210-high summit
// picture begins at 400 - 105 = 295, so moving either by more than 15 makes them overlap.
constexpr Vec2 kSummit{370, 400};

// What ladderSlot hands back. The pointers own nothing and are turned into handles by build at
// once.
struct Slot {
    GameObject* slot = nullptr;
    GameObject* arrow = nullptr;
};

// Frame, portrait (the slot itself), its number badge (child 0), its won mark (child 1), its watch button
// (child 2, shown for a won fight whose replay is kept), its arrow below.
Slot ladderSlot(World& world, GameObject& canvas, int index, const engine::Ref<ArcadeManager>& arcade) {
    // The index must be 0 to 8, because the array access does not check it.
    const Vec2 p = kSlots[static_cast<std::size_t>(index)];
    // The fight's stored key doubles as the name of the slot object, and most other names here are
    // formed from it.
    const std::string key = StoredKeys::fightKey(index);
    ui::picture(world, key + "Frame", canvas, at({0.5f, 0.5f}, p, {kSlot + 30, kSlot + 30}), ArcadeArt::slotFrame());
    GameObject& slot = ui::picture(world, key, canvas, at({0.5f, 0.5f}, p, {kSlot, kSlot}), nullptr);
    // The order in which the slot's children are made gives them the numbers listed above, so a
    // new child belongs after the watch button.
    GameObject& badge = ui::picture(world, key + "Number", slot, at({0, 1}, {-6, 6}, {64, 64}, {0.25f, 0.75f}),
                                    ArcadeArt::numberBadge());
    // Fights count from 0 in the code and from 1 on the screen.
    ui::label(world, key + "NumberText", badge, ui::stretch(), std::to_string(index + 1), 40, true);
    GameObject& mark = ui::picture(world, key + "Won", slot, at({1, 0}, {10, -10}, {96, 96}, {0.8f, 0.2f}),
                                   ArcadeArt::wonMark());
    mark.setActive(false);
    // A won fight whose replay is kept: the whole portrait plays it; the round badge says so.
    GameObject& watch = ui::object(world, std::string("watch") + key, slot, ui::stretch());
    // With no sprite and zero alpha the image covers the portrait without hiding it.
    ui::addImage(watch, nullptr, engine::Color{0, 0, 0, 0});
    // The Ref is looked up at each click, so a click after the manager has gone does nothing.
    watch.addComponent<engine::Button>().onClick = [arcade, index] {
        if (ArcadeManager* a = arcade.get()) a->WatchSlot(index);
    };
    ui::picture(world, std::string("watch") + key + "Badge", watch, at({0, 0}, {-8, -8}, {84, 84}, {0.2f, 0.2f}),
                MatchArt::playIcon());
    watch.setActive(false);
    // The arrow stands on the road just before the slot, pointing the way the road goes.
    const Vec2 from = index == 0 ? Vec2{p.x, p.y - 276} : kSlots[static_cast<std::size_t>(index - 1)];
    // Up is tested first, since a step to the next row keeps the same x. Slot 4 follows (370,
    // -320) at (370, -70) and gets Up; slot 5 then goes from x 370 to 90 and gets Left. The road
    // never descends, so there is no case for that.
    const auto way = from.y < p.y ? ArcadeArt::Way::Up : from.x < p.x ? ArcadeArt::Way::Right : ArcadeArt::Way::Left;
    const Vec2 size = way == ArcadeArt::Way::Up ? Vec2{92, 76} : Vec2{92, 92};
    // The arrow sits halfway between the two slots: from (-190, -320) to (90, -320) it lands at
    // (-50, -320). Its parent is the canvas and not the slot, so it is shown and hidden
    // independently of the portrait.
    GameObject& arrow = ui::picture(world, "arrow" + std::to_string(index + 1), canvas,
                                    at({0.5f, 0.5f}, {(from.x + p.x) / 2, (from.y + p.y) / 2}, size),
                                    ArcadeArt::nextArrow(way));
    arrow.setActive(false);
    return {&slot, &arrow};
}

}  // namespace

// The stored campaign fighter has to be chosen before this runs: it decides the backdrop here and
// the champion's portrait on the completion panel near the end.
void ArcadeScene::build(World& world) {
    const bool special = FighterRoster::isSpecial(SettingsStore::GetInt(StoredKeys::arcadeFighterChoose));
    GameObject& canvas = ui::screen(world, "Canvas", Color{24, 20, 40, 255});

    // The services start before the ladder, so a completed campaign's reports reach an active client.
    world.createObject("PlayServices").addComponent<PlayServices>();

    GameObject& managerObject = world.createObject("ArcadeManager");
    managerObject.addComponent<engine::AudioSource>();
    // This reference serves until the end of build. The two lists are filled in the road loop and
    // the other fields in the wiring block, so the manager is not ready for use before build
    // returns.
    auto& arcade = managerObject.addComponent<ArcadeManager>();
    const engine::Ref<ArcadeManager> ref(arcade);
    // Fits handlers without arguments only. The watch buttons need their slot index and therefore
    // carry a lambda of their own.
    const auto call = [ref](void (ArcadeManager::*handler)()) { return ui::call(ref, handler); };

    // --- the road ---
    std::vector<Vec2> road(kSlots.begin(), kSlots.end());
    // The backdrop gets ten points, the nine slots in fight order and then the summit.
    road.push_back(kSummit);
    ui::backdrop(world, "ladderBackdrop", canvas, ArcadeArt::ladderBackdrop(special, road));
    ui::label(world, "ladderTitle", canvas, at({0.5f, 1.0f}, {-260, -84}, {760, 110}), "ARCADE LADDER", 84, true);
    GameObject& presidential = ui::picture(world, "presidential", canvas, at({0.5f, 0.5f}, kSummit, {210, 210}), nullptr);
    for (int i = 0; i < 9; ++i) {
        const Slot s = ladderSlot(world, canvas, i, ref);
        // Both lists grow together in fight order, so buttons[i] and arrows[i] belong to the same
        // fight.
        arcade.buttons.push_back(engine::Handle(s.slot));
        arcade.arrows.push_back(engine::Handle(s.arrow));
    }

    // --- the campaign fighter and the total ---
    ui::textButton(world, "MenuBtn", canvas, at({0, 1}, {40, -40}, {240, 130}, {0, 1}), "Menu", false,
                   call(&ArcadeManager::MenuBtn));
    ui::picture(world, "FighterChosenFrame", canvas, at({0, 0.5f}, {240, 120}, {350, 350}), ArcadeArt::slotFrame());
    GameObject& chosen = ui::picture(world, "FighterChosen", canvas, at({0, 0.5f}, {240, 120}, {300, 300}), nullptr);
    ui::label(world, "totalCaption", canvas, at({0, 0.5f}, {240, -110}, {400, 60}), "TOTAL TIME", 44, true);
    GameObject& total = ui::label(world, "totaltime", canvas, at({0, 0.5f}, {240, -190}, {420, 100}), "0", 92, true);
    ui::textOf(total).color = UiPalette::gold;
    ui::label(world, "totalUnit", canvas, at({0, 0.5f}, {240, -262}, {400, 50}), "seconds", 36);

    // --- play, restart, reset ---
    GameObject& play = ui::textButton(world, "playbtn", canvas, at({1, 0}, {-40, 60}, {380, 150}, {1, 0}), "FIGHT!",
                                      true, call(&ArcadeManager::improvedPlayArcadeButton));
    // Takes exactly the place and size of the play button, so only one of the two should be active
    // at a time; it starts hidden. It shares its handler with the Reset button.
    GameObject& restart = ui::textButton(world, "restartbtn", canvas, at({1, 0}, {-40, 60}, {380, 150}, {1, 0}),
                                         "New campaign", true, call(&ArcadeManager::ResetBtn));
    restart.setActive(false);
    ui::textButton(world, "ResetBtn", canvas, at({1, 0}, {-40, 250}, {300, 130}, {1, 0}), "Reset", false,
                   call(&ArcadeManager::ResetBtn));

    // --- the completion panel: the reward picture over the whole screen ---
    GameObject& complete = ui::reachScreenEdges(
        ui::object(world, "completeCampaignPanel", canvas, at({0.5f, 0.5f}, {0, 0}, {2520, 1080})));
    ui::addImage(complete, nullptr, Color{}, true);
    ui::label(world, "completeTitle", complete, at({0.5f, 0.5f}, {0, 400}, {1600, 140}), "CAMPAIGN COMPLETE", 120, true);
    // The champion in the same gold frame as on the ladder.
    ui::picture(world, "completeFighterFrame", complete, at({0.5f, 0.5f}, {-620, -60}, {350, 350}), ArcadeArt::slotFrame());
    GameObject& completeFighter = ui::picture(world, "completeFighter", complete, at({0.5f, 0.5f}, {-620, -60}, {300, 300}),
                                              nullptr);
    ui::label(world, "completeTotalCaption", complete, at({0.5f, 0.5f}, {620, 20}, {500, 60}), "TOTAL TIME", 48, true);
    GameObject& completeTotal = ui::label(world, "completeTotaltime", complete, at({0.5f, 0.5f}, {620, -70}, {500, 110}),
                                          "0", 100, true);
    ui::textOf(completeTotal).color = UiPalette::gold;
    ui::label(world, "completeTotalUnit", complete, at({0.5f, 0.5f}, {620, -150}, {500, 50}), "seconds", 38);
    ui::textButton(world, "PanelMenuBtn", complete, at({0.5f, 0.5f}, {0, -420}, {380, 140}), "Menu", true,
                   call(&ArcadeManager::PanelMenuBtn));
    // Hidden as a whole after its children are made, which takes its menu button off the screen
    // too.
    complete.setActive(false);

    // --- the reset confirmation ---
    GameObject* card = nullptr;
    // The call fills in card, which must not be used before it. The labels and buttons hang on
    // card, while reset is the whole panel that gets shown and hidden.
    GameObject& reset = ui::panel(world, "resetPanel", canvas, {1040, 520}, card);
    ui::label(world, "resetQuestion", *card, at({0.5f, 1.0f}, {0, -120}, {960, 110}), "Reset the campaign?", 80, true);
    ui::label(world, "resetNote", *card, at({0.5f, 1.0f}, {0, -225}, {960, 100}),
              "All nine fight times are cleared.\nYour best score stays.", 40);
    ui::textButton(world, "ResetYES", *card, at({0.5f, 0.0f}, {-210, 110}, {360, 130}), "Reset", false,
                   call(&ArcadeManager::ResetYES));
    ui::textButton(world, "ResetNo", *card, at({0.5f, 0.0f}, {210, 110}, {360, 130}), "Keep", true,
                   call(&ArcadeManager::ResetNo));
    reset.setActive(false);

    GameObject& loading = ui::loadingNotice(world, "loadingText", canvas);

    // --- wiring ---
    for (int i = 0; i < FighterRoster::count; ++i) arcade.sprites.push_back(MatchArt::portrait(i));
    arcade.totaltime = engine::Ref<engine::Text>(ui::textOf(total));
    arcade.resetPanel = engine::Handle(reset);
    arcade.completeCampaignPanel = engine::Handle(complete);
    // The ordinary picture is at index 0 and the special fighter's at index 1. The
    // presidentialImages pair below keeps the same order.
    arcade.finishCampaignSprites = {ArcadeArt::completePicture(false), ArcadeArt::completePicture(true)};
    arcade.normal = content::SynthCatalogue::clip("normal");
    arcade.zaroviaNormal = content::SynthCatalogue::clip("zaroviaNormal");
    arcade.win = content::SynthCatalogue::clip("win");
    arcade.zaroviaWin = content::SynthCatalogue::clip("zaroviaWin");
    arcade.FighterChosen = engine::Handle(chosen);
    arcade.playbtn = engine::Handle(play);
    arcade.restartbtn = engine::Handle(restart);
    arcade.loadingText = engine::Handle(loading);
    arcade.presidential = engine::Handle(presidential);
    arcade.presidentialImages = {ArcadeArt::campaignPortrait(false), ArcadeArt::campaignPortrait(true)};
    arcade.completeTotaltime = engine::Ref<engine::Text>(ui::textOf(completeTotal));
    // The completion panel shows the champion too: the same portrait as the ladder's.
    if (const int a = SettingsStore::GetInt(StoredKeys::arcadeFighterChoose); FighterRoster::isValid(a))
        completeFighter.getComponent<engine::Image>()->sprite = MatchArt::portrait(a);

    // These are the object names given to the buttons above, so renaming a button means changing
    // it here as well. ResetNo leads both lists, ahead of the buttons that lie under the reset
    // panel.
    ui::menuNavigation(world, canvas, "ResetNo|MenuBtn", "ResetNo|playbtn|restartbtn|PanelMenuBtn");
}
