/*
 * Works out where the touch controls sit, how large and how faint they are, and turns that into
 * stored text and back. Each place is an offset from the left or right edge, so a layout keeps its
 * distance from the sides when the canvas width changes. Loading parses the stored text, then
 * tests it against the current canvas, and falls back to computed defaults if either step fails.
 * Edits go through one clamping step that keeps a control on the canvas and picks its side anew;
 * it reads the control's scale, so the scale has to be set first.
 */
#include "match/TouchLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <vector>

#include "engine/Log.h"
#include "engine/ShortestDecimal.h"
#include "engine/Store.h"

#include "content/fighters/FighterGeometry.h"
#include "content/ui/MatchArt.h"
#include "data/SettingsStore.h"
#include "data/StoredKeys.h"
#include "match/GameScene.h"

namespace {

using engine::Vec2;

float hundredths(float v) { return std::round(v * 100.0f) / 100.0f; }

std::string number(float v) { return engine::ShortestDecimal::of(v); }

// A plain decimal number and nothing else (no spaces, sign "+", hexadecimal or words), as the layout writes
// them; strtof, since not every standard library has floating-point from_chars.
bool readNumber(const std::string& text, float& out) {
    // The character filter stops forms strtof would accept, such as "inf", "nan" or leading
    // spaces. The checks after it catch the rest: "1-2" is not read to its end, and "1e99"
    // overflows to infinity. The output may already be overwritten when this returns false.
    if (text.empty() || text.find_first_not_of("0123456789.-eE") != std::string::npos) return false;
    char* end = nullptr;
    out = std::strtof(text.c_str(), &end);
    return end == text.c_str() + text.size() && std::isfinite(out);
}

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator)) parts.push_back(part);
    // getline drops an empty last part; a trailing separator still counts as one.
    if (!text.empty() && text.back() == separator) parts.emplace_back();
    // Empty text gives no parts at all, "a,,b" gives three and "a," gives two, so a stray
    // separator changes the count and parse() can reject it.
    return parts;
}

// A stored value quoted in a log line.
std::string quoted(const std::string& text) { return "\"" + engine::logValue(text) + "\""; }

// Each fight and the layout screen read the layout again: its fault is logged once a run per value and case.
std::string onceKey(const std::string& text, const std::string& what) {
    return "layout:" + what + ":" + std::to_string(std::hash<std::string>{}(text));
}

std::string sizeText(Vec2 canvasSize) {
    std::ostringstream s;
    s << std::lround(canvasSize.x) << "x" << std::lround(canvasSize.y);
    return s.str();
}

}  // namespace

int TouchLayout::indexOf(const std::string& name) {
    for (int i = 0; i < kCount; ++i)
        if (name == names[static_cast<size_t>(i)]) return i;
    return -1;
}

