#pragma once

#include <string>

/// Who the game is to the outside world, kept in one place: the package identifier the application
/// stores know it by, the version shown to players and the store page built from the identifier.
class GameIdentity {
public:
    static constexpr const char* name = "Zanfray";
    static constexpr const char* packageId = "org.zanfray.game";
    static constexpr const char* version = "1.0.0";
    static constexpr const char* storePagePrefix = "market://details?id=";

    /// The game's page in the application store ("market://details?id=org.zanfray.game").
    static std::string storePage() { return std::string(storePagePrefix) + packageId; }
};
