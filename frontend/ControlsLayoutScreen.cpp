#include "frontend/ControlsLayoutScreen.h"

#include <memory>
#include <string>

#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/Render.h"
#include "engine/UI.h"
#include "engine/World.h"

#include "content/ui/MatchArt.h"
#include "content/ui/UiPalette.h"
#include "data/SettingsStore.h"
#include "data/StoredKeys.h"
#include "fighter/FighterTemplates.h"
#include "frontend/ControlsLayoutManager.h"
#include "match/GameManager.h"
#include "match/GameScene.h"
#include "match/MatchHud.h"
#include "match/TouchControls.h"
#include "match/TouchLayout.h"
#include "ui/Call.h"
#include "ui/MenuNavigation.h"
#include "ui/PointerHooks.h"
#include "ui/RingFrame.h"
#include "ui/Slider.h"
#include "ui/Widgets.h"

namespace {

using content::ArenaLayout;
using content::MatchArt;
using content::UiPalette;
using engine::Color;
using engine::GameObject;
using engine::World;
using ui::at;
using ui::label;
using ui::textButton;

// The arena of the match the player would play next, as the fight picks it.
int nextBackground(const std::string& mode, int player) {
    if (mode == StoredKeys::arcade)
        return GameManager::arcadeBackground(
            StoredKeys::fightIndex(SettingsStore::GetString(StoredKeys::fightNumber)), player == 14);
    const int b = SettingsStore::GetInt(StoredKeys::background);
    return b >= 0 && b < ArenaLayout::kBackgroundCount ? b : 0;
}

// A fighter standing at its start position, breathing; `mirrored` faces it right.
void standingFighter(World& world, const std::string& name, int index, float x, bool mirrored) {
    GameObject& o = world.createObject(name);
    o.setLocalPosition({x, ArenaLayout::kFloorY, 0.0f});
    if (mirrored) o.setLocalScale({-1.0f, 1.0f, 1.0f});
    o.addComponent<engine::Animator>().controller = fighterAnimatorController();
    attachFighterVisual(o, index);
}

// The ring around the selected control, in the accent colour (the keyboard's focus ring is the light one).
GameObject& selectionFrame(World& world, GameObject& canvas) {
    GameObject& frame = ui::object(world, "selectionFrame", canvas, at({0, 0}, {0, 0}, {100, 100}));
    frame.addComponent<RingFrame>().sprite = MatchArt::focusRing(UiPalette::accent);
    return frame;
}

// The ring on a control that overlaps another, in the danger colour; hidden until they overlap.
GameObject& overlapMark(World& world, GameObject& canvas, const std::string& control) {
    GameObject& mark = ui::object(world, control + "Overlap", canvas, at({0, 0}, {0, 0}, {100, 100}));
    mark.addComponent<RingFrame>().sprite = MatchArt::focusRing(UiPalette::danger);
    mark.setActive(false);
    return mark;
}

using Manager = ControlsLayoutManager;

// One row of the card: what it sets, "-", the slider, "+" and the value, each named after its handler or
// field.
struct RowControls {
    const char* caption;
    const char* slider;
    const char* value;
    const char* less;
    const char* more;
    float min, max;
    void (Manager::*lessHandler)();
    void (Manager::*moreHandler)();
    void (Manager::*slideHandler)(float);
};

struct Row {
    Slider* slider = nullptr;
    engine::Text* value = nullptr;
};

Row editorRow(World& world, GameObject& card, float y, const RowControls& controls, engine::Ref<Manager> ref) {
    Row row;
    const auto slide = [ref, h = controls.slideHandler](float v) {
        if (Manager* m = ref.get()) (m->*h)(v);
    };
    // A slider is stored when it is let go, not at every step of the finger.
    const auto commit = [ref](float) {
        if (Manager* m = ref.get()) m->store();
    };
    // Columns from the card's left rim: caption, "-", slider, "+", value; the card's buttons take the right.
    ui::leftLabel(world, std::string(controls.slider) + "Caption", card, at({0.5f, 0.5f}, {-500, y}, {190, 110}),
                  controls.caption, 40, true);
    textButton(world, controls.less, card, at({0.5f, 0.5f}, {-330, y}, {132, 132}), "-", false,
               ui::call(ref, controls.lessHandler));
    row.slider = &ui::slider(world, controls.slider, card, at({0.5f, 0.5f}, {-80, y}, {340, 132}), controls.min,
                             controls.max, controls.min, slide, commit);
    textButton(world, controls.more, card, at({0.5f, 0.5f}, {170, y}, {132, 132}), "+", false,
               ui::call(ref, controls.moreHandler));
    row.value = &ui::textOf(label(world, controls.value, card, at({0.5f, 0.5f}, {300, y}, {120, 110}), "", 40, true));
    return row;
}

}  // namespace

