/*
 * Builds the gauges as UI objects in the world and returns raw pointers to them. One routine lays
 * out both sides, called once for the left and once for the right, and it nests each fill inside
 * its frame so they stay together. The clock is made last. The result owns nothing, so its
 * pointers must not outlive the objects.
 */
#include "match/MatchHud.h"

#include <string>

#include "engine/GameObject.h"
#include "engine/UI.h"
#include "engine/World.h"

#include "content/ui/MatchArt.h"
#include "ui/Widgets.h"

namespace {

using content::MatchArt;
using engine::Color;
using engine::GameObject;
using engine::Vec2;
using engine::World;
using ui::addImage;
using ui::at;

// One side's portrait, health bar and charge gauge; `right` mirrors the layout onto the right edge.
void sideGauges(World& world, GameObject& canvas, bool right, MatchHud& hud) {
    // Flips the horizontal offsets: the portrait frame sits at 28 from the left edge or -28 from
    // the right. The bars use 204, which is 28 plus the portrait's width of 160 plus a gap of 16.
    const float side = right ? -1.0f : 1.0f;
    const Vec2 corner{right ? 1.0f : 0.0f, 1.0f};
    const Vec2 pivot{right ? 1.0f : 0.0f, 1.0f};
    const std::string who = right ? "ai" : "player";

    GameObject& frame =
        ui::object(world, who + "PicFrame", canvas, at(corner, {side * 28, -24}, {160, 160}, pivot));
    addImage(frame, MatchArt::portraitFrame(), Color{}, false);
    GameObject& pic =
        ui::object(world, right ? "aiPic" : "playerPic", frame, at({0.5f, 0.5f}, {0, 0}, {132, 132}));
    // Starts with no picture; one set later keeps its proportions inside the square instead of
    // being stretched to it.
    addImage(pic, nullptr, Color{}, false).preserveAspect = true;

    GameObject& barFrame =
        ui::object(world, who + "HealthFrame", canvas, at(corner, {side * 204, -44}, {600, 48}, pivot));
    addImage(barFrame, MatchArt::healthFrame(), Color{}, false);
    // Centred in a frame of 600 by 48, a bar of 586 by 34 leaves a rim of 7 on each edge.
    GameObject& bar =
        ui::object(world, right ? "AiHlt" : "playerhlt", barFrame, at({0.5f, 0.5f}, {0, 0}, {586, 34}));
    auto& barImage = addImage(bar, MatchArt::healthFill(!right), Color{}, false);
    barImage.fillMethod = engine::FillMethod::Horizontal;
    // Set for the right side only, so the two bars mirror each other as they empty.
    barImage.fillFromEnd = right;

    GameObject& gaugeFrame =
        ui::object(world, who + "SpecialFrame", canvas, at(corner, {side * 204, -104}, {380, 26}, pivot));
    addImage(gaugeFrame, MatchArt::specialFrame(), Color{}, false);
    GameObject& gauge = ui::object(world, right ? "specialAi" : "specialPlayer", gaugeFrame,
                                   at({0.5f, 0.5f}, {0, 0}, {368, 16}));
    auto& gaugeImage = addImage(gauge, MatchArt::specialFill(), Color{}, false);
    gaugeImage.fillMethod = engine::FillMethod::Horizontal;
    gaugeImage.fillFromEnd = right;

    (right ? hud.aiPic : hud.playerPic) = &pic;
    (right ? hud.AiHlt : hud.playerhlt) = &bar;
    (right ? hud.specialAi : hud.specialPlayer) = &gauge;
}

}  // namespace

MatchHud MatchHud::build(World& world, GameObject& canvas) {
    MatchHud hud;
    sideGauges(world, canvas, false, hud);
    sideGauges(world, canvas, true, hud);

    GameObject& clock =
        ui::object(world, "clockPlate", canvas, at({0.5f, 1.0f}, {0, -24}, {280, 90}, {0.5f, 1.0f}));
    addImage(clock, MatchArt::clockPlate(), Color{}, false);
    // Inside the plate's rim. At this size a time up to "10:0.00" fits as drawn (the clock changes every frame,
    // so it should not need fitting); a longer one shrinks rather than spill over the rim.
    GameObject& timerObject = ui::label(world, "timer", clock, ui::stretch(22), "0:0.00", 52, true);
    hud.timer = timerObject.getComponent<engine::Text>();
    // Covers the digits, colon and point of a time such as "10:0.00"; keep it in step with the
    // clock's format.
    hud.timer->liveCharacters = "0123456789:.";
    return hud;
}
