// Every screen of the game on a phone held sideways (914x411 CSS px at 2.625 device pixels each) whose
// notch, rounded corners and home bar leave a smaller safe area: every button is a whole fingertip wide,
// and every control, text and picture stays inside the safe area while backgrounds fill the screen.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Render.h"
#include "engine/UI.h"
#include "engine/World.h"

#include "app/Scenes.h"
#include "arcade/LocalGameServices.h"
#include "arcade/ServicesScreens.h"
#include "data/SceneNames.h"
#include "frontend/ControlsLayoutManager.h"
#include "tests/support/ScreenFixture.h"

namespace {

constexpr float kRatio = 2.625f;              // device pixels per CSS pixel
constexpr int kWidth = 2399, kHeight = 1079;  // 914x411 CSS px
constexpr float kFingertip = 48.0f;           // CSS px, the smallest touch target
// The notch on the left, a rounded corner's curve on the right, the home bar below (CSS px).
const engine::Screen::Insets kInsets{48 * kRatio, 0, 36 * kRatio, 20 * kRatio};

class PhoneScreensTest : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        use(&registerGameScenes);
    }
    void TearDown() override {
        engine::Screen::setSafeInsets({});
        ScreenFixture::TearDown();
    }
    void openOnPhone(const std::string& scene) {
        restart(kWidth, kHeight, true);
        seedNormal(0, 1);
        store->setInt("ArcadeFighterChoose", 2);
        store->setString("FightNumber", "Fight1");
        engine::Screen::setSafeInsets(kInsets);
        open(scene);
        frames(2);
    }
    // Panels not shown yet are measured too: where they would be drawn does not depend on that.
    void checkScreen() {
        const float left = kInsets.left, right = kWidth - kInsets.right;
        const float top = kInsets.top, bottom = kHeight - kInsets.bottom;
        size_t buttons = 0;
        engine->world().forEachObject([&](engine::GameObject& o) {
            const auto* rect = o.getComponent<engine::UIRect>();
            if (!rect) return;
            const auto r = rect->screenRect();
            if (o.getComponent<engine::Button>()) {
                ++buttons;
                EXPECT_GE(r.w / kRatio, kFingertip) << o.name();
                EXPECT_GE(r.h / kRatio, kFingertip) << o.name();
            }
            const bool fillsScreen =
                r.x <= 0.5f && r.y <= 0.5f && r.x + r.w >= kWidth - 0.5f && r.y + r.h >= kHeight - 0.5f;
            const bool shows = o.getComponent<engine::Button>() || o.getComponent<engine::Text>() ||
                               o.getComponent<engine::Image>();
            if (!shows || fillsScreen || reachesPastSafeArea(o)) return;
            EXPECT_TRUE(r.x >= left - 1 && r.x + r.w <= right + 1 && r.y >= top - 1 &&
                        r.y + r.h <= bottom + 1)
                << o.name() << " at " << r.x << "," << r.y << " " << r.w << "x" << r.h
                << " leaves the safe area";
        });
        EXPECT_GT(buttons, 0u);
    }
    static bool reachesPastSafeArea(const engine::GameObject& o) {
        for (const engine::GameObject* p = &o; p; p = p->parent())
            if (const auto* r = p->getComponent<engine::UIRect>(); r && r->ignoresSafeArea) return true;
        return false;
    }
};

std::vector<std::string> screens() {
    std::vector<std::string> names(SceneNames::all.begin(), SceneNames::all.end());
    names.push_back(ControlsLayoutManager::sceneName);
    return names;
}

TEST_F(PhoneScreensTest, EveryButtonIsAFingertipWideAndEverythingShownKeepsInsideTheSafeArea) {
    for (const std::string& scene : screens()) {
        SCOPED_TRACE(scene);
        openOnPhone(scene);
        checkScreen();
    }
    // The game services' own screens, drawn over the menu.
    for (const bool leaderboards : {true, false}) {
        SCOPED_TRACE(leaderboards ? "leaderboards" : "achievements");
        openOnPhone(SceneNames::firstScene);
        LocalGameServices services(dataDir);
        if (leaderboards)
            ServicesScreens::showLeaderboards(engine->world(), services);
        else
            ServicesScreens::showAchievements(engine->world(), services);
        frames(1);
        ASSERT_TRUE(visible("closeServices"));
        checkScreen();
    }
}

}  // namespace
