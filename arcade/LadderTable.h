#pragma once

#include <array>
#include <string_view>

/// The arcade ladders: for each campaign fighter 0..14 the opponents of its nine fights, in fight order;
/// and the portrait name lookup by which the ladder turns the next slot's portrait back into a fighter.
class LadderTable {
public:
    static constexpr int rows = 15;
    static constexpr int fights = 9;
    using Row = std::array<int, fights>;

    /// The nine opponents of campaign fighter `fighter`; null outside 0..14.
    static const Row* row(int fighter);
    /// The opponent of fight `fight` (0..8) in `fighter`'s ladder; -1 when either is out of range.
    static int opponent(int fighter, int fight);
    /// The fighter whose roster name is exactly `portraitName` (whole string, case-sensitive); -1 for none.
    static int fighterOf(std::string_view portraitName);
};
