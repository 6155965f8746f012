#include "frontend/BackGroundMusic.h"

#include "engine/GameObject.h"
#include "engine/World.h"

BackGroundMusic& BackGroundMusic::create(engine::World& world) {
    engine::GameObject& o = world.createObject("BackGroundMusic");
    o.addComponent<engine::AudioSource>();
    return o.addComponent<BackGroundMusic>();
}
