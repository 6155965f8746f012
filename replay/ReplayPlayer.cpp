/*
 * Plays a recording by standing in for the live sources of a fight. start() takes the input tap,
 * the fight scene's builder and the match end hook; build() then swaps in the recorded store,
 * seed, clock and border size before the scene is made. After that each frameBegins() call
 * consumes one recorded frame, delivers its input and returns its time step, while input made
 * during object work waits for feedFrameWork(). The destructor hands back what start() took.
 */
#include "replay/ReplayPlayer.h"

#include "data/SceneNames.h"
#include "engine/Device.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "match/Borders.h"
#include "match/GameManager.h"
#include "match/GameScene.h"

namespace replay {

namespace {

// Anything but a press or a move counts as a release, so deliver() calls this for pointer events
// only.
engine::PointerKind pointerKind(InputEvent::Kind kind) {
    if (kind == InputEvent::Kind::PointerDown) return engine::PointerKind::Down;
    if (kind == InputEvent::Kind::PointerMove) return engine::PointerKind::Move;
    return engine::PointerKind::Up;
}

}  // namespace

ReplayPlayer::ReplayPlayer(engine::Engine& engine, Replay replay) : m_engine(engine), m_replay(std::move(replay)) {}

ReplayPlayer::~ReplayPlayer() {
    // Without start() nothing was taken over, so there is nothing to hand back.
    if (!m_started) return;
    engine::Input::releaseAll();
    engine::Device::endReplayedDevice();
    // A tap set by someone else in the meantime is left in place.
    if (m_engine.inputTap() == this) m_engine.setInputTap(m_previousTap);
    if (m_previousBuilder) m_engine.registerScene(SceneNames::gameScene, m_previousBuilder);
    GameManager::matchEnded = m_previousEndHook;
    restoreStore();
}

// May run twice, from the hook before the next build and from the destructor: the flag lets the
// store be put back once. A store that someone else made current meanwhile is not replaced.
void ReplayPlayer::restoreStore() {
    Borders::fixedWidth = 0;
    Borders::fixedHeight = 0;
    if (!m_storeSwapped) return;
    if (engine::Store::current() == m_store.get()) engine::Store::setCurrent(m_playerStore);
    m_storeSwapped = false;
}

void ReplayPlayer::start(bool now, std::function<void(engine::World&)> extra) {
    m_extra = std::move(extra);
    m_started = true;
    m_previousTap = m_engine.inputTap();
    m_engine.setInputTap(this);
    m_previousBuilder = m_engine.sceneBuilder(SceneNames::gameScene);
    m_engine.registerScene(SceneNames::gameScene, [this](engine::World& world) { build(world); });
    m_previousEndHook = GameManager::matchEnded;
    // The earlier hook is not called on, so a recorder listening there does not take the played
    // match for a live one. Only the first end counts.
    GameManager::matchEnded = [this](const std::string& winner, float time) {
        if (m_result.ended) return;
        m_result.ended = true;
        m_result.winner = winner;
        m_result.time = time;
        m_result.endFrame = m_current;
    };
    if (now)
        m_engine.loadSceneNow(SceneNames::gameScene);
    else
        m_engine.loadScene(SceneNames::gameScene);
}

void ReplayPlayer::playNext(Replay replay) {
    m_replay = std::move(replay);
    m_next = 0;
    m_current = 0;
    // Until the fight scene is built again frameBegins() passes the live step through, so no frame
    // of the new recording is spent on the old scene.
    m_built = false;
    m_inFrame = false;
    m_result = {};
    engine::Input::releaseAll();
    m_engine.loadScene(SceneNames::gameScene);
}

void ReplayPlayer::build(engine::World& world) {
    if (&world != &m_engine.world() || m_built) {
        // A second build (a retry the recording cannot hold) or a scratch one plays the plain fight scene.
        GameScene::build(world);
        return;
    }
    m_built = true;
    // The fight's own store, seeded as the recorded start-up read it; the player's is current again once
    // this scene has gone.
    m_store = std::make_unique<engine::Store>();
    for (const StoredValue& v : m_replay.stored) {
        if (v.type == StoredValue::Type::Int) m_store->setInt(v.key, static_cast<int>(v.i));
        else if (v.type == StoredValue::Type::Float) m_store->setFloat(v.key, v.f);
        else m_store->setString(v.key, v.s);
    }
    // Remembered before the swap, or the fight's own store would later be restored as the
    // player's.
    m_playerStore = engine::Store::current();
    engine::Store::setCurrent(m_store.get());
    m_storeSwapped = true;
    // The engine may run this after the player is destroyed; the expired weak pointer then keeps
    // it off the dead object. When another recording follows, it also brings the player's store
    // back before build() remembers the current one.
    m_engine.beforeNextBuild([this, alive = std::weak_ptr<int>(m_alive)] {
        if (!alive.expired()) restoreStore();
    });
    // Seed, clock and borders have to be set before GameScene::build(), or whatever the scene
    // draws or measures while building would differ from the recorded fight.
    engine::Random::seed(m_replay.seed);
    m_engine.setClock(m_replay.startTime, m_replay.startAccumulator);
    Borders::fixedWidth = m_replay.screenWidth;
    Borders::fixedHeight = m_replay.screenHeight;
    GameScene::build(world);
    world.createObject("ReplayFeeder").addComponent<ReplayFeeder>().player = this;
    if (m_extra) m_extra(world);
}

// Pausing wins over everything else, then holding at the end. A speed below 1 still runs one
// frame.
int ReplayPlayer::gameFramesPerTick() {
    if (paused) return 0;
    if (done() && !runOnAfterEnd) return 0;
    return speed < 1 ? 1 : speed;
}

float ReplayPlayer::frameBegins(float dt) {
    m_inFrame = false;
    // Past the last frame the live step is used and m_inFrame stays false, so feedFrameWork()
    // delivers nothing.
    if (!m_built || m_next >= m_replay.frames.size()) return dt;
    // m_current is the frame now playing and m_next already the one after: 0 and 1 during the
    // first frame.
    m_current = m_next++;
    m_inFrame = true;
    for (const InputEvent& e : m_replay.eventsOf(m_current))
        if (!e.inFrameWork) deliver(e);
    return m_replay.frames[m_current].dt;
}

void ReplayPlayer::feedFrameWork() {
    if (!m_inFrame) return;
    for (const InputEvent& e : m_replay.eventsOf(m_current))
        if (e.inFrameWork) deliver(e);
}

void ReplayPlayer::frameEnds() { m_inFrame = false; }

void ReplayPlayer::deliver(const InputEvent& e) {
    switch (e.kind) {
        case InputEvent::Kind::PointerDown:
        case InputEvent::Kind::PointerMove:
        case InputEvent::Kind::PointerUp: {
            engine::GameObject* target = nullptr;
            // A negative index means the pointer touched no named object.
            if (e.name >= 0) {
                target = m_engine.world().find(m_replay.names[static_cast<std::size_t>(e.name)]);
                // Only a press reports a missing target; moves and releases go on with a null one.
                if (!target && e.kind == InputEvent::Kind::PointerDown) {
                    engine::debugLogOnce("replay:target:" + m_replay.names[static_cast<std::size_t>(e.name)],
                                         "the replay presses '" + m_replay.names[static_cast<std::size_t>(e.name)] +
                                             "', which is not shown; the press goes to nothing");
                }
            }
            // The offset keeps recorded fingers apart from live pointers: finger 1 plays as
            // 2000001.
            m_engine.replayPointer(pointerKind(e.kind), pointerIdOf(e.pointer), target, {e.x, e.y}, e.over);
            break;
        }
        case InputEvent::Kind::Key:
            engine::Input::playKey(m_replay.names[static_cast<std::size_t>(e.name)], e.down);
            break;
        case InputEvent::Kind::PadButton:
            engine::Input::injectPadButton(static_cast<int>(e.code), e.down);
            break;
        case InputEvent::Kind::PadAxis:
            engine::Input::injectPadAxis(static_cast<int>(e.code), e.value);
            break;
        case InputEvent::Kind::Device:
            engine::Device::replayDevice(static_cast<engine::Device::Event>(e.code));
            break;
    }
}

}  // namespace replay
