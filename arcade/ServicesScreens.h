#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {
class World;
}
class LocalGameServices;
class OnlineGameServices;

/// The local game-services client's own screens, drawn over the current scene on a canvas of their own
/// (named "servicesOverlay") and closed by their close button `closeServices`. Opening one replaces the
/// other. They read the records once, when they open.
class ServicesScreens {
public:
    /// Both leaderboards: each total as minutes, seconds and milliseconds with its date and fighter,
    /// greatest first; the player's latest submission highlighted.
    static void showLeaderboards(engine::World& world, const LocalGameServices& services);
    /// The server's boards, one at a time (the campaign's, the special fighter's): the top 100 or the
    /// player's own neighbourhood, seven rows a page, each with name, total, fighter, date and Watch; the
    /// player's rows highlighted. When the server does not answer, the totals kept on this device, and the
    /// status line says which it shows. "Change name" opens the name editor.
    static void showOnlineLeaderboards(engine::World& world, OnlineGameServices& services);
    /// Stands in for watchReplays (tests): plays fetched fights (nine replay files), then the named scene.
    static std::function<void(std::vector<std::vector<std::uint8_t>> files, const std::string& returnScene)> watch;
    /// The two campaign achievements and the fifteen fighter ones, each with its portrait, locked or
    /// unlocked with the date.
    static void showAchievements(engine::World& world, const LocalGameServices& services);
    /// Closes whichever screen is open; nothing when none is.
    static void close(engine::World& world);

    /// Milliseconds as "m:ss.mmm" (250 -> "0:00.250", 73370 -> "1:13.370").
    static std::string totalText(std::int64_t milliseconds);
    /// The date of a stored UTC time ("2026-12-24T05:40:00Z" -> "2026-12-24"); "" stays "".
    static std::string dateText(const std::string& utc);
};
