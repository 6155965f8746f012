#pragma once

#include <memory>
#include <string>

#include "engine/Store.h"

/// What every game fixture sets up around its engine: a fresh temporary data directory with its own store
/// as Store::current(), a trace file there, the class-wide match flags at their start values and the shared
/// generator unscripted; and what it takes down again.
namespace gametest {

struct DataDir {
    std::string path;
    std::string tracePath;
    std::unique_ptr<engine::Store> store;
};

/// Makes the directory (`prefix` names it under /tmp), opens its store and trace; false when mkdtemp fails.
bool open(DataDir& dir, const std::string& prefix);
/// Closes the trace and the store, resets the class-wide state and removes the directory.
void close(DataDir& dir);
/// The match flags, the tutorial flag and the generator back to their start values.
void resetClassWideState();

}  // namespace gametest
