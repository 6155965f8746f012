#include "arcade/LadderTable.h"

#include "data/FighterRoster.h"

namespace {

// Rows by campaign fighter; fighter 14 never appears as an opponent.
constexpr std::array<LadderTable::Row, LadderTable::rows> kLadders = {{
    {13, 11, 10, 8, 7, 5, 2, 1, 4},  // 0 BaxRun
    {13, 11, 10, 9, 7, 6, 2, 4, 0},  // 1 FenZu
    {13, 11, 10, 8, 7, 5, 1, 4, 0},  // 2 RoxBel
    {11, 10, 9, 7, 5, 2, 1, 4, 0},   // 3 NiaRo
    {11, 10, 8, 7, 5, 3, 2, 1, 0},   // 4 VeeBrax
    {13, 11, 10, 9, 7, 2, 1, 4, 0},  // 5 ZorEn
    {13, 11, 10, 9, 7, 2, 1, 4, 0},  // 6 FenZuIr
    {12, 11, 10, 9, 5, 2, 1, 4, 0},  // 7 UrbVex
    {13, 11, 10, 7, 5, 2, 1, 4, 0},  // 8 WilBro
    {11, 10, 8, 7, 5, 2, 1, 4, 0},   // 9 IbbErn
    {13, 12, 9, 7, 6, 2, 1, 4, 0},   // 10 QuaNir
    {12, 10, 9, 7, 5, 2, 1, 4, 0},   // 11 QuaVel
    {13, 11, 9, 7, 5, 2, 1, 4, 0},   // 12 EzzBin
    {12, 11, 10, 7, 6, 2, 1, 4, 0},  // 13 XanRue
    {13, 11, 10, 8, 7, 5, 4, 1, 0},  // 14 Zebrun
}};

}  // namespace

const LadderTable::Row* LadderTable::row(int fighter) {
    return fighter >= 0 && fighter < rows ? &kLadders[static_cast<std::size_t>(fighter)] : nullptr;
}

int LadderTable::opponent(int fighter, int fight) {
    const Row* r = row(fighter);
    return r && fight >= 0 && fight < fights ? (*r)[static_cast<std::size_t>(fight)] : -1;
}

int LadderTable::fighterOf(std::string_view portraitName) { return FighterRoster::index(portraitName); }
