#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/Store.h"

#include "tests/support/GameTestState.h"

/// A headless engine for any screen: its own store in a fresh temporary data directory (Store::current(),
/// seed it before load()), a trace file, frames of 1/60 s, pointers and keys by name. No scene is
/// registered: a suite registers the screens it tests and stand-ins for the ones it only leads to (the
/// match fixture builds on it).
class SceneFixture : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    void SetUp() override;
    void TearDown() override;

    /// Registers a scene holding one object "StandIn", so a test sees that it was loaded.
    void standIn(const std::string& scene);
    /// Builds the scene now (awake runs; the start-ups come with the next frame).
    void load(const std::string& scene);
    void frames(int n);
    /// Runs frames until at least `seconds` of game time have passed.
    void seconds(float seconds);
    /// Runs frames until `done()` holds or `maxSeconds` of game time have passed; returns whether it held.
    template <class Pred>
    bool runUntil(Pred done, float maxSeconds = 30.0f) {
        const double end = engine->time() + maxSeconds;
        while (!done()) {
            if (engine->time() >= end) return false;
            engine->runFrame(kFrame);
        }
        return true;
    }
    const std::string& activeScene() const { return engine->activeScene(); }

    /// Presses and releases (no frame between) at the centre of the visible UI object; false when it is
    /// hidden or absent. Each name gets its own pointer, as separate fingers would.
    bool tap(const std::string& name);
    /// Presses (and holds) on the visible UI object; false when hidden or absent.
    bool press(const std::string& name);
    /// Releases the finger held on that object.
    void release(const std::string& name);
    /// A key pressed for one frame and released the next, by SDL key name.
    void key(const std::string& sdlKeyName);

    /// The object of that name, shown or hidden; null when absent.
    engine::GameObject* object(const std::string& name) const;
    /// Shown (active in its hierarchy).
    bool visible(const std::string& name) const;
    /// The first component of that type in the world; null when there is none.
    template <class T>
    T* find() const {
        auto all = engine->world().findAll<T>();
        return all.empty() ? nullptr : all.front();
    }
    template <class T>
    size_t count() const {
        return engine->world().findAll<T>().size();
    }

    /// Every trace line written so far.
    std::vector<std::string> traceLines() const;
    /// Trace lines of that event type, in order.
    std::vector<std::string> traced(const std::string& ev) const;
    /// The value of a string field of a trace line ("" when absent).
    static std::string field(const std::string& line, const std::string& key);
    /// The clips started on the audio source of `source`, in order.
    std::vector<std::string> clipsPlayedBy(const std::string& source) const;
    /// How many times the audio source of `source` was stopped.
    int stopsOf(const std::string& source) const;
    /// Scenes that became active, in order (the first load included).
    std::vector<std::string> scenesLoaded() const;

    engine::Store* store = nullptr;
    std::unique_ptr<engine::Engine> engine;
    gametest::DataDir m_data;

private:
    int pointerFor(const std::string& name);
    std::vector<std::string> m_pointerNames;
};
