/*
 * Converts between a ladder position and its fight key, both ways through the order of fightKeys,
 * so "FightThree" gives 2 and 2 gives "FightThree".
 */
#include "data/StoredKeys.h"

int StoredKeys::fightIndex(std::string_view key) {
    for (std::size_t i = 0; i < fightKeys.size(); ++i)
        if (key == fightKeys[i]) return static_cast<int>(i);
    return -1;
}

const char* StoredKeys::fightKey(int index) {
    return index >= 0 && index < static_cast<int>(fightKeys.size()) ? fightKeys[static_cast<std::size_t>(index)]
                                                                      : "";
}
