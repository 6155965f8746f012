#include "frontend/StartupScreen.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Pixmap.h"
#include "engine/Render.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "content/ui/MatchArt.h"
#include "data/SceneNames.h"
#include "data/SettingsStore.h"
#include "data/StoredKeys.h"

namespace {

using engine::Color;
using engine::Vec2;

// The palette: a muted night, a crimson and an amber accent, warm white for the title.
constexpr Color kSky{20, 22, 35, 255};
constexpr Color kOutline{10, 11, 19, 255};
constexpr Color kMoon{39, 36, 61, 255};
constexpr Color kMoonLit{49, 44, 76, 255};
constexpr Color kFar{29, 32, 48, 255};
constexpr Color kNear{37, 42, 62, 255};
constexpr Color kGround{14, 15, 23, 255};
constexpr Color kCrimson{210, 58, 60, 255};
constexpr Color kAmber{240, 164, 52, 255};
constexpr Color kWindow{240, 164, 52, 70};
constexpr Color kTitle{246, 240, 228, 255};
constexpr Color kSubtitle{178, 172, 200, 255};

// Wide enough to cover a 21:9 screen at the 1080-unit canvas height.
constexpr int kBackdropWidth = 2560;
constexpr int kSubRows = 4;

// Anti-aliased polygon fill (non-zero winding) into a pixmap, y down: exact horizontal coverage, four
// sub-rows per pixel row.
void fillPolygon(engine::Pixmap& pm, const std::vector<Vec2>& pts, Color color) {
    if (pts.size() < 3 || pm.empty()) return;
    float minY = pts[0].y, maxY = pts[0].y;
    for (const Vec2& p : pts) minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    const int y0 = std::max(0, static_cast<int>(std::floor(minY)));
    const int y1 = std::min(pm.height - 1, static_cast<int>(std::ceil(maxY)));
    std::vector<float> coverage(static_cast<size_t>(pm.width) + 1);
    std::vector<std::pair<float, int>> crossings;
    for (int y = y0; y <= y1; ++y) {
        std::fill(coverage.begin(), coverage.end(), 0.0f);
        bool any = false;
        for (int s = 0; s < kSubRows; ++s) {
            const float sy = static_cast<float>(y) + (static_cast<float>(s) + 0.5f) / kSubRows;
            crossings.clear();
            for (size_t i = 0; i < pts.size(); ++i) {
                const Vec2 a = pts[i], b = pts[(i + 1) % pts.size()];
                if ((a.y <= sy) == (b.y <= sy)) continue;
                const float x = a.x + (sy - a.y) * (b.x - a.x) / (b.y - a.y);
                crossings.emplace_back(x, b.y > a.y ? 1 : -1);
            }
            std::sort(crossings.begin(), crossings.end());
            int winding = 0;
            for (size_t i = 0; i + 1 < crossings.size(); ++i) {
                winding += crossings[i].second;
                if (winding == 0) continue;
                const float xa = std::clamp(crossings[i].first, 0.0f, static_cast<float>(pm.width));
                const float xb = std::clamp(crossings[i + 1].first, 0.0f, static_cast<float>(pm.width));
                for (int px = static_cast<int>(xa); px < pm.width && static_cast<float>(px) < xb; ++px) {
                    const float lo = std::max(xa, static_cast<float>(px));
                    const float hi = std::min(xb, static_cast<float>(px + 1));
                    if (hi > lo) coverage[px] += (hi - lo) / kSubRows, any = true;
                }
            }
        }
        if (!any) continue;
        for (int px = 0; px < pm.width; ++px) {
            const float a = std::min(coverage[px], 1.0f) * (color.a / 255.0f);
            if (a <= 0.0f) continue;
            std::uint8_t* d = pm.pixel(px, y);
            // Straight-alpha source-over.
            const float da = d[3] / 255.0f;
            const float oa = a + da * (1.0f - a);
            const auto mix = [&](std::uint8_t dc, std::uint8_t sc) {
                return static_cast<std::uint8_t>(std::lround((sc * a + dc * da * (1.0f - a)) / oa));
            };
            d[0] = mix(d[0], color.r);
            d[1] = mix(d[1], color.g);
            d[2] = mix(d[2], color.b);
            d[3] = static_cast<std::uint8_t>(std::lround(oa * 255.0f));
        }
    }
}

std::vector<Vec2> circle(Vec2 c, float r) {
    std::vector<Vec2> pts;
    constexpr int n = 160;
    for (int i = 0; i < n; ++i) {
        const float t = 2.0f * engine::kPi * static_cast<float>(i) / n;
        pts.push_back({c.x + r * std::cos(t), c.y + r * std::sin(t)});
    }
    return pts;
}

std::vector<Vec2> rect(float x, float y, float w, float h) { return {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}}; }

std::vector<Vec2> shifted(std::vector<Vec2> pts, Vec2 by) {
    for (Vec2& p : pts) p = p + by;
    return pts;
}

// A silhouette with the house outline: the dark shape, then the fill a few pixels lower, which leaves a dark
// rim along every upper edge.
void silhouette(engine::Pixmap& pm, const std::vector<Vec2>& pts, Color fill) {
    fillPolygon(pm, pts, kOutline);
    fillPolygon(pm, shifted(pts, {0, 3}), fill);
}