void ControlsLayoutScreen::build(World& world) {
    // --- the fight as it starts ---
    const std::string mode = SettingsStore::GetString(StoredKeys::arcadeOrNormal);
    int p = 0, o = 1;
    GameManager::matchFighters(mode, p, o);
    ui::arenaView(world, MatchArt::background(nextBackground(mode, p)));
    standingFighter(world, "playerFighter", p, -GameScene::kSpawnX, true);
    standingFighter(world, "aiFighter", o, GameScene::kSpawnX, false);

    GameObject& canvas = world.createObject("Canvas");
    canvas.addComponent<engine::Canvas>();
    const MatchHud hud = MatchHud::build(world, canvas);
    hud.playerPic->getComponent<engine::Image>()->sprite = MatchArt::portrait(p);
    hud.aiPic->getComponent<engine::Image>()->sprite = MatchArt::portrait(o);

    // --- the layout screen's controller ---
    GameObject& managerObject = world.createObject("ControlsLayoutManager");
    auto& manager = managerObject.addComponent<ControlsLayoutManager>();
    const engine::Ref<ControlsLayoutManager> ref(manager);

    // --- the card: the selected control's size and opacity, reset and done ---
    // Below the gauges and above the controls' default places (the manager moves it off the controls),
    // with room inside for the header and two rows; drawn under the controls, so none hides under it.
    const float kCardW = Manager::kCardSize.x, kCardH = Manager::kCardSize.y;
    GameObject& card = ui::object(world, "editor", canvas, at({0.5f, 0.0f}, {0, 664}, {kCardW, kCardH}));
    // Fingers pass through the card's empty parts to a control under it.
    ui::addImage(card, MatchArt::panel(static_cast<int>(kCardW), static_cast<int>(kCardH)), Color{}, false);
    // The header sits under the card's gold rule.
    engine::Text& name = ui::leftLabel(world, "selectedName", card,
                                       at({0.0f, 1.0f}, {50, -90}, {380, 70}, {0.0f, 0.5f}), "", 52, true);
    engine::Text& hint =
        ui::textOf(label(world, "LayoutHint", card, at({1.0f, 1.0f}, {-50, -90}, {760, 60}, {1.0f, 0.5f}),
                         "Drag a control to move it. Every change is kept.", 32));
    hint.align = engine::TextAlign::Right;

    const Row size =
        editorRow(world, card, 0,
                  {"Size", "SizeSlider", "sizeValue", "SmallerBtn", "BiggerBtn", TouchLayout::kMinScale,
                   TouchLayout::kMaxScale, &Manager::SmallerBtn, &Manager::BiggerBtn, &Manager::SizeSlider},
                  ref);
    const Row opacity = editorRow(
        world, card, -140,
        {"Opacity", "OpacitySlider", "opacityValue", "FainterBtn", "StrongerBtn", TouchLayout::kMinAlpha,
         TouchLayout::kMaxAlpha, &Manager::FainterBtn, &Manager::StrongerBtn, &Manager::OpacitySlider},
        ref);
    textButton(world, "ResetLayoutBtn", card, at({0.5f, 0.5f}, {490, 0}, {240, 132}), "Reset", false,
               ui::call(ref, &Manager::ResetLayoutBtn));
    textButton(world, "BackToSettings", card, at({0.5f, 0.5f}, {490, -140}, {240, 132}), "Done", true,
               ui::call(ref, &Manager::BackToSettings));

    // --- the controls, where the player has them (placed when the layout is read, below) ---
    const TouchControls controls =
        TouchControls::build(world, canvas, TouchLayout::defaults({1920, 1080}), p);
    GameObject& frame = selectionFrame(world, canvas);
    for (int i = 0; i < TouchLayout::kCount; ++i) {
        GameObject& control = controls[i];
        // The joystick gets a button here too, so the keyboard can select it like the others.
        if (!control.getComponent<engine::Button>()) control.addComponent<engine::Button>();
        ui::buttonOf(control).onClick = ui::call(ref, &ControlsLayoutManager::SelectControl, i);
        auto& hooks = control.addComponent<PointerHooks>();
        hooks.onDown = [ref, i](const engine::PointerEvent& e) {
            if (auto* m = ref.get()) m->grab(i, e);
        };
        hooks.onMove = [ref, i](const engine::PointerEvent& e) {
            if (auto* m = ref.get()) m->drag(i, e);
        };
        hooks.onUp = [ref, i](const engine::PointerEvent& e, bool) {
            if (auto* m = ref.get()) m->drop(i, e);
        };
        manager.controls[static_cast<size_t>(i)] = engine::Handle(control);
    }
    manager.selectionFrame = engine::Handle(frame);
    for (int i = 0; i < TouchLayout::kCount; ++i)
        manager.overlapMarks[static_cast<size_t>(i)] =
            engine::Handle(overlapMark(world, canvas, TouchLayout::names[static_cast<size_t>(i)]));

    manager.editor = engine::Handle(card);
    manager.hint = engine::Ref<engine::Text>(&hint);
    manager.selectedName = engine::Ref<engine::Text>(&name);
    manager.sizeSlider = engine::Ref<Slider>(size.slider);
    manager.sizeValue = engine::Ref<engine::Text>(size.value);
    manager.opacitySlider = engine::Ref<Slider>(opacity.slider);
    manager.opacityValue = engine::Ref<engine::Text>(opacity.value);
    manager.ready();

    ui::menuNavigation(world, canvas, "BackToSettings", TouchLayout::names[TouchLayout::kJoyStick]);
}
