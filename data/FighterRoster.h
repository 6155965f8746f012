#pragma once

#include <array>
#include <string>
#include <string_view>

/// The fifteen fighters by index 0..14. The index is what the store holds and what every per-fighter
/// array is keyed by; the name is the fighter's portrait sprite name, read back by the ladder and the
/// achievements.
class FighterRoster {
public:
    static constexpr int count = 15;
    /// The special fighter: its own music, pictures, ladder, backgrounds and leaderboard.
    static constexpr int specialIndex = 14;

    /// The fighter's name; "" for an index outside 0..14.
    static const std::string& name(int index);
    /// The index of the fighter with exactly this name (case and length included); -1 for none.
    static int index(std::string_view name);
    /// True for an index in 0..14.
    static bool isValid(int index) { return index >= 0 && index < count; }
    /// True only for fighter 14.
    static bool isSpecial(int index) { return index == specialIndex; }
    /// Which of two asset variants the fighter takes: 1 for fighter 14, 0 for any other index.
    static int variant(int index) { return isSpecial(index) ? 1 : 0; }
    /// The names in index order.
    static const std::array<std::string, count>& names();
};
