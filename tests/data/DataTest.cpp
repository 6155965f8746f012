/*
 * Checks the tables that turn fighters, fights and scenes into names and back, then the static
 * settings calls that sit on top of engine::Store. The table tests need no store. The fixture
 * tests register a store over a new temporary directory as the current one, and the settings calls
 * work on the current store, so a value can be written through one side and read through the
 * other. Teardown unregisters it, which the last test depends on, since it starts by requiring
 * that no store is current.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/Store.h"
#include "data/FighterRoster.h"
#include "data/SceneNames.h"
#include "data/SettingsStore.h"
#include "data/StoredKeys.h"

namespace {

namespace fs = std::filesystem;

TEST(FighterRoster, NamesAndIndicesMapBothWays) {
    // The position in this list is the index. Settings keep a chosen fighter as that number, so a
    // name put in the middle would make saved numbers after it mean other fighters.
    const std::vector<std::string> names = {"BaxRun", "FenZu",  "RoxBel", "NiaRo",  "VeeBrax",
                                            "ZorEn",  "FenZuIr", "UrbVex", "WilBro", "IbbErn",
                                            "QuaNir", "QuaVel", "EzzBin", "XanRue", "Zebrun"};
    // Has to stop the test on failure: with a larger count the loop would read past the end of
    // names.
    ASSERT_EQ(FighterRoster::count, static_cast<int>(names.size()));
    for (int i = 0; i < FighterRoster::count; ++i) {
        EXPECT_EQ(FighterRoster::name(i), names[static_cast<std::size_t>(i)]);
        EXPECT_EQ(FighterRoster::index(names[static_cast<std::size_t>(i)]), i);
    }
}

TEST(FighterRoster, OnlyExactNamesAndInRangeIndicesAreFighters) {
    // A prefix, a longer name or another case is no fighter: "FenZu" and "FenZuIr" stay apart.
    for (const char* notAName : {"", "fenzu", "FENZU", "FenZ", "FenZuI", "FenZuIrX", "Zebrun ", " BaxRun"})
        EXPECT_EQ(FighterRoster::index(notAName), -1) << "'" << notAName << "'";
    // 15 is the first index past the end. The last value is the smallest int, written as a
    // subtraction because 2147483648 itself does not fit an int.
    for (int outside : {-1, 15, 99, -2147483647 - 1}) {
        EXPECT_EQ(FighterRoster::name(outside), "") << outside;
        EXPECT_FALSE(FighterRoster::isValid(outside));
    }
}

TEST(FighterRoster, OnlyFighter14IsSpecialAndTakesVariantOne) {
    for (int i = -1; i <= 15; ++i) {
        EXPECT_EQ(FighterRoster::isSpecial(i), i == 14) << i;
        EXPECT_EQ(FighterRoster::variant(i), i == 14 ? 1 : 0) << i;
    }
}

TEST(StoredKeys, FightKeysAndTheirLadderPositionsAgree) {
    std::set<std::string> distinct;
    for (int i = 0; i < 9; ++i) {
        const std::string key = StoredKeys::fightKey(i);
        EXPECT_EQ(StoredKeys::fightIndex(key), i) << key;
        distinct.insert(key);
    }
    EXPECT_EQ(distinct.size(), 9u);
    EXPECT_STREQ(StoredKeys::fightKey(0), "FightOne");
    EXPECT_STREQ(StoredKeys::fightKey(8), "FightNine");
    // complete is a value that fightNumber can hold in place of a fight key, so it must not map to
    // a ladder position.
    for (const char* other : {StoredKeys::complete, "", "fightone", "FightTen", StoredKeys::fightNumber})
        EXPECT_EQ(StoredKeys::fightIndex(other), -1) << other;
    EXPECT_STREQ(StoredKeys::fightKey(-1), "");
    EXPECT_STREQ(StoredKeys::fightKey(9), "");
}

TEST(SceneNames, OnlyTheNineNamesAreKnown) {
    // A set drops repeats, so a size of nine means nine different names.
    std::set<std::string> distinct(SceneNames::all.begin(), SceneNames::all.end());
    EXPECT_EQ(distinct.size(), 9u);
    for (const char* name : SceneNames::all) EXPECT_TRUE(SceneNames::isKnown(name)) << name;
    for (const char* unknown : {"", "gamescene", "GameScene ", "Game", "ChooseOpponent", "MainMenu"})
        EXPECT_FALSE(SceneNames::isKnown(unknown)) << unknown;
}

class SettingsStoreFacade : public testing::Test {
protected:
    void SetUp() override { freshStore(); }
    void TearDown() override {
        // Unregistering comes first so that the current pointer does not refer to a destroyed
        // store, and the store is gone before its directory is deleted.
        engine::Store::setCurrent(nullptr);
        m_store.reset();
        std::error_code ec;
        for (const auto& dir : m_dirs) fs::remove_all(dir, ec);
    }
    // Registers a store over a new, empty data directory.
    void freshStore() {
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not
        // a pointer to a literal.
        char pattern[] = "/tmp/zanfray-data-XXXXXX";
        m_dirs.push_back(mkdtemp(pattern));
        reopen();
    }
    // Registers a new store over the same data directory, as a restart of the game would.
    void reopen() {
        engine::Store::setCurrent(nullptr);
        // A plain assignment would build the new store while the old one still existed over the
        // same directory; resetting first ends the old one before its successor starts.
        m_store.reset();
        m_store = std::make_unique<engine::Store>(m_dirs.back());
        engine::Store::setCurrent(m_store.get());
    }
    std::vector<std::string> m_dirs;
    std::unique_ptr<engine::Store> m_store;
};

TEST_F(SettingsStoreFacade, ReadsAndWritesTheCurrentStoreAndSurvivesARestart) {
    SettingsStore::SetInt(StoredKeys::arcadeFighterChoose, 14);
    SettingsStore::SetFloat(StoredKeys::fightOne, 61.25f);
    SettingsStore::SetString(StoredKeys::fightNumber, StoredKeys::complete);
    // Read straight from the store with the key spelled out, which shows where the call wrote and
    // pins the stored spelling.
    EXPECT_EQ(m_store->getInt("ArcadeFighterChoose"), 14);
    EXPECT_FALSE(SettingsStore::HasKey(StoredKeys::bestscore));
    EXPECT_EQ(SettingsStore::GetFloat(StoredKeys::bestscore), 0.0f);
    EXPECT_EQ(SettingsStore::GetInt(StoredKeys::fightOne), 0) << "a float read as an int";

    reopen();
    EXPECT_EQ(SettingsStore::GetInt(StoredKeys::arcadeFighterChoose), 14);
    EXPECT_EQ(SettingsStore::GetFloat(StoredKeys::fightOne), 61.25f);
    EXPECT_EQ(SettingsStore::GetString(StoredKeys::fightNumber), "Complete");
}

TEST_F(SettingsStoreFacade, SoundAndVibrationAreOnWhenMissingOrExactlyOn) {
    const struct {
        const char* stored;  // null: key missing
        bool on;
    } cases[] = {{nullptr, true}, {"ON", true}, {"OFF", false}, {"on", false}, {"", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(missing)");
        freshStore();
        if (c.stored) {
            SettingsStore::SetString(StoredKeys::soundOFFON, c.stored);
            SettingsStore::SetString(StoredKeys::vibrateOFFON, c.stored);
        }
        EXPECT_EQ(SettingsStore::soundOn(), c.on);
        EXPECT_EQ(SettingsStore::vibrateOn(), c.on);
    }
    // The two switches are independent.
    SettingsStore::SetString(StoredKeys::soundOFFON, StoredKeys::off);
    SettingsStore::SetString(StoredKeys::vibrateOFFON, StoredKeys::on);
    EXPECT_FALSE(SettingsStore::soundOn());
    EXPECT_TRUE(SettingsStore::vibrateOn());
}

TEST(SettingsStoreWithoutAStore, ActsAsAnEmptyStoreInMemory) {
    ASSERT_EQ(engine::Store::current(), nullptr);
    EXPECT_FALSE(SettingsStore::HasKey("DataTest.standIn"));
    EXPECT_EQ(SettingsStore::GetString("DataTest.standIn"), "");
    EXPECT_TRUE(SettingsStore::soundOn());
    SettingsStore::SetInt("DataTest.standIn", 7);
    EXPECT_EQ(SettingsStore::GetInt("DataTest.standIn"), 7);
    EXPECT_FALSE(SettingsStore::store().persistent());
}

}  // namespace
