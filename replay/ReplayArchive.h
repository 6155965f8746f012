#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

/// Replays kept in services.db beside the times they prove, in tables of their own (`replay_slots`,
/// `replay_campaigns`, `replay_campaign_fights`) of the file the local game services keep in the settings
/// store's directory; every change is committed (WAL, synchronous FULL) before the call returns. With no
/// usable file (a store in memory, a directory that cannot be written) the replays live in memory for
/// the run, with one log line.
///
/// Arcade: the won fight of each ladder slot; a completed campaign's nine are sealed as one campaign
/// record, which a ladder reset keeps (the best of each board and the latest few stay).
class ReplayArchive {
public:
    /// Keeps the replay of the won fight of `fighter`'s ladder slot `fightKey` ("FightOne".."FightNine"),
    /// replacing the slot's earlier one.
    static void keepSlot(int fighter, const std::string& fightKey, const std::vector<std::uint8_t>& file);
    /// The replay of that ladder slot; nullopt when none is kept.
    static std::optional<std::vector<std::uint8_t>> slot(int fighter, const std::string& fightKey);
    /// Forgets every ladder slot's replay (a ladder reset); sealed campaigns stay.
    static void clearSlots();
    /// Seals the nine current slot replays of `fighter`'s completed ladder; returns a local campaign id.
    /// Sealing the same nine again gives the same id; nullopt while a slot has no replay.
    static std::optional<std::int64_t> sealCampaign(int fighter);
    /// The nine replay files of a sealed campaign, fight one first.
    static std::optional<std::vector<std::vector<std::uint8_t>>> campaign(std::int64_t id);
    /// Sealed campaigns' ids, newest first.
    static std::vector<std::int64_t> campaigns();

    /// The last finished fight of this run (for --replay-out and the end panel's Watch); null before one.
    static const std::vector<std::uint8_t>* lastFinished();
    /// Records the run's last finished fight (the recorder calls it).
    static void noteFinished(std::vector<std::uint8_t> file);

    /// Opens the file now if it is not open: an arcade fight's start does, so keeping its replay at its end
    /// commits without opening (and making the tables) inside a fight frame.
    static void open();
    /// Closes the file and forgets the run's last finished fight (tests); the next call opens it again.
    static void close();
};
