#pragma once

#include <string>
#include <vector>

#include "engine/Math.h"

struct SDL_Surface;
typedef struct _TTF_Font TTF_Font;

namespace engine {

enum class TextAlign { Left, Center, Right };

/// How a text is drawn: the face, its size in pixels, the outline's width in pixels (0: none) and colours.
struct TextLook {
    bool display = false;
    int px = 0;
    int outlinePx = 0;
    Color fill{};
    Color edge{};
    bool operator==(const TextLook&) const = default;
};

/// Text pictures through SDL_ttf: the fonts (opened once per face, size and outline) and a string's picture.
class TextRaster {
public:
    /// The face at `px` pixels with an outline `outline` pixels wide (0: none), opened on first use; null
    /// (logged once) when the font is missing or the font renderer is not started.
    static TTF_Font* font(bool display, int px, int outline);
    /// Closes every font (before SDL_ttf shuts down); they reopen on the next use.
    static void releaseFonts();
    /// Draws `text` (lines split on '\n', each aligned in the widest) on a new RGBA32 surface: the outline
    /// copied, the fill blended over it, the fill drawn opaque (its alpha is the caller's to apply). Null
    /// when nothing shows (no font, empty text). The caller frees it.
    static SDL_Surface* draw(const TextLook& look, const std::string& text, TextAlign align);

    /// One line as SDL_ttf draws it: the fill and the outline (null where none), each owned.
    struct Line {
        SDL_Surface* fill = nullptr;
        SDL_Surface* edge = nullptr;
    };
    /// Puts lines together as draw() does, `skip` pixels apart, and frees their surfaces.
    static SDL_Surface* compose(const TextLook& look, std::vector<Line>& lines, int skip, TextAlign align);
    /// Puts one line together as compose() does, in columns [x0, x1) of `canvas` only (a canvas of that
    /// line's size); the line is kept.
    static void composeColumns(const TextLook& look, const Line& line, SDL_Surface* canvas, int x0, int x1);
};

}  // namespace engine
