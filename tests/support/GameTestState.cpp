/*
 * Gives a test its own store and trace, and resets the class-wide state both on open and on close,
 * so flags set by one test do not reach the next.
 */
#include "tests/support/GameTestState.h"

#include <cstdlib>
#include <filesystem>

#include "engine/Random.h"
#include "engine/Trace.h"
#include "frontend/TutorialManager.h"
#include "match/CharacterSounds.h"
#include "match/GameManager.h"
#include "replay/ReplayArchive.h"

namespace gametest {

void resetClassWideState() {
    GameManager::gameEnd = false;
    GameManager::pause = false;
    GameManager::winner = "none";
    GameManager::buttonpressed.clear();
    CharacterSounds::gamestarts = false;
    CharacterSounds::showpop = false;
    TutorialManager::tutorialCompleted = true;
    engine::Random::setSource({});
    ReplayArchive::close();
}

bool open(DataDir& dir, const std::string& prefix) {
    std::string pattern = "/tmp/" + prefix + "-XXXXXX";
    // mkdtemp writes the chosen name over the six X's in place, so the pattern holds the real path
    // afterwards.
    if (!mkdtemp(pattern.data())) return false;
    dir.path = pattern;
    dir.store = std::make_unique<engine::Store>(dir.path);
    engine::Store::setCurrent(dir.store.get());
    dir.tracePath = dir.path + "/trace.jsonl";
    engine::Trace::open(dir.tracePath);
    resetClassWideState();
    return true;
}

void close(DataDir& dir) {
    engine::Trace::close();
    // Cleared before the store is destroyed, so that Store::current() is not left dangling.
    engine::Store::setCurrent(nullptr);
    dir.store.reset();
    resetClassWideState();
    std::error_code ignored;
    // The path is empty when open failed; the error code keeps a failed removal from throwing.
    if (!dir.path.empty()) std::filesystem::remove_all(dir.path, ignored);
}

}  // namespace gametest
