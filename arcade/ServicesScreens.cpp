/*
 * Builds the leaderboard and achievement screens as one overlay object above the current scene.
 * The local board and achievement screens are drawn once from the records the services hold. The
 * online screen adds an OnlineBoards component to the overlay's root: its buttons change that
 * state, fetch asks the server, and rebuild draws the rows anew from the last answer. Answers come
 * back later, so callbacks hold handles and look the component up again, and an answer for a
 * closed overlay finds nothing to update. The services object is held by plain pointer or
 * reference and must outlive the overlay.
 */
#include "arcade/ServicesScreens.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "arcade/GameServiceIds.h"
#include "arcade/LocalGameServices.h"
#include "arcade/OnlineGameServices.h"
#include "engine/Engine.h"
#include "content/ui/ArcadeArt.h"
#include "content/ui/MatchArt.h"
#include "content/ui/UiPalette.h"
#include "data/FighterRoster.h"
#include "engine/GameObject.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "replay/ReplayWatch.h"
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

// The root's name is how close() finds an open overlay, so no other root object may use it.
constexpr const char* kOverlay = "servicesOverlay";
constexpr std::size_t kRowsShown = 7;
constexpr Color kPlate{255, 255, 255, 255};

// The overlay's own canvas above the scene's, with the panel's card; returns the card.
GameObject& overlay(World& world, const std::string& panelName, const std::string& heading,
                    const std::string& player) {
    // Opening a screen first removes the one already open, so two overlays never stack and the
    // lookups by name below the root stay unambiguous.
    ServicesScreens::close(world);
    GameObject& root = world.createObject(kOverlay);
    root.addComponent<engine::Canvas>().sortingOrder = 40;
    GameObject* card = nullptr;
    ui::panel(world, panelName, root, {1760, 980}, card);
    ui::label(world, panelName + "Title", *card, at({0.5f, 1.0f}, {0, -100}, {1100, 110}), heading, 88, true);
    ui::leftLabel(world, panelName + "Player", *card, at({0.0f, 1.0f}, {60, -100}, {420, 60}, {0.0f, 0.5f}),
                  "Signed in as " + player, 34);
    // The press looks the root up through a handle, so it does nothing if the overlay has already
    // gone.
    const engine::Handle rootHandle(root);
    ui::textButton(world, "closeServices", *card, at({1.0f, 1.0f}, {-150, -100}, {240, 130}), "Close", true,
                   [rootHandle] {
                       if (GameObject* r = rootHandle.get()) r->world().destroy(*r);
                   });
    return *card;
}

// One row of a board: the columns a layout gives (a negative x leaves the column out).
struct Columns {
    // Apart from the row's own width, these are offsets from the row's left edge. The gap to the
    // next column also sets how much room the rank and name get, so moving one column resizes its
    // neighbour.
    float width, rank, name, total, face, fighter, date, watch;
};
constexpr Columns kLocalColumns{780, 20, -1, 84, 330, 398, 588, -1};
// Here the rank gets 110 - 20 - 4 = 86 units and the name 640 - 110 - 20 = 510. The date is 176
// wide and ends at 1366, clear of the Watch column at 1420.
constexpr Columns kOnlineColumns{1600, 20, 110, 640, 900, 968, 1190, 1420};

struct RowData {
    std::int64_t rank = 0;
    std::string name;
    std::int64_t score = 0;
    std::string fighter;  // roster name; "" unknown
    std::string date;
    bool highlighted = false;
    std::function<void()> watch;  // the Watch button's press; none without one
};

