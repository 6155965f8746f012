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

// The overlay's own canvas above the scene's, with the panel's card; returns the card.
GameObject& overlay(World& world, const std::string& panelName, const std::string& heading,
                    const LocalGameServices& services) {
    ServicesScreens::close(world);
    GameObject& root = world.createObject(kOverlay);
    root.addComponent<engine::Canvas>().sortingOrder = 40;
    GameObject* card = nullptr;
    ui::panel(world, panelName, root, {1760, 980}, card);
    ui::label(world, panelName + "Title", *card, at({0.5f, 1.0f}, {0, -100}, {1100, 110}), heading, 88, true);
    ui::label(world, panelName + "Player", *card, at({0.0f, 1.0f}, {60, -100}, {420, 60}, {0.0f, 0.5f}),
              "Signed in as " + services.playerName(), 34)
        .getComponent<engine::Text>()
        ->align = engine::TextAlign::Left;
    const engine::Handle rootHandle(root);
    ui::textButton(world, "closeServices", *card, at({1.0f, 1.0f}, {-150, -100}, {240, 120}), "Close", true,
                   [rootHandle] {
                       if (GameObject* r = rootHandle.get()) r->world().destroy(*r);
                   });
    return *card;
}

// A left-aligned text of its own.
engine::Text& leftLabel(World& world, const std::string& name, GameObject& parent, const ui::Place& place,
                        const std::string& text, float size, bool display, Color color) {
    GameObject& o = ui::object(world, name, parent, place);
    engine::Text& t = ui::addText(o, text, size, display, color);
    t.align = engine::TextAlign::Left;
    return t;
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

    float y = -130;
    for (const auto& [rank, score] : shownRows) {
        const bool isLatest = score->id == latest;
        const std::string name = id + "Row" + std::to_string(rank);
        GameObject& row = ui::object(world, name, column, at({0.5f, 1.0f}, {0, y}, {780, 76}, {0.5f, 1.0f}));
        ui::addImage(row, nullptr, isLatest ? ui::withAlpha(UiPalette::accent, 235) : ui::withAlpha(UiPalette::ink, 200),
                     false);
        const Color ink = isLatest ? UiPalette::ink : UiPalette::paper;
        auto rowText = [&](const std::string& suffix, float px, float width, const std::string& text, float size,
                           bool display) {
            GameObject& o = ui::object(world, name + suffix, row, at({0.0f, 0.5f}, {px, 0}, {width, 70}, {0.0f, 0.5f}));
            engine::Text& t = ui::addText(o, text, size, display, ink);
            t.align = engine::TextAlign::Left;
            if (isLatest) t.outline = {0, 0, 0, 0};
        };
        rowText("Rank", 16, 70, std::to_string(rank + 1), 44, true);
        rowText("Total", 86, 250, ServicesScreens::totalText(score->score), 46, true);
        const int fighter = FighterRoster::index(score->fighter);
        GameObject& face = ui::object(world, name + "Portrait", row, at({0.0f, 0.5f}, {346, 0}, {64, 64}, {0.0f, 0.5f}));
        ui::addImage(face, fighter >= 0 ? MatchArt::portrait(fighter) : nullptr,
                     fighter >= 0 ? Color{} : ui::withAlpha(UiPalette::neutral, 255), false)
            .preserveAspect = true;
        rowText("Fighter", 420, 170, score->fighter.empty() ? "-" : score->fighter, 36, false);
        rowText("Date", 594, 180, ServicesScreens::dateText(score->submitted), 32, false);
        y -= 84;
    }
}

void tile(World& world, GameObject& parent, const std::string& id, const engine::SpriteRef& picture,
          const std::string& title, const LocalGameServices::Achievement* record, engine::Vec2 pos,
          engine::Vec2 size) {
    const bool unlocked = record && !record->unlocked.empty();
    GameObject& t = ui::object(world, id, parent, at({0.5f, 1.0f}, pos, size, {0.5f, 1.0f}));
    ui::addImage(t, nullptr, unlocked ? ui::withAlpha(UiPalette::neutral, 240) : ui::withAlpha(UiPalette::ink, 215),
                 false);
    const float face = std::min(size.y - 24, 124.0f);
    GameObject& portrait = ui::object(world, id + "Portrait", t, at({0.0f, 0.5f}, {12, 0}, {face, face}, {0.0f, 0.5f}));
    ui::addImage(portrait, picture, unlocked ? Color{} : Color{110, 110, 124, 170}, false).preserveAspect = true;
    GameObject& badge = ui::object(world, id + "Badge", portrait, at({1.0f, 0.0f}, {6, -6}, {54, 54}, {1.0f, 0.0f}));
    ui::addImage(badge, unlocked ? ArcadeArt::medalIcon() : ArcadeArt::lockIcon(), Color{}, false);
    const float textX = face + 26;
    const float textW = size.x - textX - 10;
    // A narrow tile puts its date on a line of its own.
    const bool narrow = textW < 300;
    leftLabel(world, id + "Title", t, at({0.0f, 1.0f}, {textX, -12}, {textW, 54}, {0.0f, 1.0f}), title,
              narrow ? 34.0f : 38.0f, true, unlocked ? UiPalette::paper : Color{170, 170, 190, 255});
    const std::string date = unlocked ? ServicesScreens::dateText(record->unlocked) : "";
    const std::string state = !unlocked ? "Locked" : narrow ? "Unlocked\n" + date : "Unlocked " + date;
    leftLabel(world, id + "State", t, at({0.0f, 0.0f}, {textX, 12}, {textW, narrow ? 76.0f : 44.0f}, {0.0f, 0.0f}),
              state, narrow ? 27.0f : 30.0f, false, unlocked ? UiPalette::gold : Color{170, 170, 190, 255});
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
         record(ids.campaignAchievement), {-380, -180}, {720, 150});
    tile(world, card, ids.campaignAchievementSpecial, ArcadeArt::campaignPortrait(true),
         FighterRoster::name(FighterRoster::specialIndex) + " champion", record(ids.campaignAchievementSpecial),
         {380, -180}, {720, 150});
    for (int i = 0; i < FighterRoster::count; ++i) {
        const float x = -680.0f + 340.0f * static_cast<float>(i % 5);
        const float y = -360.0f - 196.0f * static_cast<float>(i / 5);
        const std::string& id = ids.fighterAchievement[static_cast<std::size_t>(i)];
        tile(world, card, id, MatchArt::portrait(i), FighterRoster::name(i), record(id), {x, y}, {326, 170});
    }
    ui::menuNavigation(world, *card.parent()->parent(), "closeServices");
}
