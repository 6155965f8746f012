#include "arcade/ServicesScreens.h"

#include <cstdio>
#include <algorithm>
#include <map>
#include <vector>

#include "arcade/GameServiceIds.h"
#include "arcade/LocalGameServices.h"
#include "content/ui/ArcadeArt.h"
#include "content/ui/MatchArt.h"
#include "content/ui/UiPalette.h"
#include "data/FighterRoster.h"
#include "engine/GameObject.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "ui/MenuNavigation.h"
#include "ui/Widgets.h"

namespace {

using content::ArcadeArt;
using content::MatchArt;
using content::UiPalette;
using engine::Color;
using engine::GameObject;
using engine::World;
using ui::at;

constexpr const char* kOverlay = "servicesOverlay";
constexpr std::size_t kRowsShown = 7;
constexpr Color kPlate{255, 255, 255, 255};

// The overlay's own canvas above the scene's, with the panel's card; returns the card.
GameObject& overlay(World& world, const std::string& panelName, const std::string& heading,
                    const LocalGameServices& services) {
    ServicesScreens::close(world);
    GameObject& root = world.createObject(kOverlay);
    root.addComponent<engine::Canvas>().sortingOrder = 40;
    GameObject* card = nullptr;
    ui::panel(world, panelName, root, {1760, 980}, card);
    ui::label(world, panelName + "Title", *card, at({0.5f, 1.0f}, {0, -100}, {1100, 110}), heading, 88, true);
    ui::leftLabel(world, panelName + "Player", *card, at({0.0f, 1.0f}, {60, -100}, {420, 60}, {0.0f, 0.5f}),
                  "Signed in as " + services.playerName(), 34);
    const engine::Handle rootHandle(root);
    ui::textButton(world, "closeServices", *card, at({1.0f, 1.0f}, {-150, -100}, {240, 130}), "Close", true,
                   [rootHandle] {
                       if (GameObject* r = rootHandle.get()) r->world().destroy(*r);
                   });
    return *card;
}

void board(World& world, GameObject& card, const std::string& id, const std::string& heading, float x,
           const LocalGameServices& services) {
    const std::vector<LocalGameServices::Score> rows = services.scores(id);
    const std::int64_t latest = services.latestScore(id);
    GameObject& column = ui::object(world, id, card, at({0.5f, 1.0f}, {x, -540}, {800, 720}));
    ui::label(world, id + "Heading", column, at({0.5f, 1.0f}, {0, -40}, {800, 80}), heading, 56, true);

    // The best rows, and the latest submission below them when it did not make it.
    std::vector<std::pair<std::size_t, const LocalGameServices::Score*>> shownRows;
    for (std::size_t i = 0; i < rows.size() && i < kRowsShown; ++i) shownRows.push_back({i, &rows[i]});
    for (std::size_t i = kRowsShown; i < rows.size(); ++i)
        if (rows[i].id == latest) shownRows.push_back({i, &rows[i]});
    if (rows.empty())
        ui::label(world, id + "Empty", column, at({0.5f, 1.0f}, {0, -220}, {760, 120}),
                  "No totals yet.\nComplete the campaign to post one.", 40);

    // Eight rows at most (seven best and the latest) fit the column above the card's lower edge.
    float y = -120;
    for (const auto& [rank, score] : shownRows) {
        const bool isLatest = score->id == latest;
        const std::string name = id + "Row" + std::to_string(rank);
        GameObject& row = ui::object(world, name, column, at({0.5f, 1.0f}, {0, y}, {780, 68}, {0.5f, 1.0f}));
        // A white plate tinted by the image's colour: the outline stays dark, the face takes the row's colour.
        ui::addImage(row, MatchArt::plate(780, 68, kPlate),
                     isLatest ? UiPalette::accent : ui::withAlpha(UiPalette::ink, 220), false);
        const Color ink = isLatest ? UiPalette::ink : UiPalette::paper;
        auto rowText = [&](const std::string& suffix, float px, float width, const std::string& text, float size,
                           bool display) {
            engine::Text& t = ui::leftLabel(world, name + suffix, row, at({0.0f, 0.5f}, {px, 0}, {width, 62}, {0.0f, 0.5f}),
                                            text, size, display, ink);
            if (isLatest) t.outline = {0, 0, 0, 0};
        };
        rowText("Rank", 20, 60, std::to_string(rank + 1), 40, true);
        rowText("Total", 84, 236, ServicesScreens::totalText(score->score), 42, true);
        const int fighter = FighterRoster::index(score->fighter);
        GameObject& face = ui::object(world, name + "Portrait", row, at({0.0f, 0.5f}, {330, 0}, {56, 56}, {0.0f, 0.5f}));
        ui::addImage(face, fighter >= 0 ? MatchArt::portrait(fighter) : nullptr,
                     fighter >= 0 ? Color{} : ui::withAlpha(UiPalette::neutral, 255), false)
            .preserveAspect = true;
        rowText("Fighter", 398, 180, score->fighter.empty() ? "-" : score->fighter, 34, false);
        rowText("Date", 588, 176, ServicesScreens::dateText(score->submitted), 32, false);
        y -= 74;
    }
}

void tile(World& world, GameObject& parent, const std::string& id, const engine::SpriteRef& picture,
          const std::string& title, const LocalGameServices::Achievement* record, engine::Vec2 pos,
          engine::Vec2 size) {
    const bool unlocked = record && !record->unlocked.empty();
    GameObject& t = ui::object(world, id, parent, at({0.5f, 1.0f}, pos, size, {0.5f, 1.0f}));
    ui::addImage(t, MatchArt::plate(static_cast<int>(size.x), static_cast<int>(size.y), kPlate),
                 unlocked ? ui::withAlpha(UiPalette::neutral, 240) : ui::withAlpha(UiPalette::ink, 215), false);
    const float face = std::min({size.y - 24, size.x * 0.36f, 124.0f});
    GameObject& portrait = ui::object(world, id + "Portrait", t, at({0.0f, 0.5f}, {12, 0}, {face, face}, {0.0f, 0.5f}));
    ui::addImage(portrait, picture, unlocked ? Color{} : Color{110, 110, 124, 170}, false).preserveAspect = true;
    GameObject& badge = ui::object(world, id + "Badge", portrait, at({1.0f, 0.0f}, {6, -6}, {54, 54}, {1.0f, 0.0f}));
    ui::addImage(badge, unlocked ? ArcadeArt::medalIcon() : ArcadeArt::lockIcon(), Color{}, false);
    const float textX = face + 26;
    const float textW = size.x - textX - 10;
    // A narrow tile puts its date on a line of its own.
    const bool narrow = textW < 300;
    ui::leftLabel(world, id + "Title", t, at({0.0f, 1.0f}, {textX, -12}, {textW, 54}, {0.0f, 1.0f}), title,
              narrow ? 34.0f : 38.0f, true, unlocked ? UiPalette::paper : Color{170, 170, 190, 255});
    const std::string date = unlocked ? ServicesScreens::dateText(record->unlocked) : "";
    const std::string state = !unlocked ? "Locked" : narrow ? "Unlocked\n" + date : "Unlocked " + date;
    ui::leftLabel(world, id + "State", t, at({0.0f, 0.0f}, {textX, 12}, {textW, narrow ? 76.0f : 44.0f}, {0.0f, 0.0f}),
              state, narrow ? 30.0f : 32.0f, false, unlocked ? UiPalette::gold : Color{170, 170, 190, 255});
}

}  // namespace

