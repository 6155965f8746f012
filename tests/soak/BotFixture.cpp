/*
 * Sets up a bot-driven match, runs it to its end and measures it. play writes the store, seeds
 * both generators and only then builds the scene, so the scene starts from known settings. SetUp
 * clears the static attract flag and TearDown sets it back, because it outlives each fixture.
 */
#include "tests/soak/BotFixture.h"

#include "engine/Random.h"
#include "engine/UI.h"
#include "engine/World.h"

#include "data/StoredKeys.h"
#include "match/GameManager.h"
#include "match/PlayerBot.h"

void BotFixture::SetUp() {
    MatchFixture::SetUp();
    enableAutoplay(*engine);
    PlayerBot::attractMode = false;
}

void BotFixture::TearDown() {
    PlayerBot::attractMode = true;
    MatchFixture::TearDown();
}

void BotFixture::seedMatch(const BotMatch& match) {
    const bool arcade = std::string(match.mode) == StoredKeys::arcade;
    store->setString(StoredKeys::arcadeOrNormal, match.mode);
    // Normal mode writes an empty fight number, so one stored by an earlier arcade match does not
    // linger.
    store->setString(StoredKeys::fightNumber, arcade ? match.fight : "");
    store->setInt(StoredKeys::arcadeFighterChoose, match.player);
    store->setInt(StoredKeys::arcadeOponent, match.opponent);
    store->setInt(StoredKeys::fighterChoose, match.player);
    store->setInt(StoredKeys::fighterOponent, match.opponent);
    // The seed picks the background too: the remainder keeps the index within 0 to 12, so seed
    // 4242 gives 4.
    store->setInt(StoredKeys::background, static_cast<int>(match.seed % 13));
    store->setString(StoredKeys::soundOFFON, StoredKeys::off);
    store->setInt(StoredKeys::tutorial, 1);
    store->setString(StoredKeys::customAdPlayed, StoredKeys::yes);
}

BotMatchResult BotFixture::play(const BotMatch& match, double cap) {
    seedMatch(match);
    engine::Random::seed(match.seed);
    PlayerBot::seed(match.seed);
    build();
    const double start = engine->time();
    BotMatchResult result;
    // If the cap passes first, ended is false and the fields below still describe the unfinished
    // match.
    result.ended =
        runUntil([this] { return GameManager::gameEnd && gm().completefight; }, static_cast<float>(cap));
    result.seconds = engine->time() - start;
    result.winner = GameManager::winner;
    result.clock = gm().t;
    frames(2);
    result.fingersLeftDown = fingersHeld();
    return result;
}

PlayerBot* BotFixture::bot() const {
    const auto bots = engine->world().findAll<PlayerBot>();
    return bots.empty() ? nullptr : bots.front();
}

int BotFixture::fingersHeld() {
    int held = 0;
    for (int id = PlayerBot::kStickFinger; id < PlayerBot::kStickFinger + PlayerBot::kFingerCount; ++id)
        if (engine::UISystem::pressTarget(id)) ++held;
    return held;
}
