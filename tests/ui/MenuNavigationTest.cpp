#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "ui/MenuNavigation.h"
#include "ui/Widgets.h"

namespace {

using engine::GameObject;

// A menu of three buttons in a row above a fourth, and a panel with its own button that covers them all.
class MenuNavigationTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::EngineConfig config;
        config.headless = true;
        config.width = 1280;
        config.height = 720;
        engine = std::make_unique<engine::Engine>(config);
        ASSERT_TRUE(engine->init());
        engine->registerScene("Menu", [this](engine::World& world) {
            GameObject& canvas = ui::screen(world);
            const auto clicked = [this](std::string name) { return [this, name] { clicks.push_back(name); }; };
            ui::textButton(world, "Left", canvas, ui::at({0.5f, 0.5f}, {-400, 100}, {300, 130}), "L", true,
                           clicked("Left"));
            ui::textButton(world, "Middle", canvas, ui::at({0.5f, 0.5f}, {0, 100}, {300, 130}), "M", true,
                           clicked("Middle"));
            ui::textButton(world, "Right", canvas, ui::at({0.5f, 0.5f}, {400, 100}, {300, 130}), "R", true,
                           clicked("Right"));
            ui::textButton(world, "Below", canvas, ui::at({0.5f, 0.5f}, {30, -200}, {300, 130}), "B", true,
                           clicked("Below"));
            GameObject* card = nullptr;
            panelObject = &ui::panel(world, "Panel", canvas, {800, 400}, card);
            ui::textButton(world, "PanelNo", *card, ui::at({0.5f, 0.5f}, {0, 0}, {300, 130}), "No", false,
                           [this] {
                               clicks.push_back("PanelNo");
                               panelObject->setActive(false);
                           });
            panelObject->setActive(false);
            nav = &ui::menuNavigation(world, canvas, "PanelNo|Below", "Middle");
        });
        engine->loadSceneNow("Menu");
        engine->runFrame(kFrame);
    }
    void TearDown() override {
        engine::Input::shutdown();
        engine.reset();
    }

    // One key press and release, a frame each.
    void key(const std::string& name) {
        engine::Input::injectKey(name, true);
        engine->runFrame(kFrame);
        engine::Input::injectKey(name, false);
        engine->runFrame(kFrame);
    }
    std::string focus() const { return nav->focused() ? nav->focused()->name() : "none"; }

    static constexpr float kFrame = 1.0f / 60.0f;
    std::unique_ptr<engine::Engine> engine;
    MenuNavigation* nav = nullptr;
    GameObject* panelObject = nullptr;
    std::vector<std::string> clicks;
};

TEST_F(MenuNavigationTest, ArrowsWalkTheControlsByPlaceAndEnterClicksTheFocusedOne) {
    EXPECT_EQ(focus(), "none");
    key("Right");  // the first press only shows the focus, on the first control
    EXPECT_EQ(focus(), "Middle");
    const std::vector<std::pair<std::string, std::string>> walk = {
        {"Right", "Right"}, {"Right", "Right"}, {"Left", "Middle"}, {"Left", "Left"},
        {"Down", "Below"},  {"Up", "Middle"},   {"Left", "Left"},
    };
    for (const auto& [press, expected] : walk) {
        key(press);
        EXPECT_EQ(focus(), expected) << "after " << press;
    }
    key("Return");
    EXPECT_EQ(clicks, std::vector<std::string>{"Left"});
}

TEST_F(MenuNavigationTest, AnOpenPanelKeepsTheFocusInsideAndEscapeClicksItsBackControl) {
    key("Down");
    panelObject->setActive(true);
    engine->runFrame(kFrame);
    EXPECT_EQ(focus(), "none") << "a control under the panel is out of reach";
    key("Down");
    EXPECT_EQ(focus(), "PanelNo");
    key("Right");
    EXPECT_EQ(focus(), "PanelNo") << "nothing reachable to the right";

    key("Escape");  // the panel's own back control first...
    EXPECT_FALSE(panelObject->activeSelf());
    key("Escape");  // ...then the screen's
    EXPECT_EQ(clicks, (std::vector<std::string>{"PanelNo", "Below"}));
}

TEST_F(MenuNavigationTest, ADisabledControlIsSkippedAndNeverClicked) {
    ui::buttonOf(*engine->world().find("Middle")).interactable = false;
    key("Return");  // shows the focus: Middle is out, so the first reachable control
    EXPECT_EQ(focus(), "Left");
    key("Right");
    EXPECT_EQ(focus(), "Right");
    key("Return");
    EXPECT_EQ(clicks, std::vector<std::string>{"Right"});
}

TEST_F(MenuNavigationTest, ANavigationMadeOnAPanelWalksOnlyItsButtonsAndOnlyWhileItIsShown) {
    // An end panel on a canvas of its own over the screen, as a fight's panels are: its navigation is its child.
    engine::World& world = engine->world();
    GameObject& overlay = world.createObject("Overlay");
    overlay.addComponent<engine::Canvas>().sortingOrder = 10;
    GameObject* card = nullptr;
    GameObject& board = ui::panel(world, "Board", overlay, {900, 400}, card);
    const auto clicked = [this](std::string name) { return [this, name] { clicks.push_back(name); }; };
    GameObject& retry = ui::textButton(world, "Retry", *card, ui::at({0.5f, 0.5f}, {-220, 0}, {300, 130}), "R", true,
                                       clicked("Retry"));
    ui::textButton(world, "Leave", *card, ui::at({0.5f, 0.5f}, {220, 0}, {300, 130}), "L", false, clicked("Leave"));
    MenuNavigation& own = ui::menuNavigation(world, board, "Leave", "Retry|Leave");
    retry.setActive(false);  // the first choice is not offered: the next of the list is focused first
    engine->runFrame(kFrame);

    key("Return");
    EXPECT_EQ(own.focused() ? own.focused()->name() : "none", "Leave");
    EXPECT_EQ(focus(), "none") << "the screen's controls are under the panel";
    key("Left");
    EXPECT_EQ(own.focused()->name(), "Leave") << "the hidden one is never focused";
    key("Return");
    EXPECT_EQ(clicks, std::vector<std::string>{"Leave"});

    board.setActive(false);
    engine->runFrame(kFrame);
    key("Escape");  // the panel's back control is gone with it; the screen's own takes the key
    EXPECT_EQ(clicks, (std::vector<std::string>{"Leave", "Below"}));
}

}  // namespace