std::string ServicesScreens::totalText(std::int64_t milliseconds) {
    const bool negative = milliseconds < 0;
    const std::uint64_t ms = negative ? 0ull - static_cast<std::uint64_t>(milliseconds) : static_cast<std::uint64_t>(milliseconds);
    char buf[48];
    std::snprintf(buf, sizeof buf, "%s%llu:%02llu.%03llu", negative ? "-" : "",
                  static_cast<unsigned long long>(ms / 60000), static_cast<unsigned long long>(ms / 1000 % 60),
                  static_cast<unsigned long long>(ms % 1000));
    return buf;
}

std::string ServicesScreens::dateText(const std::string& utc) { return utc.substr(0, utc.find('T')); }

void ServicesScreens::close(World& world) {
    for (const auto& root : world.roots())
        if (root->name() == kOverlay && !root->ended()) world.destroy(*root);
}

void ServicesScreens::showLeaderboards(World& world, const LocalGameServices& services) {
    GameObject& card = overlay(world, "leaderboardsPanel", "LEADERBOARDS", services);
    const GameServiceIds& ids = GameServiceIds::configured();
    board(world, card, ids.leaderboardMain, "Campaign", -430, services);
    board(world, card, ids.leaderboardSpecial, FighterRoster::name(FighterRoster::specialIndex) + " campaign", 430,
          services);
    ui::menuNavigation(world, *card.parent()->parent(), "closeServices");
}

void ServicesScreens::showAchievements(World& world, const LocalGameServices& services) {
    GameObject& card = overlay(world, "achievementsPanel", "ACHIEVEMENTS", services);
    const GameServiceIds& ids = GameServiceIds::configured();
    const std::map<std::string, LocalGameServices::Achievement> records = services.achievements();
    auto record = [&](const std::string& id) {
        auto it = records.find(id);
        return it == records.end() ? nullptr : &it->second;
    };
    tile(world, card, ids.campaignAchievement, ArcadeArt::campaignPortrait(false), "Campaign champion",
         record(ids.campaignAchievement), {-370, -170}, {700, 150});
    tile(world, card, ids.campaignAchievementSpecial, ArcadeArt::campaignPortrait(true),
         FighterRoster::name(FighterRoster::specialIndex) + " champion", record(ids.campaignAchievementSpecial),
         {370, -170}, {700, 150});
    for (int i = 0; i < FighterRoster::count; ++i) {
        // Five to a row, clear of the card's rim and its shaded lower edge.
        const float x = -648.0f + 324.0f * static_cast<float>(i % 5);
        const float y = -346.0f - 182.0f * static_cast<float>(i / 5);
        const std::string& id = ids.fighterAchievement[static_cast<std::size_t>(i)];
        tile(world, card, id, MatchArt::portrait(i), FighterRoster::name(i), record(id), {x, y}, {308, 164});
    }
    ui::menuNavigation(world, *card.parent()->parent(), "closeServices");
}