// Draws one row whose top edge is at `y` below the parent's top. Rows are 68 high and both callers
// step by 74, which leaves a gap of 6.
void scoreRow(World& world, GameObject& parent, const std::string& name, float y, const RowData& data,
              const Columns& c) {
    GameObject& row = ui::object(world, name, parent, at({0.5f, 1.0f}, {0, y}, {c.width, 68}, {0.5f, 1.0f}));
    // A white plate tinted by the image's colour: the outline stays dark, the face takes the row's colour.
    ui::addImage(row, MatchArt::plate(static_cast<int>(c.width), 68, kPlate),
                 data.highlighted ? UiPalette::accent : ui::withAlpha(UiPalette::ink, 220), false);
    const Color ink = data.highlighted ? UiPalette::ink : UiPalette::paper;
    auto rowText = [&](const std::string& suffix, float px, float width, const std::string& text, float size,
                       bool display) {
        engine::Text& t = ui::leftLabel(world, name + suffix, row, at({0.0f, 0.5f}, {px, 0}, {width, 62}, {0.0f, 0.5f}),
                                        text, size, display, ink);
        // A highlighted row has dark text on the accent colour, so its outline is made fully
        // transparent.
        if (data.highlighted) t.outline = {0, 0, 0, 0};
    };
    // The rank runs up to the name column, or up to the total when the layout has no names: 84 -
    // 20 - 4 = 60 units on the local board.
    rowText("Rank", c.rank, (c.name >= 0 ? c.name : c.total) - c.rank - 4, std::to_string(data.rank), 40, true);
    // A player's name is plain text, cut to what the column holds.
    if (c.name >= 0) rowText("Name", c.name, c.total - c.name - 20, data.name, 36, false);
    rowText("Total", c.total, 236, ServicesScreens::totalText(data.score), 42, true);
    // An unknown fighter gives a negative index: the portrait is then a neutral square without a
    // picture, and the text column shows the name or "-" when there is none.
    const int fighter = FighterRoster::index(data.fighter);
    GameObject& face = ui::object(world, name + "Portrait", row, at({0.0f, 0.5f}, {c.face, 0}, {56, 56}, {0.0f, 0.5f}));
    ui::addImage(face, fighter >= 0 ? MatchArt::portrait(fighter) : nullptr,
                 fighter >= 0 ? Color{} : ui::withAlpha(UiPalette::neutral, 255), false)
        .preserveAspect = true;
    rowText("Fighter", c.fighter, 180, data.fighter.empty() ? "-" : data.fighter, 34, false);
    rowText("Date", c.date, 176, ServicesScreens::dateText(data.date), 32, false);
    // The button needs both a column in the layout and a replay to play, so an online row without
    // a server campaign simply leaves the place empty.
    if (c.watch >= 0 && data.watch)
        ui::textButton(world, name + "Watch", row, at({0.0f, 0.5f}, {c.watch + 80, 0}, {160, 60}), "Watch", false,
                       data.watch);
}

void board(World& world, GameObject& card, const std::string& id, const std::string& heading, float x,
           const LocalGameServices& services) {
    // Ranks below are positions in this list, so its order is the board's order.
    const std::vector<LocalGameServices::Score> rows = services.scores(id);
    const std::int64_t latest = services.latestScore(id);
    GameObject& column = ui::object(world, id, card, at({0.5f, 1.0f}, {x, -540}, {800, 720}));
    ui::label(world, id + "Heading", column, at({0.5f, 1.0f}, {0, -40}, {800, 80}), heading, 56, true);

    // The best rows, and the latest submission below them when it did not make it.
    std::vector<std::pair<std::size_t, const LocalGameServices::Score*>> shownRows;
    for (std::size_t i = 0; i < rows.size() && i < kRowsShown; ++i) shownRows.push_back({i, &rows[i]});
    // The position in the full list is kept with the row, so the rank stays true. If the latest
    // total is tenth, the seven best are followed by a row ranked 10.
    for (std::size_t i = kRowsShown; i < rows.size(); ++i)
        if (rows[i].id == latest) shownRows.push_back({i, &rows[i]});
    if (rows.empty())
        ui::label(world, id + "Empty", column, at({0.5f, 1.0f}, {0, -220}, {760, 120}),
                  "No totals yet.\nComplete the campaign to post one.", 40);

    // Eight rows at most (seven best and the latest) fit the column above the card's lower edge.
    float y = -120;
    // The eighth row starts at -120 - 7 * 74 = -638 and ends at -706, just inside the column's
    // 720.
    for (const auto& [rank, score] : shownRows) {
        RowData data;
        data.rank = static_cast<std::int64_t>(rank) + 1;
        data.score = score->score;
        data.fighter = score->fighter;
        data.date = score->submitted;
        // Compares record ids, not totals, so an older record with an equal total is not lit as
        // well.
        data.highlighted = score->id == latest;
        scoreRow(world, column, id + "Row" + std::to_string(rank), y, data, kLocalColumns);
        y -= 74;
    }
}

