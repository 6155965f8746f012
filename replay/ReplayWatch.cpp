#include "replay/ReplayWatch.h"

#include <memory>

#include "content/ui/MatchArt.h"
#include "content/ui/UiPalette.h"
#include "data/FighterRoster.h"
#include "data/SettingsStore.h"
#include "engine/Audio.h"
#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "replay/Replay.h"
#include "replay/ReplayPlayer.h"
#include "ui/Widgets.h"

namespace replay {

namespace {

using content::MatchArt;
using content::UiPalette;
using engine::GameObject;
using ui::at;

// Game seconds a fight's end stays on the screen before the next fight or the way back.
constexpr double kLinger = 2.5;
// Above the fight's own canvas and its panels.
constexpr int kWatchSortingOrder = 50;

class WatchBar;

/// One watching: the fights, where it leads back to, and the player that plays them one after another.
class WatchSession {
public:
    // The viewer's own sound setting, read before the recorded one takes over: the fight must play the
    // sounds it was recorded with (its opening waits for them), so a viewer with sound off gets a silenced
    // output instead.
    WatchSession(engine::Engine& engine, std::vector<Replay> replays, std::string returnScene)
        : m_engine(engine), m_replays(std::move(replays)), m_returnScene(std::move(returnScene)) {
        engine::AudioSystem::setMuted(!SettingsStore::soundOn());
    }
    ~WatchSession() { engine::AudioSystem::setMuted(false); }

    void begin() {
        m_player = std::make_unique<ReplayPlayer>(m_engine, m_replays.front());
        m_player->runOnAfterEnd = true;
        m_player->allowLive = [this](const GameObject* target) { return isOurs(target); };
        m_player->onLiveKey = [this](const std::string& key, bool down) {
            if (!down) return;
            if (key == "Space" || key == "P") togglePause();
            if (key == "Escape" || key == "Backspace") leave();
            if (key == "F" || key == "Right") toggleSpeed();
        };
        m_player->onLiveInterruption = [this] {
            if (!m_player->paused) togglePause();
        };
        m_player->start(false, [this](engine::World& world) { buildBar(world); });
    }

    /// The next fight, or the way back after the last.
    void advance() {
        if (m_leaving) return;
        if (m_index + 1 < m_replays.size()) {
            ++m_index;
            m_doneAt = -1.0;
            m_player->playNext(m_replays[m_index]);
            return;
        }
        leave();
    }

    void leave();
    void togglePause();
    void toggleSpeed();
    void frame();  // the bar's update: progress and the end of each fight

    ReplayPlayer& player() { return *m_player; }

private:
    bool isOurs(const GameObject* target) const {
        for (const GameObject* o = target; o; o = o->parent())
            if (o == m_canvas.get()) return true;
        return false;
    }
    void buildBar(engine::World& world);
    void showState();

