#pragma once

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Math.h"

/// Where the player keeps the fight's four touch controls. Each control hangs from one bottom corner of the
/// screen (left or right): its centre is measured from that corner in canvas units (the canvas is 1080 high,
/// its width follows the screen), so a layout made at 16:9 holds at 21:9. Each has a scale and an opacity.
///
/// Stored as one text value: `v1;JoyStick:L,405,210,1,0.75;FistAttackBtn:R,370,200,1,0.75;...` (side, x from
/// that side, y from the bottom, scale, opacity), the four controls each once. An empty value is the default.
class TouchLayout {
public:
    enum class Side { Left, Right };

    /// One control's place.
    struct Place {
        Side side = Side::Left;
        engine::Vec2 offset{};  ///< centre from the corner, canvas units, both positive inward
        float scale = 1.0f;
        float alpha = 0.75f;
        bool operator==(const Place&) const = default;
    };

    /// A rectangle in canvas units, origin bottom left.
    struct Rect {
        float x, y, w, h;
    };

    static constexpr int kJoyStick = 0;
    static constexpr int kFistAttackBtn = 1;
    static constexpr int kSpecialAttackBtn = 2;
    static constexpr int kBlockOn = 3;
    static constexpr int kCount = 4;
    /// The controls' object names, the same in the fight and on the layout screen.
    static constexpr std::array<const char*, kCount> names = {"JoyStick", "FistAttackBtn", "specialattackbtn",
                                                              "BlockOn"};
    /// What the player reads for each control.
    static constexpr std::array<const char*, kCount> titles = {"Joystick", "Attack", "Special", "Block"};
    /// The controls' sides at scale 1 (all square), canvas units.
    static constexpr std::array<float, kCount> baseSizes = {300.0f, 230.0f, 180.0f, 170.0f};

    static constexpr float kMinScale = 0.6f;
    static constexpr float kMaxScale = 1.6f;
    static constexpr float kMinAlpha = 0.3f;
    static constexpr float kMaxAlpha = 1.0f;
    /// The band at the top of the screen kept for the gauges, the clock and the pause button.
    static constexpr float kTopReserve = 256.0f;
    static constexpr const char* kVersion = "v1";

    std::array<Place, kCount> places{};

    bool operator==(const TouchLayout&) const = default;

    /// The narrowest screen a layout is made for (16:9); wider ones show more of the arena at the sides.
    static constexpr float kNarrowestAspect = 16.0f / 9.0f;

    /// The default for a canvas of that size: a row under the floor line, the joystick just inward of the
    /// player's start position on the narrowest screen, block, attack and special from the right corner.
    /// Each control keeps the same distance from its nearer edges at every aspect from 16:9 to 21:9 and,
    /// under the floor, clear of both fighters (who start further from the edges on wider screens).
    static TouchLayout defaults(engine::Vec2 canvasSize);

    /// The text form (see the class comment); numbers in their shortest exact form.
    std::string serialise() const;
    /// Reads the text form; nothing and the reason in `why` when it is damaged (wrong version, unknown,
    /// missing or repeated control, a number that does not read, scale or opacity out of range).
    static std::optional<TouchLayout> parse(const std::string& text, std::string& why);
    /// Whether every control lies wholly on a canvas of that size, below the top reserve; the first one
    /// that does not is named in `why`.
    bool fits(engine::Vec2 canvasSize, std::string& why) const;

    /// The layout the fight uses on a canvas of that size, from the store: the default when nothing is
    /// stored; the default with one log line when the stored value is damaged or does not fit.
    /// The stored value is left as it is.
    static TouchLayout load(engine::Vec2 canvasSize);
    /// Stores the layout under "ControlsLayout".
    void save() const;
    /// Stores the empty value: the default layout from now on, at whatever size the game runs.
    static void saveDefault();

    /// The control's rectangle as shown (scale applied) on a canvas of that size.
    Rect rectOf(int control, engine::Vec2 canvasSize) const;
    /// The control's centre on a canvas of that size (canvas units from the bottom left).
    engine::Vec2 centreOf(int control, engine::Vec2 canvasSize) const;
    /// Moves the control's centre to `centre` (canvas units from the bottom left), kept wholly on the
    /// canvas below the top reserve, hung from the nearer side; positions are whole canvas units.
    void moveTo(int control, engine::Vec2 centre, engine::Vec2 canvasSize);
    /// Sets the scale, kept within 0.6..1.6 and to hundredths; the control is then kept on the canvas.
    void setScale(int control, float scale, engine::Vec2 canvasSize);
    /// Sets the opacity, kept within 0.3..1 and to hundredths.
    void setAlpha(int control, float alpha);

    /// The pairs of controls (lower index first) whose rectangles overlap on a canvas of that size, or on the
    /// narrowest screen of its height, where controls hung from opposite sides come closest.
    std::vector<std::pair<int, int>> overlaps(engine::Vec2 canvasSize) const;

    /// The index of a control name, or -1.
    static int indexOf(const std::string& name);
};