void tile(World& world, GameObject& parent, const std::string& id, const engine::SpriteRef& picture,
          const std::string& title, const LocalGameServices::Achievement* record, engine::Vec2 pos,
          engine::Vec2 size) {
    // A record alone is not enough: one without an unlock date, like a null `record`, is drawn as
    // locked. The date is read below only when this is true, so the null pointer is never
    // followed.
    const bool unlocked = record && !record->unlocked.empty();
    GameObject& t = ui::object(world, id, parent, at({0.5f, 1.0f}, pos, size, {0.5f, 1.0f}));
    ui::addImage(t, MatchArt::plate(static_cast<int>(size.x), static_cast<int>(size.y), kPlate),
                 unlocked ? ui::withAlpha(UiPalette::neutral, 240) : ui::withAlpha(UiPalette::ink, 215), false);
    // The portrait takes the smallest of three limits so that it fits the tile's height and leaves
    // room for text. A 700 by 150 tile gets min(126, 252, 124) = 124; a 308 by 164 one gets
    // min(140, 110.9, 124) = 110.9.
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


// The online boards' state on the overlay: which board, top or around the player, the page, and what the
// last answer held. The rows are built again whenever that changes.
class OnlineBoards : public engine::Component {
public:
    OnlineGameServices* services = nullptr;
    // Handle to the panel's card, under which rebuild looks up the tabs and the player line. Once
    // the card is gone, rebuild returns without drawing.
    engine::Handle card;
    int boardIndex = 0;  // 0: the main board, 1: the special fighter's
    bool around = false;
    int page = 0;
    bool loading = true;
    // Whether the last accepted answer succeeded. When false, `entries` holds this device's totals
    // and `problem` the reason shown in the status line.
    bool online = false;
    std::string problem;
    std::vector<OnlineGameServices::Entry> entries;
    std::string note;  // a line under the rows (a watch's fetch, a rename)

    // With up to 100 entries the top view has at most 15 pages, the last holding two rows. The
    // view around the player asks for exactly one page.
    static constexpr int kRowsAPage = 7;
    static constexpr int kTop = 100;
    static constexpr int kAround = 7;

    std::string boardId() const {
        const GameServiceIds& ids = GameServiceIds::configured();
        return boardIndex == 0 ? ids.leaderboardMain : ids.leaderboardSpecial;
    }

    // Starts a request for the chosen board and view and shows the loading state at once. It also
    // clears `note`, so a caller that wants a note to remain must set it after this call.
    void fetch() {
        loading = true;
        page = 0;
        note.clear();
        rebuild();
        const engine::Handle self(gameObject());
        // The board and view are copied into the callback so that the answer can be compared with
        // what is chosen when it arrives.
        const std::string board = boardId();
        const bool aroundMe = around;
        services->fetchBoard(board, aroundMe ? kAround : kTop, aroundMe,
                             [self, board, aroundMe](bool ok, const std::vector<OnlineGameServices::Entry>& got,
                                                     const std::string& why) {
                                 engine::GameObject* o = self.get();
                                 OnlineBoards* b = o ? o->getComponent<OnlineBoards>() : nullptr;
                                 // Drops an answer for a choice the player has since left. If
                                 // Campaign is pressed and then the special board, the Campaign
                                 // answer fails this test and cannot overwrite the newer request's
                                 // rows.
                                 if (!b || b->boardId() != board || b->around != aroundMe) return;
                                 b->loading = false;
                                 b->online = ok;
                                 b->problem = why;
                                 // A failed request still fills the board, with the totals kept
                                 // locally.
                                 b->entries = ok ? got : b->localEntries();
                                 b->rebuild();
                             });
    }

    // Offline, the board is what this device kept: the player's own totals.
    std::vector<OnlineGameServices::Entry> localEntries() const {
        // Ranks count up from 1 in the order the local records are given. `campaign` stays empty,
        // so these rows offer no Watch button, and the view around the player shows the same list
        // as the top view.
        std::vector<OnlineGameServices::Entry> out;
        std::int64_t rank = 0;
        for (const LocalGameServices::Score& s : services->scores(boardId())) {
            OnlineGameServices::Entry e;
            e.rank = ++rank;
            e.player = services->playerId();
            e.name = services->onlineName().empty() ? services->playerName() : services->onlineName();
            e.score = s.score;
            e.fighter = FighterRoster::index(s.fighter);
            e.date = s.submitted;
            out.push_back(std::move(e));
        }
        return out;
    }

    // Draws everything that depends on the state. Rows, status, page number and note live under
    // "onlineRows" and are replaced as a whole; the player line and tab buttons lie outside it and
    // are changed in place. Call it after changing any field it shows.
    void rebuild() {
        GameObject* c = card.get();
        if (!c) return;
        World& world = c->world();
        // The old container goes before the new one is made, because both have the same name and
        // the lookup could otherwise pick the new one.
        if (GameObject* old = c->findChild("onlineRows")) world.destroy(*old);
        GameObject& rows = ui::object(world, "onlineRows", *c, at({0.5f, 1.0f}, {0, -600}, {1640, 620}));
        // The server player may be created only after the overlay opened, and a rename changes the
        // name while it is open, so the heading is refreshed on each rebuild.
        if (GameObject* who = c->findDescendant("leaderboardsPanelPlayer"); who && !services->onlineName().empty())
            ui::textOf(*who).text = "Signed in as " + services->onlineName();
        // The chosen board and view read in gold.
        const std::pair<const char*, bool> tabs[] = {
            {"boardMain", boardIndex == 0}, {"boardSpecial", boardIndex == 1}, {"boardTop", !around}, {"boardAround", around}};
        for (const auto& [tab, chosen] : tabs)
            if (GameObject* label = c->findDescendant(std::string(tab) + "Label"))
                ui::textOf(*label).color = chosen ? UiPalette::gold : UiPalette::paper;
        const std::string host = services->server();
        const std::string status = loading  ? "Loading the board..."
                                   : online ? "Online: every player's best at " + host
                                            : "Offline (" + problem + "): the totals kept on this device";
        ui::label(world, "leaderboardsStatus", rows, at({0.5f, 1.0f}, {0, -10}, {1600, 50}), status, 32);
        // Rounds up: 100 entries give 106 / 7 = 15 pages, 7 give one and 8 give two. An empty
        // board still counts as one page, which keeps the clamp's range valid.
        const int pages = std::max(1, (static_cast<int>(entries.size()) + kRowsAPage - 1) / kRowsAPage);
        // The page buttons add or subtract without checking, so the limit is applied here. Next on
        // page 15 of 15 makes the index 15, which comes back to 14.
        page = std::clamp(page, 0, pages - 1);
        if (!loading && entries.empty())
            ui::label(world, "onlineEmpty", rows, at({0.5f, 1.0f}, {0, -200}, {1400, 120}),
                      around ? "You have no total on this board yet." : "No totals yet.\nComplete the campaign to post one.",
                      40);
        float y = -50;
        for (int i = page * kRowsAPage; i < std::min<int>(static_cast<int>(entries.size()), (page + 1) * kRowsAPage); ++i) {
            const OnlineGameServices::Entry& e = entries[static_cast<std::size_t>(i)];
            RowData data;
            data.rank = e.rank;
            data.name = e.name;
            data.score = e.score;
            data.fighter = FighterRoster::name(e.fighter);
            data.date = e.date;
            // Before the server player exists its id is empty, and so is the one in each local
            // entry. Without the first test all those rows would match and light up.
            data.highlighted = !e.player.empty() && e.player == services->playerId();
            if (online && !e.campaign.empty()) data.watch = watchOf(e.campaign);
            // Rows are numbered within the page, so the names run from onlineRow0 to onlineRow6 on
            // every page.
            scoreRow(world, rows, "onlineRow" + std::to_string(i - page * kRowsAPage), y, data, kOnlineColumns);
            y -= 74;
        }
        ui::label(world, "onlinePage", rows, at({0.5f, 0.0f}, {0, 10}, {400, 50}),
                  std::to_string(page + 1) + " / " + std::to_string(pages), 32);
        if (!note.empty()) ui::label(world, "onlineNote", rows, at({0.5f, 0.0f}, {0, -40}, {1600, 50}), note, 32);
    }

    // Makes the press for one row's Watch button. It captures the campaign id by value, since the
    // entry it came from may be replaced by a later answer.
    std::function<void()> watchOf(const std::string& campaign) {
        const engine::Handle self(gameObject());
        return [self, campaign] {
            engine::GameObject* o = self.get();
            OnlineBoards* b = o ? o->getComponent<OnlineBoards>() : nullptr;
            if (!b) return;
            b->note = "Fetching the nine fights...";
            b->rebuild();
            b->services->fetchFights(campaign, [self](bool ok, std::vector<std::vector<std::uint8_t>> files,
                                                      const std::string& why) {
                // Looked up again because the overlay may have closed during the download. Only
                // the failure message needs the component: a successful download starts the
                // replays either way.
                engine::GameObject* o = self.get();
                OnlineBoards* b = o ? o->getComponent<OnlineBoards>() : nullptr;
                if (ok) {
                    // Back to the screen the services were opened over once the nine have played.
                    engine::Engine* e = engine::Engine::current();
                    const std::string back = e ? e->activeScene() : std::string();
                    // The files are moved into whichever player is chosen, the hook when one is
                    // set or else watchReplays, and must not be used after this.
                    if (ServicesScreens::watch)
                        ServicesScreens::watch(std::move(files), back);
                    else
                        watchReplays(std::move(files), back);
                    return;
                }
                if (!b) return;
                // The note survives rebuilds and page turns until the next fetch clears it.
                b->note = "The fights could not be fetched (" + why + ")";
                b->rebuild();
            });
        };
    }
};

// The name editor: letters, digits and a space as keys (touch, mouse, keyboard and pad alike).
void nameEditor(World& world, GameObject& root, OnlineGameServices& services, const engine::Handle& boards) {
    GameObject* card = nullptr;
    GameObject& panel = ui::panel(world, "namePanel", root, {1500, 860}, card);
    ui::label(world, "nameTitle", *card, at({0.5f, 1.0f}, {0, -80}, {1200, 90}), "YOUR NAME", 72, true);
    // The text is shared because the key presses run after this function has returned, and all of
    // them must edit the same string. It starts as the current online name.
    auto typed = std::make_shared<std::string>(services.onlineName());
    // The underscore only marks the typing position. It is added for display and never becomes
    // part of the name.
    engine::Text& shown = ui::textOf(ui::label(world, "nameTyped", *card, at({0.5f, 1.0f}, {0, -180}, {1200, 80}),
                                               *typed + "_", 56, true));
    const engine::Handle shownHandle(shown.gameObject());
    auto show = [typed, shownHandle] {
        if (GameObject* o = shownHandle.get()) ui::textOf(*o).text = *typed + "_";
    };
    const std::string keys = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    constexpr std::size_t kMostLetters = 24;
    // Lays the 36 keys out eleven to a row. K, index 10, ends the first row at x = 630; 9, index
    // 35, is the third key of the fourth row at x = -378, y = -630. The rest of that row is left
    // for Space and Delete, so adding keys means moving those two.
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const float x = -630.0f + 126.0f * static_cast<float>(i % 11);
        const float y = -300.0f - 110.0f * static_cast<float>(i / 11);
        const char k = keys[i];
        ui::textButton(world, std::string("nameKey") + k, *card, at({0.5f, 1.0f}, {x, y}, {112, 96}),
                       std::string(1, k), false, [typed, show, k] {
                           // At 24 characters further keys change nothing; Space has the same
                           // limit.
                           if (typed->size() < kMostLetters) *typed += k;
                           show();
                       });
    }
    ui::textButton(world, "nameKeySpace", *card, at({0.5f, 1.0f}, {-150, -630}, {280, 96}), "Space", false,
                   [typed, show] {
                       if (typed->size() < kMostLetters) *typed += ' ';
                       show();
                   });
    ui::textButton(world, "nameDelete", *card, at({0.5f, 1.0f}, {170, -630}, {280, 96}), "Delete", false,
                   [typed, show] {
                       if (!typed->empty()) typed->pop_back();
                       show();
                   });
    const engine::Handle panelHandle(panel);
    // Only the editor's panel is destroyed; the boards below stay, and the typed text is dropped.
    ui::textButton(world, "nameCancel", *card, at({0.5f, 0.0f}, {-300, 90}, {280, 110}), "Cancel", false,
                   [panelHandle] {
                       if (GameObject* p = panelHandle.get()) p->world().destroy(*p);
                   });
    ui::textButton(world, "nameOk", *card, at({0.5f, 0.0f}, {300, 90}, {280, 110}), "OK", true,
                   [typed, panelHandle, boards, &services] {
                       // The editor closes at once, without waiting for the server. Success or
                       // failure is reported later in the boards' note.
                       if (GameObject* p = panelHandle.get()) p->world().destroy(*p);
                       services.rename(*typed, [boards, &services](bool ok, const std::string& why) {
                           GameObject* o = boards.get();
                           OnlineBoards* b = o ? o->getComponent<OnlineBoards>() : nullptr;
                           if (!b) return;
                           // The fetch comes first because it clears the note; the result is
                           // written after it and needs a rebuild of its own to appear. Fetching
                           // again lets the rows pick up the new name.
                           b->fetch();
                           b->note = ok ? "Your name is now " + services.onlineName() : "The name was not changed (" + why + ")";
                           b->rebuild();
                       });
                   });
}
}  // namespace