// A tiny deterministic generator for the backdrop's shapes; the game's shared generator stays untouched.
struct Lcg {
    std::uint32_t state;
    float next() {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
    }
};

engine::SpriteRef sprite(const std::string& name, engine::Pixmap&& pm) {
    return engine::Sprite::fromPixmap(name, std::make_shared<const engine::Pixmap>(std::move(pm)));
}

engine::SpriteRef moonSprite() {
    constexpr int size = 700;
    engine::Pixmap pm(size, size);
    const Vec2 c{size / 2.0f, size / 2.0f};
    fillPolygon(pm, circle(c, 334), kOutline);
    fillPolygon(pm, circle(c, 330), kMoon);
    // Lit from the upper left: one lighter disc leaves a darker crescent at the lower right.
    fillPolygon(pm, circle(c - Vec2{26, 26}, 296), kMoonLit);
    return sprite("StartupMoon", std::move(pm));
}

engine::SpriteRef farRangeSprite() {
    constexpr int h = 520;
    engine::Pixmap pm(kBackdropWidth, h);
    Lcg rng{7};
    std::vector<Vec2> pts{{0, static_cast<float>(h)}};
    for (float x = 0; x <= kBackdropWidth + 1; x += 120) {
        const bool peak = static_cast<int>(x / 120) % 2 == 1;
        const float top = peak ? 270 + 150 * rng.next() : 190 + 70 * rng.next();
        pts.push_back({x, h - top});
    }
    pts.push_back({static_cast<float>(kBackdropWidth), static_cast<float>(h)});
    silhouette(pm, pts, kFar);
    return sprite("StartupFarRange", std::move(pm));
}

// A tiered tower: stacked roofs with upturned eaves over narrowing bodies.
void tower(std::vector<std::vector<Vec2>>& shapes, float cx, float base, int tiers, float width) {
    float y = base, w = width;
    for (int t = 0; t < tiers; ++t) {
        const float body = 46, roof = 26;
        shapes.push_back(rect(cx - w * 0.32f, y - body, w * 0.64f, body + 1));
        y -= body;
        shapes.push_back({{cx - w * 0.62f, y - 6}, {cx - w * 0.5f, y + 2}, {cx + w * 0.5f, y + 2},
                          {cx + w * 0.62f, y - 6}, {cx + w * 0.30f, y - roof}, {cx - w * 0.30f, y - roof}});
        y -= roof - 2;
        w *= 0.8f;
    }
    shapes.push_back({{cx - 4, y}, {cx + 4, y}, {cx + 2, y - 60}, {cx - 2, y - 60}});
}

engine::SpriteRef nearSkylineSprite(std::vector<Vec2>& windows) {
    constexpr int h = 460;
    engine::Pixmap pm(kBackdropWidth, h);
    std::vector<std::vector<Vec2>> shapes;
    Lcg rng{1234};
    const float base = h;
    for (float x = 0; x < kBackdropWidth;) {
        const float w = 90 + 110 * rng.next();
        const float top = 90 + 130 * rng.next();
        shapes.push_back(rect(x, base - top, w + 1, top));
        // Lit windows on some blocks: a few warm squares, low in contrast.
        for (int k = 0; k < 3; ++k)
            if (rng.next() < 0.55f)
                windows.push_back({x + 16 + (w - 40) * rng.next(), base - top + 24 + (top - 60) * rng.next()});
        x += w;
    }
    tower(shapes, 420, base - 150, 4, 210);
    tower(shapes, 2140, base - 170, 5, 240);
    for (const auto& s : shapes) fillPolygon(pm, s, kOutline);
    for (const auto& s : shapes) fillPolygon(pm, shifted(s, {0, 3}), kNear);
    for (const Vec2& w : windows) fillPolygon(pm, rect(w.x, w.y, 14, 18), kWindow);
    return sprite("StartupSkyline", std::move(pm));
}

// Two crossed blade strokes behind the title, each a long tapered diamond with a dark rim.
engine::SpriteRef slashSprite() {
    constexpr int w = 1700, h = 560;
    engine::Pixmap pm(w, h);
    const auto blade = [](Vec2 a, Vec2 b, float thick, float bias) {
        const Vec2 d = b - a;
        const float len = d.length();
        const Vec2 n{-d.y / len, d.x / len};
        const Vec2 m = a + d * bias;
        return std::vector<Vec2>{a, m + n * thick, b, m - n * thick};
    };
    const auto rimmed = [&](Vec2 a, Vec2 b, float thick, float bias, Color c) {
        const Vec2 d = (b - a) * (1.0f / (b - a).length());
        fillPolygon(pm, blade(a - d * 8, b + d * 8, thick + 5, bias), kOutline);
        fillPolygon(pm, blade(a, b, thick, bias), c);
    };
    rimmed({60, 470}, {1640, 90}, 30, 0.62f, kCrimson);
    rimmed({140, 110}, {1580, 480}, 17, 0.38f, kAmber);
    return sprite("StartupSlash", std::move(pm));
}

