// The ladders and the portrait-name lookup: the shape every row must have and the exact-match rule.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "arcade/LadderTable.h"
#include "data/FighterRoster.h"

namespace {

// The set collapses repeats, so a size of 9 shows that a row's nine entries all differ. The loop
// then bars the row's own fighter and the special one.
TEST(LadderTable, EveryRowHasNineDifferentOpponentsNeverItselfNorTheSpecialFighter) {
    for (int fighter = 0; fighter < LadderTable::rows; ++fighter) {
        SCOPED_TRACE("campaign fighter " + std::to_string(fighter));
        const LadderTable::Row* row = LadderTable::row(fighter);
        // A fatal check, because the next lines dereference the pointer.
        ASSERT_NE(row, nullptr);
        const std::set<int> distinct(row->begin(), row->end());
        EXPECT_EQ(distinct.size(), 9u);
        for (int opponent : *row) {
            EXPECT_TRUE(FighterRoster::isValid(opponent));
            EXPECT_NE(opponent, fighter);
            EXPECT_NE(opponent, FighterRoster::specialIndex);
        }
        // Every ladder ends with fighter 0, except fighter 0's own, which ends with fighter 4.
        EXPECT_EQ(LadderTable::opponent(fighter, 8), fighter == 0 ? 4 : 0);
    }
}

TEST(LadderTable, RowsHoldTheirOwnLadders) {
    // Two fighters may share a ladder. As no row holds its own fighter, this one holds neither 5
    // nor 6.
    EXPECT_EQ(*LadderTable::row(5), *LadderTable::row(6));
    EXPECT_EQ(*LadderTable::row(14), (LadderTable::Row{13, 11, 10, 8, 7, 5, 4, 1, 0}));
    EXPECT_EQ(*LadderTable::row(0), (LadderTable::Row{13, 11, 10, 8, 7, 5, 2, 1, 4}));
    EXPECT_EQ(*LadderTable::row(7), (LadderTable::Row{12, 11, 10, 9, 5, 2, 1, 4, 0}));
}

TEST(LadderTable, OutOfRangeAsksGiveNothing) {
    EXPECT_EQ(LadderTable::row(-1), nullptr);
    EXPECT_EQ(LadderTable::row(15), nullptr);
    // A bad place in a good row and a bad row both give -1, which can't be mistaken for fighter 0.
    EXPECT_EQ(LadderTable::opponent(3, -1), -1);
    EXPECT_EQ(LadderTable::opponent(3, 9), -1);
    EXPECT_EQ(LadderTable::opponent(99, 0), -1);
}

TEST(LadderTable, PortraitNamesResolveOnlyWhenWholeAndExact) {
    // Index to name and back must return the same index, so no two fighters may share a name.
    for (int i = 0; i < FighterRoster::count; ++i) EXPECT_EQ(LadderTable::fighterOf(FighterRoster::name(i)), i);
    const struct {
        std::string name;
        int index;
    } cases[] = {
        {"FenZu", 1},   {"FenZuIr", 6},  {"fenzu", -1},    {"FENZU", -1},   {"FenZuI", -1},
        {"FenZuIrX", -1}, {"FenZu ", -1}, {" FenZu", -1},  {"", -1},        {"Zebrun(Clone)", -1},
        {std::string("NiaRo\0", 6), -1},
    };
    // The last case is six characters long, with a NUL after "NiaRo". It must fail, so the lookup
    // has to compare lengths and not stop at the NUL.
    for (const auto& c : cases) EXPECT_EQ(LadderTable::fighterOf(c.name), c.index) << "'" << c.name << "'";
}

}  // namespace