TouchLayout TouchLayout::defaults(Vec2 canvasSize) {
    using content::ArenaLayout;
    namespace geo = content::geometry;
    // Canvas units per world unit: the camera shows 2 x kCameraHalfHeight of the world over the canvas
    // height.
    const float unit = canvasSize.y / (2.0f * ArenaLayout::kCameraHalfHeight);
    // Both fighters start kSpawnX from the centre: on the narrowest screen the inner edge of their body is
    // this far from their side. On wider screens they start further from the sides, so a control kept at
    // one distance from its edge would meet them above the floor: every control sits under the floor line.
    const float narrowest = std::min(canvasSize.x, canvasSize.y * kNarrowestAspect);
    // Half the narrowest width is the screen's middle; going back by the spawn distance and
    // forward by half a body gives the edge facing the opponent. The floor at 0 keeps it from
    // falling outside the screen.
    const float innerEdge =
        std::max(0.0f, narrowest * 0.5f - GameScene::kSpawnX * unit + geo::kBodyBoxSize.x * 0.5f * unit);
    const float floorLine = (ArenaLayout::kCameraHalfHeight + ArenaLayout::kFloorY) * unit;
    constexpr float kMargin = 8.0f, kGap = 40.0f, kBetween = 25.0f;
    const float band = floorLine - 2.0f * kMargin;
    // Controls are centred halfway up the strip under the floor, so one as tall as the band keeps
    // kMargin free above and below.
    const float y = floorLine * 0.5f;

    TouchLayout layout;
    // Scaled down (to hundredths) where the control is taller than the band under the floor.
    const auto side = [&](int control) {
        const float base = baseSizes[static_cast<size_t>(control)];
        // Rounds down, not to nearest, so the scaled side never exceeds the band: a band of 200
        // and a base of 230 give 0.869, cut to 0.86 and a side of 197.8. Controls that already fit
        // keep scale 1.
        return std::floor(std::min(1.0f, band / base) * 100.0f) / 100.0f * base;
    };
    const auto put = [&](int control, Side from, float x) {
        Place& p = layout.places[static_cast<size_t>(control)];
        p.side = from;
        p.scale = side(control) / baseSizes[static_cast<size_t>(control)];
        p.alpha = 0.75f;
        // Must follow the scale, which moveTo() uses for its clamp. Here x counts inward from the
        // chosen edge, while moveTo() takes a canvas position and derives the side and offset
        // again.
        layout.moveTo(control, {from == Side::Left ? x : canvasSize.x - x, y}, canvasSize);
    };
    // Left thumb: the joystick just inward of where the player's fighter stands on the narrowest screen.
    put(kJoyStick, Side::Left, innerEdge + kGap + side(kJoyStick) * 0.5f);
    // Right thumb, a row from the corner inward: block under the opponent's front foot, attack, then special.
    const float blockX = innerEdge + 5.0f - side(kBlockOn) * 0.5f;
    // Distances count from the right edge, so adding moves inward: each centre is the previous one
    // plus both half sides and the gap.
    const float attackX = blockX + side(kBlockOn) * 0.5f + kBetween + side(kFistAttackBtn) * 0.5f;
    put(kBlockOn, Side::Right, blockX);
    put(kFistAttackBtn, Side::Right, attackX);
    put(kSpecialAttackBtn, Side::Right,
        attackX + side(kFistAttackBtn) * 0.5f + kBetween + side(kSpecialAttackBtn) * 0.5f);
    return layout;
}

// Writes the version, then one part per control, in the form "JoyStick:L,250,108,0.86,0.75": side,
// x, y, scale, opacity. parse() expects exactly these five fields.
std::string TouchLayout::serialise() const {
    std::string text = kVersion;
    for (int i = 0; i < kCount; ++i) {
        const Place& p = places[static_cast<size_t>(i)];
        text += ";";
        text += names[static_cast<size_t>(i)];
        text += p.side == Side::Left ? ":L," : ":R,";
        text += number(p.offset.x) + "," + number(p.offset.y) + "," + number(p.scale) + "," + number(p.alpha);
    }
    return text;
}