// When set, this receives the fetched replays and the scene to return to, in place of
// watchReplays.
std::function<void(std::vector<std::vector<std::uint8_t>>, const std::string&)> ServicesScreens::watch;

// Formats as minutes:seconds.milliseconds, with minutes unbounded: 83456 gives "1:23.456" and
// -1500 gives "-0:01.500". The sign is taken off in unsigned arithmetic because negating the
// smallest 64-bit value as signed would overflow.
std::string ServicesScreens::totalText(std::int64_t milliseconds) {
    const bool negative = milliseconds < 0;
    const std::uint64_t ms = negative ? 0ull - static_cast<std::uint64_t>(milliseconds) : static_cast<std::uint64_t>(milliseconds);
    char buf[48];
    std::snprintf(buf, sizeof buf, "%s%llu:%02llu.%03llu", negative ? "-" : "",
                  static_cast<unsigned long long>(ms / 60000), static_cast<unsigned long long>(ms / 1000 % 60),
                  static_cast<unsigned long long>(ms % 1000));
    return buf;
}

// Keeps what precedes the T, so "2000-01-02T03:04:05Z" becomes "2000-01-02". Text without a T
// comes back whole, since substr accepts npos as the length.
std::string ServicesScreens::dateText(const std::string& utc) { return utc.substr(0, utc.find('T')); }