engine::GameObject& uiObject(engine::World& world, engine::GameObject& parent, const std::string& name,
                             Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 position, Vec2 size) {
    engine::GameObject& o = world.createObject(name, &parent);
    auto& r = o.addComponent<engine::UIRect>();
    r.anchorMin = anchorMin;
    r.anchorMax = anchorMax;
    r.pivot = pivot;
    r.anchoredPosition = position;
    r.size = size;
    return o;
}

void image(engine::World& world, engine::GameObject& parent, const std::string& name, engine::SpriteRef pic,
           Color color, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 position, Vec2 size) {
    auto& img = uiObject(world, parent, name, anchorMin, anchorMax, pivot, position, size).addComponent<engine::Image>();
    img.sprite = std::move(pic);
    img.color = color;
    img.raycastTarget = false;
}

void text(engine::World& world, engine::GameObject& parent, const std::string& name, const std::string& s,
          float fontSize, bool display, Color color, Color outline, Vec2 position, Vec2 size) {
    auto& t = uiObject(world, parent, name, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size)
                  .addComponent<engine::Text>();
    t.text = s;
    t.fontSize = fontSize;
    t.display = display;
    t.color = color;
    t.outline = outline;
}

}  // namespace

void StartupScreen::build(engine::World& world) {
    engine::GameObject& cam = world.createObject("Main Camera");
    cam.addComponent<engine::Camera>().background = kSky;

    engine::GameObject& root = world.createObject("StartupCanvas");
    root.addComponent<engine::Canvas>();
    auto& full = root.addComponent<engine::UIRect>();
    full.anchorMin = {0, 0};
    full.anchorMax = {1, 1};
    full.size = {0, 0};

    const Vec2 bottom{0.5f, 0.0f}, centre{0.5f, 0.5f};
    const Color white{255, 255, 255, 255};
    image(world, root, "Sky", nullptr, kSky, {0, 0}, {1, 1}, centre, {0, 0}, {0, 0});
    image(world, root, "Moon", moonSprite(), white, centre, centre, centre, {0, 70}, {700, 700});
    image(world, root, "FarRange", farRangeSprite(), white, bottom, bottom, bottom, {0, 120}, {kBackdropWidth, 520});
    std::vector<Vec2> windows;
    image(world, root, "Skyline", nearSkylineSprite(windows), white, bottom, bottom, bottom, {0, 120},
          {kBackdropWidth, 460});
    image(world, root, "Ground", nullptr, kGround, {0, 0}, {1, 0}, bottom, {0, 0}, {0, 150});
    image(world, root, "GroundEdge", nullptr, kCrimson, {0, 0}, {1, 0}, bottom, {0, 150}, {0, 6});
    image(world, root, "GroundRim", nullptr, kOutline, {0, 0}, {1, 0}, bottom, {0, 156}, {0, 3});

    image(world, root, "Slash", slashSprite(), white, centre, centre, centre, {0, 120}, {1700, 560});
    text(world, root, "TitleShadow", "ZANFRAY", 250, true, kCrimson, Color{0, 0, 0, 0}, {14, 106}, {1800, 320});
    text(world, root, "Title", "ZANFRAY", 250, true, kTitle, kOutline, {0, 120}, {1800, 320});
    image(world, root, "TitleRule", nullptr, kAmber, centre, centre, centre, {0, -80}, {560, 6});
    text(world, root, "Subtitle", "FIFTEEN FIGHTERS \u00b7 ONE LADDER \u00b7 NO SECOND ROUND", 46, false, kSubtitle,
         Color{0, 0, 0, 0}, {0, -140}, {1800, 80});
}

namespace {
// Return, Space or the pad's A or Start press the screen's button, so no pointer is needed.
class PressWithKeys : public engine::Component {
public:
    void update() override {
        auto* button = gameObject().getComponent<engine::Button>();
        if (!button || !button->onClick) return;
        if (engine::Input::keyDown("Return") || engine::Input::keyDown("Space") ||
            engine::Input::padDown(engine::PadButton::A) || engine::Input::padDown(engine::PadButton::Start))
            button->onClick();
    }
};
}  // namespace

void StartupScreen::buildWithPlay(engine::World& world) {
    build(world);
    engine::GameObject* root = world.find("StartupCanvas");
    if (!root) return;
    engine::GameObject& play = uiObject(world, *root, "PlayBtn", {0.5f, 0.0f}, {0.5f, 0.0f}, {0.5f, 0.5f},
                                        {0, 260}, {420, 140});
    play.addComponent<engine::Image>().sprite = content::MatchArt::buttonFace(420, 140, true);
    play.addComponent<engine::Button>().onClick = [] {
        SettingsStore::SetString(StoredKeys::arcadeOrNormal, StoredKeys::normal);
        engine::SceneLoader::LoadScene(SceneNames::gameScene);
    };
    play.addComponent<PressWithKeys>();
    auto& label = uiObject(world, play, "PlayBtnLabel", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0})
                      .addComponent<engine::Text>();
    label.text = "PLAY";
    label.fontSize = 64;
    label.display = true;
    label.color = {34, 30, 48, 255};
}
