/*
 * Records each fight as it is played, acting as the engine's input tap. The wrapped scene builder
 * calls begin(), which seeds the random generator, copies the stored values and arms the recorder;
 * the first frame turns Armed into Recording. Input callbacks become events that add() files under
 * the open frame. The match end hook only notes the result, and frameEnds() then encodes the fight
 * and passes it to ReplayArchive. Leaving the scene or passing a size limit returns the state to
 * Idle and drops the recording.
 */
#include "replay/ReplayRecorder.h"

#include "data/GameIdentity.h"
#include "data/SceneNames.h"
#include "data/SettingsStore.h"
#include "data/StoredKeys.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Store.h"
#include "match/Borders.h"
#include "match/GameManager.h"
#include "replay/ReplayArchive.h"
#include "replay/ReplayWatch.h"

namespace replay {

namespace {

// Every key the game keeps but the ladder's times and the best total, which no fight reads at start-up.
const std::vector<const char*>& fightStartKeys() {
    static const std::vector<const char*> keys = {
        StoredKeys::arcadeOrNormal,  StoredKeys::fighterChoose,  StoredKeys::fighterOponent,
        StoredKeys::background,      StoredKeys::arcadeFighterChoose, StoredKeys::arcadeOponent,
        StoredKeys::fightNumber,     StoredKeys::campaigncomplete, StoredKeys::firstCampaignScreen,
        StoredKeys::arcadeChosen,    StoredKeys::soundOFFON,     StoredKeys::vibrateOFFON,
        StoredKeys::tutorial,        StoredKeys::lang,           StoredKeys::customAdPlayed,
        StoredKeys::controlsLayout,
    };
    return keys;
}

}  // namespace

ReplayRecorder::ReplayRecorder(engine::Engine& engine) : m_engine(engine) {
    m_engine.setInputTap(this);
    // Copies the builder registered at this moment, so the fight scene has to be registered before
    // the recorder is constructed.
    const engine::SceneBuilder inner = m_engine.sceneBuilder(SceneNames::gameScene);
    // begin() comes before the scene's own builder, so the seed is set and the stored values are
    // read before the build can use or change them.
    m_engine.registerScene(SceneNames::gameScene, [this, inner](engine::World& world) {
        // Only the engine's own world: a scratch build (pictures drawn ahead) is no fight.
        if (&world == &m_engine.world()) begin();
        if (inner) inner(world);
    });
    m_previousWatch = GameManager::watchLastFight;
    GameManager::watchLastFight = [](const std::string& returnScene) {
        // The list holds a copy of the bytes, so a later fight does not change what is being
        // watched.
        if (const std::vector<std::uint8_t>* file = ReplayArchive::lastFinished()) watchReplays({*file}, returnScene);
    };
    m_previousEndHook = GameManager::matchEnded;
    // Only notes the result. Encoding waits for frameEnds(), so input still to come in this frame
    // gets into the file.
    GameManager::matchEnded = [this](const std::string& winner, float time) {
        if (m_state != State::Recording) return;
        m_replay.winner = winner;
        m_replay.time = time;
        // Sizes not yet placed leave the replay's own defaults standing.
        if (Borders::placedWidth > 0 && Borders::placedHeight > 0) {
            m_replay.screenWidth = Borders::placedWidth;
            m_replay.screenHeight = Borders::placedHeight;
        }
        m_ended = true;
    };
}

ReplayRecorder::~ReplayRecorder() {
    if (m_engine.inputTap() == this) m_engine.setInputTap(nullptr);
    GameManager::matchEnded = m_previousEndHook;
    GameManager::watchLastFight = m_previousWatch;
}

Replay ReplayRecorder::startOfFight() {
    Replay r;
    r.gameVersion = GameIdentity::version;
    // Draws a number and seeds the generator with it, so this one value is enough to repeat the
    // fight's random draws.
    r.seed = engine::Random::next64();
    engine::Random::seed(r.seed);
    if (engine::Store* store = engine::Store::current()) {
        for (const char* key : fightStartKeys()) {
            engine::Store::Type type;
            // A key the store lacks is left out instead of being written with a default, so the
            // playback's store lacks it too.
            if (!store->typeOf(key, type)) continue;
            StoredValue v;
            v.key = key;
            // The type is kept with the value because the player picks the matching setter by it.
            if (type == engine::Store::Type::Int) {
                v.type = StoredValue::Type::Int;
                v.i = store->getInt(key);
            } else if (type == engine::Store::Type::Float) {
                v.type = StoredValue::Type::Float;
                v.f = store->getFloat(key);
            } else {
                v.type = StoredValue::Type::String;
                v.s = store->getString(key);
            }
            r.stored.push_back(std::move(v));
        }
    }
    // The header says what the match makes of those (as GameManager reads them).
    r.mode = SettingsStore::GetString(StoredKeys::arcadeOrNormal) == StoredKeys::arcade ? StoredKeys::arcade
                                                                                         : StoredKeys::normal;
    GameManager::matchFighters(r.mode, r.fighter, r.opponent);
    if (r.mode == StoredKeys::arcade) {
        r.fightKey = SettingsStore::GetString(StoredKeys::fightNumber);
        const int position = StoredKeys::fightIndex(r.fightKey);
        r.background = GameManager::arcadeBackground(position, r.fighter == 14);
        // Positions 0 to 2 give 0, 3 to 5 give 1 and 6 to 8 give 2; an unknown fight key gives 0.
        r.difficulty = position < 0 ? 0 : position / 3;  // the computer's level: three fights a level
    } else {
        // A negative stored background counts as 0.
        r.background = std::max(0, SettingsStore::GetInt(StoredKeys::background));
        r.difficulty = 2;
    }
    return r;
}

// Also runs when a fight is built again before its end; the unfinished recording is simply
// overwritten.
void ReplayRecorder::begin() {
    m_replay = startOfFight();
    m_replay.startTime = m_engine.time();
    m_replay.startAccumulator = m_engine.physicsAccumulator();
    m_names.clear();
    m_fingers.clear();
    m_pending.clear();
    m_frameOpen = false;
    m_ended = false;
    // Armed accepts input although no frame exists yet; add() holds it in m_pending for the first
    // frame.
    m_state = State::Armed;
    // Only a fight this recorder records (not one being watched) of the ladder keeps its replay.
    if (m_replay.mode == StoredKeys::arcade && m_engine.inputTap() == this) ReplayArchive::open();
}

float ReplayRecorder::frameBegins(float dt) {
    if (m_state == State::Idle) return dt;
    m_state = State::Recording;
    // Frames share one flat event list, each holding its first index and a count. With 5 events so
    // far, a frame that adds two gets first 5 and count 2, covering events 5 and 6.
    const std::uint32_t first = static_cast<std::uint32_t>(m_replay.events.size());
    m_replay.frames.push_back({dt, first, 0});
    // Must be set before the loop: with the frame still closed, add() would push onto m_pending
    // while it is being walked.
    m_frameOpen = true;
    for (InputEvent& e : m_pending) add(e);
    m_pending.clear();
    if (m_replay.frames.size() > kMaxFrames) m_state = State::Idle;  // longer than any file may be: dropped
    return dt;
}

void ReplayRecorder::frameEnds() {
    m_frameOpen = false;
    if (m_state != State::Recording) return;
    // Tested before the scene check, so a fight that ends and leaves its scene in the same frame
    // is still kept.
    if (m_ended) {
        finish();
        return;
    }
    // Left before its end (the menu, or a retry that begins a fresh recording at its build).
    if (m_engine.activeScene() != SceneNames::gameScene) m_state = State::Idle;
}

void ReplayRecorder::finish() {
    m_state = State::Idle;
    m_ended = false;
    // The indexes in m_names run from 0 without gaps, so every entry of the table gets its name.
    m_replay.names.assign(m_names.size(), {});
    for (const auto& [name, index] : m_names) m_replay.names[static_cast<std::size_t>(index)] = name;
    std::vector<std::uint8_t> file = encode(m_replay);
    // Only a won ladder fight with a known key goes into a slot, while every finished fight
    // becomes the last finished one.
    if (m_replay.mode == StoredKeys::arcade && m_replay.winner == "player" &&
        StoredKeys::fightIndex(m_replay.fightKey) >= 0)
        ReplayArchive::keepSlot(m_replay.fighter, m_replay.fightKey, file);
    ReplayArchive::noteFinished(file);
    m_replay = Replay{};
    // The callback gets a reference into the archive, which holds until the next finished fight or
    // close().
    if (onFinished) onFinished(*ReplayArchive::lastFinished());
}

void ReplayRecorder::add(InputEvent event) {
    if (m_state == State::Idle) return;
    // Input that arrives between frames waits and joins the start of the next one.
    if (!m_frameOpen) {
        m_pending.push_back(event);
        return;
    }
    Frame& frame = m_replay.frames.back();
    // Drags between two other events of a finger: only the last place counts for its handler.
    if (event.kind == InputEvent::Kind::PointerMove && frame.eventCount > 0) {
        // The count test above makes sure this event belongs to the current frame. Moves of one
        // finger to (10,5), (14,7) and (20,9) in a row leave a single event at (20,9).
        InputEvent& last = m_replay.events.back();
        if (last.kind == InputEvent::Kind::PointerMove && last.pointer == event.pointer &&
            last.inFrameWork == event.inFrameWork && last.name == event.name) {
            last.x = event.x;
            last.y = event.y;
            return;
        }
    }
    // At the limit the whole recording is given up, not cut short: once Idle, frameEnds() will not
    // finish it.
    if (m_replay.events.size() >= kMaxEvents) {
        m_state = State::Idle;
        return;
    }
    m_replay.events.push_back(event);
    ++frame.eventCount;
}

std::int32_t ReplayRecorder::nameIndex(const std::string& name) {
    // The index is worked out before the insertion, so the first name gets 0 and the next new one
    // 1; a known name keeps its number.
    const auto [it, added] = m_names.try_emplace(name, static_cast<std::int32_t>(m_names.size()));
    return it->second;
}

void ReplayRecorder::pointer(engine::PointerKind kind, int pointerId, const engine::GameObject* target,
                             engine::Vec2 point, bool over, bool inFrameWork) {
    // Checked before nameIndex() runs, so input outside a recording adds no names.
    if (m_state == State::Idle) return;
    InputEvent e;
    e.inFrameWork = inFrameWork;
    e.x = point.x;
    e.y = point.y;
    e.over = over;
    e.name = target ? nameIndex(target->name()) : -1;
    if (kind == engine::PointerKind::Down) {
        // The smallest finger number not held: as many numbers as fingers down at once.
        auto it = m_fingers.find(pointerId);
        // A second press of a pointer still held keeps its finger number.
        if (it == m_fingers.end()) {
            std::uint32_t n = 0;
            // The map is in no useful order for this, so passes repeat until one finds no clash.
            // With 1 and 0 held, met in that order, n goes from 0 to 1 in the first pass and to 2
            // in the second, and the third confirms 2.
            for (bool taken = true; taken;) {
                taken = false;
                for (const auto& [id, finger] : m_fingers)
                    if (finger == n) {
                        taken = true;
                        ++n;
                    }
            }
            // Finger numbers stay within 0 to 63. A press beyond that is not entered in m_fingers,
            // so its moves and release are ignored as well.
            if (n >= 64) return;
            it = m_fingers.emplace(pointerId, n).first;
        }
        e.kind = InputEvent::Kind::PointerDown;
        e.pointer = it->second;
        add(e);
        return;
    }
    const auto it = m_fingers.find(pointerId);
    if (it == m_fingers.end()) return;  // pressed before the fight began: it holds nothing of the fight's
    e.kind = kind == engine::PointerKind::Move ? InputEvent::Kind::PointerMove : InputEvent::Kind::PointerUp;
    e.pointer = it->second;
    // Erased only after the number was copied into the event; the next press may then reuse it.
    if (kind == engine::PointerKind::Up) m_fingers.erase(it);
    add(e);
}

void ReplayRecorder::key(const std::string& name, bool down, bool inFrameWork) {
    // An event without a name could not be matched to a key at playback, so it is dropped.
    if (m_state == State::Idle || name.empty()) return;
    InputEvent e;
    e.kind = InputEvent::Kind::Key;
    e.name = nameIndex(name);
    e.down = down;
    e.inFrameWork = inFrameWork;
    add(e);
}

void ReplayRecorder::padButton(int button, bool down, bool inFrameWork) {
    if (m_state == State::Idle) return;
    InputEvent e;
    e.kind = InputEvent::Kind::PadButton;
    e.code = static_cast<std::uint32_t>(button);
    e.down = down;
    e.inFrameWork = inFrameWork;
    add(e);
}

// Axis changes are not merged as pointer moves are, so each one counts towards kMaxEvents.
void ReplayRecorder::padAxis(int axis, int value, bool inFrameWork) {
    if (m_state == State::Idle) return;
    InputEvent e;
    e.kind = InputEvent::Kind::PadAxis;
    e.code = static_cast<std::uint32_t>(axis);
    e.value = value;
    e.inFrameWork = inFrameWork;
    add(e);
}

void ReplayRecorder::device(int event, bool inFrameWork) {
    if (m_state == State::Idle) return;
    InputEvent e;
    e.kind = InputEvent::Kind::Device;
    // Stored as a plain number, which the player casts back to the engine's device event.
    e.code = static_cast<std::uint32_t>(event);
    e.inFrameWork = inFrameWork;
    add(e);
}

}  // namespace replay
