#include "frontend/BackGroundMusic.h"

#include "engine/ContentList.h"
#include "engine/GameObject.h"
#include "engine/World.h"

void BackGroundMusic::collectContent(engine::ContentList& out) const { out.add(menu); }

BackGroundMusic& BackGroundMusic::create(engine::World& world) {
    engine::GameObject& o = world.createObject("BackGroundMusic");
    o.addComponent<engine::AudioSource>();
    return o.addComponent<BackGroundMusic>();
}