    engine::Engine& m_engine;
    std::vector<Replay> m_replays;
    std::string m_returnScene;
    std::unique_ptr<ReplayPlayer> m_player;
    std::size_t m_index = 0;
    double m_doneAt = -1.0;
    bool m_leaving = false;
    engine::Handle m_canvas;
    engine::Handle m_pauseButton;
    engine::Handle m_speedLabel;
    engine::Ref<engine::Image> m_progress;
};

std::unique_ptr<WatchSession> g_session;

/// The watch screen's per-frame work (it runs only while the game runs, not while paused).
class WatchBar : public engine::Component {
public:
    void update() override {
        if (g_session) g_session->frame();
    }
};

void WatchSession::buildBar(engine::World& world) {
    const Replay& r = m_replays[m_index];
    GameObject& canvasObject = world.createObject(kWatchCanvas);
    canvasObject.addComponent<engine::Canvas>().sortingOrder = kWatchSortingOrder;
    canvasObject.addComponent<WatchBar>();
    m_canvas = engine::Handle(canvasObject);

    // What is shown: a replay, of whom, and which of several.
    std::string caption = "REPLAY   " + FighterRoster::name(r.fighter) + " vs " + FighterRoster::name(r.opponent);
    if (m_replays.size() > 1) caption += "   " + std::to_string(m_index + 1) + "/" + std::to_string(m_replays.size());
    GameObject& badge = ui::object(world, "watchBadge", canvasObject, at({0.5f, 1.0f}, {0, -300}, {820, 84}));
    ui::addImage(badge, MatchArt::plate(820, 84, UiPalette::ink), ui::withAlpha(engine::Color{}, 220), false);
    ui::label(world, "watchCaption", badge, ui::stretch(), caption, 46, true);

    // Leave, pause and double speed, bottom centre between the stick and the attack buttons.
    GameObject& bar = ui::object(world, "watchBar", canvasObject, at({0.5f, 0.0f}, {0, 96}, {440, 132}));
    ui::addImage(bar, MatchArt::plate(440, 132, UiPalette::ink), ui::withAlpha(engine::Color{}, 200), false);
    ui::iconButton(world, kWatchLeave, bar, at({0.5f, 0.5f}, {-140, 0}, {104, 104}), MatchArt::backIcon(), 255,
                   [] { if (g_session) g_session->leave(); });
    m_pauseButton = engine::Handle(ui::iconButton(world, kWatchPause, bar, at({0.5f, 0.5f}, {0, 0}, {104, 104}),
                                                  MatchArt::pauseIcon(), 255,
                                                  [] { if (g_session) g_session->togglePause(); }));
    GameObject& speed = ui::textButton(world, kWatchSpeed, bar, at({0.5f, 0.5f}, {145, 0}, {120, 96}), "2x", false,
                                       [] { if (g_session) g_session->toggleSpeed(); });
    m_speedLabel = engine::Handle(speed.child(0));

    // How far the fight has played.
    GameObject& track = ui::object(world, "watchTrack", canvasObject, at({0.5f, 0.0f}, {0, 22}, {980, 22}));
    ui::addImage(track, MatchArt::specialFrame(), engine::Color{}, false);
    GameObject& fill = ui::object(world, "watchProgress", track, at({0.5f, 0.5f}, {0, 0}, {956, 12}));
    engine::Image& image = ui::addImage(fill, MatchArt::specialFill(), engine::Color{}, false);
    image.fillMethod = engine::FillMethod::Horizontal;
    image.setFillAmount(0.0f);
    m_progress = engine::Ref<engine::Image>(image);
    showState();
}

void WatchSession::showState() {
    if (GameObject* pause = m_pauseButton.get())
        if (auto* image = pause->getComponent<engine::Image>())
            image->sprite = m_player->paused ? MatchArt::playIcon() : MatchArt::pauseIcon();
    if (GameObject* label = m_speedLabel.get())
        if (auto* text = label->getComponent<engine::Text>())
            text->color = m_player->speed > 1 ? UiPalette::gold : UiPalette::paper;
}

void WatchSession::togglePause() {
    m_player->paused = !m_player->paused;
    showState();
}

void WatchSession::toggleSpeed() {
    m_player->speed = m_player->speed > 1 ? 1 : 2;
    showState();
}

void WatchSession::frame() {
    const std::size_t total = m_player->replay().frames.size();
    if (engine::Image* image = m_progress.get())
        image->setFillAmount(total ? static_cast<float>(m_player->framesPlayed()) / static_cast<float>(total) : 1.0f);
    if (!m_player->done()) return;
    if (m_doneAt < 0.0) m_doneAt = m_engine.time();
    if (m_engine.time() - m_doneAt >= kLinger) advance();
}

void WatchSession::leave() {
    if (m_leaving) return;
    m_leaving = true;
    m_player->paused = false;
    // Given back once the fight's objects have ended, before the next scene is built: it reads the
    // player's store again and is recorded as usual.
    m_engine.beforeNextBuild([] { g_session.reset(); });
    if (m_returnScene.empty()) {
        m_engine.requestQuit();
        return;
    }
    m_engine.loadScene(m_returnScene);
}

}  // namespace

bool watching() { return g_session != nullptr; }

void stopWatching() { g_session.reset(); }

}  // namespace replay

void watchReplays(std::vector<std::vector<std::uint8_t>> files, const std::string& returnScene) {
    engine::Engine* engine = engine::Engine::current();
    if (!engine) return;
    std::vector<replay::Replay> replays;
    for (const std::vector<std::uint8_t>& file : files) {
        std::string error;
        if (std::optional<replay::Replay> r = replay::decode(file, &error)) replays.push_back(std::move(*r));
        else engine::debugLog("a replay to watch is refused: " + error);
    }
    if (replays.empty()) return;
    replay::g_session.reset();
    replay::g_session = std::make_unique<replay::WatchSession>(*engine, std::move(replays), returnScene);
    replay::g_session->begin();
}