// Accepts the controls in any order, but each must appear exactly once. On failure `why` holds the
// reason and no partly filled layout gets out. Whether the places suit a screen is left to fits().
std::optional<TouchLayout> TouchLayout::parse(const std::string& text, std::string& why) {
    const std::vector<std::string> parts = split(text, ';');
    // The emptiness test comes first because split() returns no parts for empty text, and parts[0]
    // would then be out of range.
    if (parts.empty() || parts[0] != kVersion) {
        why = "not a " + std::string(kVersion) + " layout";
        return std::nullopt;
    }
    TouchLayout layout;
    std::array<bool, kCount> seen{};
    for (size_t i = 1; i < parts.size(); ++i) {
        const std::string& part = parts[i];
        const size_t colon = part.find(':');
        // Without a colon, find() returns npos and substr() takes the whole part, so the message
        // below can still quote it.
        const std::string name = part.substr(0, colon);
        const int control = indexOf(name);
        if (colon == std::string::npos || control < 0) {
            why = "unknown control '" + engine::logValue(name, 24) + "'";
            return std::nullopt;
        }
        // A repeat would otherwise silently replace the values read before it.
        if (seen[static_cast<size_t>(control)]) {
            why = name + " given twice";
            return std::nullopt;
        }
        seen[static_cast<size_t>(control)] = true;
        const std::vector<std::string> fields = split(part.substr(colon + 1), ',');
        Place& p = layout.places[static_cast<size_t>(control)];
        if (fields.size() != 5 || (fields[0] != "L" && fields[0] != "R") ||
            !readNumber(fields[1], p.offset.x) || !readNumber(fields[2], p.offset.y) ||
            !readNumber(fields[3], p.scale) || !readNumber(fields[4], p.alpha)) {
            why = name + " does not read as side,x,y,scale,opacity";
            return std::nullopt;
        }
        p.side = fields[0] == "L" ? Side::Left : Side::Right;
        // Plain comparisons are enough here since readNumber() has already refused NaN, which
        // would pass both of them.
        if (p.scale < kMinScale || p.scale > kMaxScale) {
            why = name + " scale " + engine::logValue(fields[3], 24) + " is outside " + number(kMinScale) +
                  ".." + number(kMaxScale);
            return std::nullopt;
        }
        if (p.alpha < kMinAlpha || p.alpha > kMaxAlpha) {
            why = name + " opacity " + engine::logValue(fields[4], 24) + " is outside " + number(kMinAlpha) +
                  ".." + number(kMaxAlpha);
            return std::nullopt;
        }
    }
    // A control left out would keep the initial values of its Place, so an incomplete text is
    // refused as a whole.
    for (int i = 0; i < kCount; ++i)
        if (!seen[static_cast<size_t>(i)]) {
            why = std::string(names[static_cast<size_t>(i)]) + " is missing";
            return std::nullopt;
        }
    return layout;
}

bool TouchLayout::fits(Vec2 canvasSize, std::string& why) const {
    // Rounding a position to whole units may leave a control a fraction past an edge.
    constexpr float kSlack = 1.0f;
    for (int i = 0; i < kCount; ++i) {
        const Rect r = rectOf(i, canvasSize);
        // The y axis runs up from the bottom edge, so the reserved strip is taken off the height
        // only at the top. The slack covers cases such as a half side of 90.4 stored as offset 90,
        // which puts the edge at -0.4.
        if (r.x < -kSlack || r.y < -kSlack || r.x + r.w > canvasSize.x + kSlack ||
            r.y + r.h > canvasSize.y - kTopReserve + kSlack) {
            why = std::string(names[static_cast<size_t>(i)]) + " is off the screen";
            return false;
        }
    }
    return true;
}

TouchLayout TouchLayout::load(Vec2 canvasSize) {
    const TouchLayout fallback = defaults(canvasSize);
    engine::Store& store = SettingsStore::store();
    engine::Store::Type type;
    // Nothing stored is the ordinary case and is not logged, unlike a value of the wrong type.
    if (!store.typeOf(StoredKeys::controlsLayout, type)) return fallback;
    if (type != engine::Store::Type::String) {
        engine::debugLogOnce("layout:nottext",
                             "stored controls layout is not text; using the default layout");
        return fallback;
    }
    const std::string text = store.getString(StoredKeys::controlsLayout);
    if (text.empty()) return fallback;
    std::string why;
    const std::optional<TouchLayout> layout = parse(text, why);
    if (!layout) {
        engine::debugLogOnce(
            onceKey(text, "damaged"),
            "stored controls layout " + quoted(text) + " is damaged (" + why + "); using the default layout");
        return fallback;
    }
    // The same text can fit one canvas and not another, so the log key includes the size. The
    // stored value is left untouched and can apply again on a screen where it fits.
    if (!layout->fits(canvasSize, why)) {
        engine::debugLogOnce(onceKey(text, sizeText(canvasSize)),
                             "stored controls layout " + quoted(text) + " does not fit a " +
                                 sizeText(canvasSize) + " screen (" + why + "); using the default layout");
        return fallback;
    }
    return *layout;
}

