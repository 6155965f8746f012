#pragma once

#include <string>

#include "content/ui/UiPalette.h"
#include "engine/Render.h"

namespace content {

/// The world layout every arena picture and the fight scene agree on.
struct ArenaLayout {
    static constexpr float kCameraHalfHeight = 5.0f;  ///< world units; the camera sits at (0, 0)
    static constexpr float kFloorY = -3.0f;           ///< top of the floor, world units
    static constexpr float kArtHeightPx = 1080.0f;    ///< backgrounds are drawn for this height...
    static constexpr float kArtWidthPx = 2520.0f;     ///< ...and wide enough for 21:9 (16:9 crops the sides)
    static constexpr float kPixelsPerUnit = kArtHeightPx / (2.0f * kCameraHalfHeight);
    /// The floor line in background pixels from the top (the same in every arena).
    static constexpr float kFloorLinePx = (kCameraHalfHeight - kFloorY) * kPixelsPerUnit;
    static constexpr int kBackgroundCount = 23;
};

/// Every picture of the fight screen, drawn by our own code on first use and cached for the process.
/// Sprites for the UI are sized in canvas pixels at 1080p; world sprites at ArenaLayout::kPixelsPerUnit.
class MatchArt {
public:
    /// Arena background 0..22 (a place each; sky, far scenery, ground), pivot at the centre.
    static engine::SpriteRef background(int index);
    /// The arena's display name ("Dojo", "Harbour", ...).
    static std::string backgroundName(int index);

    /// Portrait of fighter 0..14, named by its roster name (the ladder reads fighters back from the name).
    static engine::SpriteRef portrait(int fighter);
    /// The special-attack button's picture for fighter 0..14 (its weapon on a round button face).
    static engine::SpriteRef specialIcon(int fighter);

    static engine::SpriteRef attackButton();   ///< a fist on a round face
    static engine::SpriteRef blockButton();    ///< a shield on a round face
    static engine::SpriteRef pauseIcon();      ///< shown while running (playpause[1])
    static engine::SpriteRef playIcon();       ///< shown while paused (playpause[0])
    static engine::SpriteRef backIcon();       ///< leave-match button
    static engine::SpriteRef joystickBase();
    static engine::SpriteRef joystickKnob();

    static engine::SpriteRef healthFrame();    ///< bar frame, 720x56
    static engine::SpriteRef healthFill(bool player);  ///< bar fill, 704x40
    static engine::SpriteRef specialFrame();   ///< charge gauge frame, 420x28
    static engine::SpriteRef specialFill();    ///< charge gauge fill, 408x18
    static engine::SpriteRef portraitFrame();  ///< rounded-square ring around a portrait, 170x170
    static engine::SpriteRef clockPlate();     ///< plate behind the clock, 300x96

    /// A rounded panel of that size in canvas pixels (outline style of the fighters).
    static engine::SpriteRef panel(int width, int height);
    /// The keyboard focus ring, 96x96: a light band with the dark outline on both sides, drawn nine-sliced
    /// (each quarter a corner, the middle rows and columns stretched) around the focused control.
    static engine::SpriteRef focusRing(engine::Color band = UiPalette::paper);
    /// A small rounded plate of that size in `face` (a list row, a tile): the panels' outline, one soft shade.
    static engine::SpriteRef plate(int width, int height, engine::Color face);
    /// A rounded button face of that size; `primary` is the accent colour, else the neutral one.
    static engine::SpriteRef buttonFace(int width, int height, bool primary);
    static engine::SpriteRef winPicture();     ///< winOrlose[0]: a victory emblem, 640x360
    static engine::SpriteRef losePicture();    ///< winOrlose[1]: a defeat emblem, 640x360

    /// Tutorial screen 1..4: a full-screen (1920x1080) overlay picture teaching one control
    /// (1 joystick walk/jump, 2 attack, 3 special, 4 block), with room for a caption at the bottom.
    static engine::SpriteRef tutorialScreen(int index);
    /// The companion app's poster, 2520x1080: its content in the middle 1920, so 16:9 crops only backdrop.
    static engine::SpriteRef promotionPoster();
    /// The special button's pixels for fighter 0..14 (drawn by specialIcon on first use).
    static engine::Pixmap specialIconPixels(int fighter);
    /// A soft dark veil for pause and panels (a flat translucent colour works too).
    static engine::SpriteRef veil();
};

}  // namespace content
