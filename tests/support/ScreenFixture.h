#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tests/support/MatchFixture.h"

/// A headless engine (MatchFixture's: own store, trace, taps by name) for any screen outside the match: the
/// scenes that `registerReal` registers are built for real, every other scene name the game knows (the match
/// included) is a stand-in with one object, so a test sees which scene a handler loaded without building it.
class ScreenFixture : public MatchFixture {
protected:
    /// Registers the stand-ins, then the real scenes; call before open() (again after restart()).
    void use(std::function<void(engine::Engine&)> registerReal);
    /// Restarts the engine at that screen size with the scenes registered again; with `freshStore`, in a new
    /// data directory with an empty store and trace (one case of a table after another).
    void restart(int width, int height, bool freshStore = false);
    /// Builds the scene now; its start-ups run in the next frame.
    void open(const std::string& scene);

    /// The indices i < count whose object `<prefix><i>` is shown, in order (which of a list is up).
    std::vector<int> shownOf(const std::string& prefix, int count) const;

    /// The store writes traced since the last mark(), each as "key=value".
    std::vector<std::string> writesSinceMark() const;
    /// Remembers where the trace stands now (writesSinceMark counts from here).
    void mark();

private:
    std::function<void(engine::Engine&)> m_register;
    size_t m_mark = 0;
};