// Stores the layout without checking it against a screen; load() does that when it reads the text
// back.
void TouchLayout::save() const { SettingsStore::SetString(StoredKeys::controlsLayout, serialise()); }

void TouchLayout::saveDefault() { SettingsStore::SetString(StoredKeys::controlsLayout, ""); }

TouchLayout::Rect TouchLayout::rectOf(int control, Vec2 canvasSize) const {
    const Vec2 c = centreOf(control, canvasSize);
    const Place& p = places[static_cast<size_t>(control)];
    const float side = baseSizes[static_cast<size_t>(control)] * p.scale;
    return {c.x - side * 0.5f, c.y - side * 0.5f, side, side};
}

Vec2 TouchLayout::centreOf(int control, Vec2 canvasSize) const {
    const Place& p = places[static_cast<size_t>(control)];
    // A right-side offset counts leftward: offset 200 is x 1400 on a canvas 1600 wide and x 1800
    // on one 2000 wide.
    return {p.side == Side::Left ? p.offset.x : canvasSize.x - p.offset.x, p.offset.y};
}

void TouchLayout::moveTo(int control, Vec2 centre, Vec2 canvasSize) {
    Place& p = places[static_cast<size_t>(control)];
    const float half = baseSizes[static_cast<size_t>(control)] * p.scale * 0.5f;
    const float top = canvasSize.y - kTopReserve;
    // std::clamp needs its lower bound not above its upper one. On a canvas smaller than the
    // control, the inner max makes both equal to half the side, so the control rests against the
    // left or bottom edge.
    const float x = std::clamp(centre.x, half, std::max(half, canvasSize.x - half));
    const float y = std::clamp(centre.y, half, std::max(half, top - half));
    // The side follows the nearer edge, with the exact middle counting as left, so dragging across
    // the middle changes it. On a canvas 1600 wide, x 1400.3 becomes right with offset 200.
    p.side = x <= canvasSize.x * 0.5f ? Side::Left : Side::Right;
    p.offset = {std::round(p.side == Side::Left ? x : canvasSize.x - x), std::round(y)};
}

void TouchLayout::setScale(int control, float scale, Vec2 canvasSize) {
    // NaN would pass through std::clamp unchanged and end up in the layout.
    if (!std::isfinite(scale)) return;
    const Vec2 centre = centreOf(control, canvasSize);
    places[static_cast<size_t>(control)].scale = hundredths(std::clamp(scale, kMinScale, kMaxScale));
    // Moves to the same centre again because a larger control may now reach past an edge; the new
    // scale is already in place for the clamp.
    moveTo(control, centre, canvasSize);
}

std::vector<std::pair<int, int>> TouchLayout::overlaps(Vec2 canvasSize) const {
    // Two squares are apart when one ends before the other begins on either axis; edges that just
    // touch count as apart.
    const auto apart = [](const Rect& a, const Rect& b) {
        return a.x + a.w <= b.x || b.x + b.w <= a.x || a.y + a.h <= b.y || b.y + b.h <= a.y;
    };
    // Left and right controls draw together as the canvas narrows: centres 400 from each side are
    // 800 apart at width 1600 but 400 apart at 1200. Testing both widths reports a pair that
    // collides on either, once, lower index first.
    const Vec2 narrowest{std::min(canvasSize.x, canvasSize.y * kNarrowestAspect), canvasSize.y};
    std::vector<std::pair<int, int>> pairs;
    for (int a = 0; a < kCount; ++a)
        for (int b = a + 1; b < kCount; ++b)
            if (!apart(rectOf(a, canvasSize), rectOf(b, canvasSize)) ||
                !apart(rectOf(a, narrowest), rectOf(b, narrowest)))
                pairs.emplace_back(a, b);
    return pairs;
}

void TouchLayout::setAlpha(int control, float alpha) {
    if (!std::isfinite(alpha)) return;
    // Opacity does not affect the rectangle, so unlike a scale change this needs no canvas size
    // and no move.
    places[static_cast<size_t>(control)].alpha = hundredths(std::clamp(alpha, kMinAlpha, kMaxAlpha));
}
