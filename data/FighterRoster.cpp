/*
 * Holds the fixed name table and the lookups in both directions, by linear scan for names and by
 * range-checked subscript for indices.
 */
#include "data/FighterRoster.h"

const std::array<std::string, FighterRoster::count>& FighterRoster::names() {
    // Table order defines the stored indices, so moving an entry would change which fighter a
    // saved index means.
    static const std::array<std::string, count> table = {
        "BaxRun", "FenZu",  "RoxBel", "NiaRo",  "VeeBrax", "ZorEn",  "FenZuIr", "UrbVex",
        "WilBro", "IbbErn", "QuaNir", "QuaVel", "EzzBin",  "XanRue", "Zebrun",
    };
    return table;
}

const std::string& FighterRoster::name(int index) {
    static const std::string none;
    return isValid(index) ? names()[static_cast<std::size_t>(index)] : none;
}

int FighterRoster::index(std::string_view name) {
    const auto& table = names();
    for (int i = 0; i < count; ++i)
        if (table[static_cast<std::size_t>(i)] == name) return i;
    return -1;
}
