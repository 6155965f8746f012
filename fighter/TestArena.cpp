/*
 * Builds a playable fight straight into a world: camera, floor, backdrop, sounds, an optional
 * joystick and two fighters. The shared match flags are set before the fighters are created, and
 * each fighter is then given its role and its enemy. The handles of the main objects are returned
 * to the caller, while the registered scene uses the default configuration and drops them.
 */
#include "fighter/TestArena.h"

#include <cstdint>
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Physics.h"
#include "engine/Pixmap.h"
#include "engine/Render.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "audio/Sounds.h"
#include "content/sound/SynthCatalogue.h"
#include "fighter/CharacterMovement.h"
#include "fighter/FighterTemplates.h"
#include "fighter/JoyStick.h"
#include "match/CharacterSounds.h"
#include "content/ui/MatchArt.h"
#include "match/GameManager.h"

namespace {


engine::GameObject& buildJoystick(engine::World& world) {
    engine::GameObject& canvas = world.createObject("Canvas");
    canvas.addComponent<engine::Canvas>();
    engine::GameObject& base = world.createObject("JoyStick", &canvas);
    auto& baseRect = base.addComponent<engine::UIRect>();
    baseRect.anchorMin = baseRect.anchorMax = {0.0f, 0.0f};
    // With a centred pivot, the 320-unit base at (280, 280) stays 120 units clear of the canvas's
    // left and bottom edges.
    baseRect.anchoredPosition = {280.0f, 280.0f};
    baseRect.size = {320.0f, 320.0f};
    auto& baseImage = base.addComponent<engine::Image>();
    baseImage.sprite = content::MatchArt::joystickBase();
    baseImage.color = {255, 255, 255, 200};
    base.addComponent<JoyStick>();
    // JoyStick finds the knob as child 0, so it has to be the first object created under the base.
    engine::GameObject& knob = world.createObject("JoyStickKnob", &base);
    auto& knobRect = knob.addComponent<engine::UIRect>();
    knobRect.size = {140.0f, 140.0f};
    auto& knobImage = knob.addComponent<engine::Image>();
    knobImage.sprite = content::MatchArt::joystickKnob();
    // The knob does not take the pointer itself; a press on it goes to the base, which holds the
    // handler.
    knobImage.raycastTarget = false;
    return base;
}

}  // namespace

TestArenaObjects buildTestArena(engine::World& world, const TestArenaConfig& config) {
    TestArenaObjects made;

    // The camera sees the floor where every arena picture has it.
    constexpr float kCameraY = -content::ArenaLayout::kFloorY;
    engine::GameObject& camera = world.createObject("Main Camera");
    camera.setLocalPosition({0.0f, kCameraY, -10.0f});
    camera.addComponent<engine::Camera>().orthographicSize = 5.0f;
    made.camera = engine::Handle(camera);

    // The floor's top surface is y = 0.
    engine::GameObject& floor = world.createObject("Floor");
    floor.setTag("ground");
    // The centre at -1 and the height of 2 make the box span y from -2 to 0, so its top meets the
    // fighters' starting height.
    floor.setLocalPosition({0.0f, -1.0f, 0.0f});
    floor.addComponent<engine::BoxCollider2D>().size = {80.0f, 2.0f};
    engine::GameObject& backdrop = world.createObject("Background");
    // The same y as the camera keeps the picture vertically centred in the view.
    backdrop.setLocalPosition({0.0f, kCameraY, 0.0f});
    auto& backdropArt = backdrop.addComponent<engine::SpriteRenderer>();
    backdropArt.sprite = content::MatchArt::background(0);
    backdropArt.sortingOrder = -10;
    made.floor = engine::Handle(floor);

    engine::GameObject& sounds = world.createObject("Sounds");
    sounds.addComponent<Sounds>().fillWithSynthesizedClips();
    sounds.addComponent<engine::AudioSource>();
    made.sounds = engine::Handle(sounds);

    // Without a joystick this handle stays empty, so callers must check it before use.
    if (config.withJoystick) made.joystick = engine::Handle(buildJoystick(world));

    // These flags are static and outlive a world, so values left by an earlier fight would carry
    // over into this one.
    GameManager::gameEnd = false;
    GameManager::pause = false;
    GameManager::winner = "none";
    CharacterSounds::gamestarts = true;

    const engine::TemplateRef playerTemplate = makeFighterTemplate(config.player);
    const engine::TemplateRef aiTemplate = makeFighterTemplate(config.ai);
    engine::GameObject& player = world.instantiate(*playerTemplate, {config.playerX, 0.0f, 0.0f});
    // Opposite x scales make the two fighters face each other at their default places, the player
    // on the left.
    player.setLocalScale({-1.0f, 1.0f, 1.0f});
    engine::GameObject& ai = world.instantiate(*aiTemplate, {config.aiX, 0.0f, 0.0f});
    ai.setLocalScale({1.0f, 1.0f, 1.0f});
    // Each fighter needs a handle to the other, so the links are made after both exist. Code that
    // runs inside instantiate cannot see the role or the enemy yet.
    if (auto* cm = player.getComponent<CharacterMovement>()) {
        cm->AiOrPlayer = "Player";
        cm->enemy = engine::Handle(ai);
    }
    if (auto* cm = ai.getComponent<CharacterMovement>()) {
        cm->AiOrPlayer = "Ai";
        cm->enemy = engine::Handle(player);
    }
    made.player = engine::Handle(player);
    made.ai = engine::Handle(ai);
    return made;
}

void buildTestArena(engine::World& world) { buildTestArena(world, TestArenaConfig{}); }

void registerTestArena(engine::Engine& engine) {
    engine.registerScene(kTestArenaScene, [](engine::World& world) { buildTestArena(world); });
}