void ServicesScreens::close(World& world) {
    // A root that has already ended can still be in the list, so it is skipped and not destroyed a
    // second time.
    for (const auto& root : world.roots())
        if (root->name() == kOverlay && !root->ended()) world.destroy(*root);
}

void ServicesScreens::showLeaderboards(World& world, const LocalGameServices& services) {
    GameObject& card = overlay(world, "leaderboardsPanel", "LEADERBOARDS", services.playerName());
    const GameServiceIds& ids = GameServiceIds::configured();
    // The columns are 800 wide and centred 430 to either side, which leaves 60 between them.
    board(world, card, ids.leaderboardMain, "Campaign", -430, services);
    board(world, card, ids.leaderboardSpecial, FighterRoster::name(FighterRoster::specialIndex) + " campaign", 430,
          services);
    ui::menuNavigation(world, *card.parent()->parent(), "closeServices");
}

void ServicesScreens::showOnlineLeaderboards(World& world, OnlineGameServices& services) {
    const std::string who = services.onlineName().empty() ? services.playerName() : services.onlineName();
    GameObject& card = overlay(world, "leaderboardsPanel", "LEADERBOARDS", who);
    // overlay() returns the card, which sits inside the panel, which sits inside the root, hence
    // two steps up. The component goes on the root so that it ends together with the overlay.
    GameObject& root = *card.parent()->parent();
    OnlineBoards& boards = root.addComponent<OnlineBoards>();
    // Both fields must be set before the fetch below: it calls through `services` and draws
    // through `card`.
    boards.services = &services;
    boards.card = engine::Handle(card);
    const engine::Handle self(root);
    // Makes the press that selects a board and view and fetches it. A negative index keeps the
    // current board. The two board tabs pass `around` as false, so changing board returns to the
    // top view.
    auto choose = [self](int boardIndex, bool around) {
        return [self, boardIndex, around] {
            GameObject* o = self.get();
            OnlineBoards* b = o ? o->getComponent<OnlineBoards>() : nullptr;
            if (!b) return;
            b->boardIndex = boardIndex < 0 ? b->boardIndex : boardIndex;
            b->around = around;
            b->fetch();
        };
    };
    // Turning a page only redraws, because the whole answer is already held; rebuild limits the
    // page to the valid range.
    auto turn = [self](int by) {
        return [self, by] {
            GameObject* o = self.get();
            if (OnlineBoards* b = o ? o->getComponent<OnlineBoards>() : nullptr) {
                b->page += by;
                b->rebuild();
            }
        };
    };
    ui::textButton(world, "boardMain", card, at({0.5f, 1.0f}, {-620, -200}, {340, 90}), "Campaign", false,
                   choose(0, false));
    ui::textButton(world, "boardSpecial", card, at({0.5f, 1.0f}, {-250, -200}, {380, 90}),
                   FighterRoster::name(FighterRoster::specialIndex) + " campaign", false, choose(1, false));
    // The current board is read when the button is pressed, not when it is built, because the tabs
    // may have changed it in between. Around me does the same.
    ui::textButton(world, "boardTop", card, at({0.5f, 1.0f}, {130, -200}, {300, 90}), "Top 100", false,
                   [self, choose] {
                       GameObject* o = self.get();
                       if (OnlineBoards* b = o ? o->getComponent<OnlineBoards>() : nullptr) choose(b->boardIndex, false)();
                   });
    ui::textButton(world, "boardAround", card, at({0.5f, 1.0f}, {450, -200}, {300, 90}), "Around me", false,
                   [self, choose] {
                       GameObject* o = self.get();
                       if (OnlineBoards* b = o ? o->getComponent<OnlineBoards>() : nullptr) choose(b->boardIndex, true)();
                   });
    ui::textButton(world, "pageUp", card, at({1.0f, 0.0f}, {-330, 70}, {200, 90}), "Prev", false, turn(-1));
    ui::textButton(world, "pageDown", card, at({1.0f, 0.0f}, {-120, 70}, {200, 90}), "Next", false, turn(1));
    ui::textButton(world, "changeName", card, at({0.0f, 0.0f}, {200, 70}, {320, 90}), "Change name", false,
                   [self, &services] {
                       // The editor is placed under the overlay's root, so closing the overlay
                       // takes it away too.
                       if (GameObject* o = self.get()) nameEditor(o->world(), *o, services, self);
                   });
    // Comes after the tabs are built, because its first rebuild colours their labels.
    boards.fetch();
    // The editor's Cancel button exists only while that panel is open, so both names are given.
    ui::menuNavigation(world, root, "nameCancel|closeServices");
}

void ServicesScreens::showAchievements(World& world, const LocalGameServices& services) {
    GameObject& card = overlay(world, "achievementsPanel", "ACHIEVEMENTS", services.playerName());
    const GameServiceIds& ids = GameServiceIds::configured();
    const std::map<std::string, LocalGameServices::Achievement> records = services.achievements();
    // Gives null for an achievement with no record, which tile draws as locked. The pointers lead
    // into the local `records` map and are valid only until this function returns.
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
        // Index 7 lands in column 2 of the second row, at x = 0 and y = -528. Tiles of 308 by 164
        // on steps of 324 and 182 leave gaps of 16 and 18.
        const float y = -346.0f - 182.0f * static_cast<float>(i / 5);
        const std::string& id = ids.fighterAchievement[static_cast<std::size_t>(i)];
        tile(world, card, id, MatchArt::portrait(i), FighterRoster::name(i), record(id), {x, y}, {308, 164});
    }
    ui::menuNavigation(world, *card.parent()->parent(), "closeServices");
}
