#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <SDL2/SDL_rect.h>

#include "engine/TextRaster.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace engine {

/// One look's characters, each drawn once (as TextRaster draws it alone) into one texture, so a line whose
/// string changes every frame (a clock, a counter) is drawn from it as a row of pieces instead of a new
/// picture a frame. A string is placed only where that shows the very picture of the whole string: each
/// neighbouring pair of characters is checked once against the pair's own picture (place, overlap, the
/// clear pixels between them); strings with a pair that fails are left to the whole-string picture.
class GlyphAtlas {
public:
    /// One character's piece: its rectangle in the texture and where it goes from the line's left edge.
    struct Piece {
        SDL_Rect src;
        int x;
    };

    /// The atlas of that look for that renderer, made on first use.
    static GlyphAtlas& of(SDL_Renderer* renderer, const TextLook& look);
    /// Forgets every atlas (their renderer is going, or the fonts close).
    static void releaseAll();

    /// Places a one-line string of printable ASCII: its pieces and its width (the whole-string picture's).
    /// `onGrid`: the line is drawn at whole pixels (no filtering mixes neighbouring pixels), so characters
    /// that come within a pixel of each other may still be placed. False when this string must be drawn
    /// whole instead.
    bool place(const std::string& text, bool onGrid, std::vector<Piece>& pieces, int& width);
    /// The texture holding the pieces (null until a string was placed).
    SDL_Texture* texture() const { return m_texture; }
    /// The pieces' height: the line's picture's.
    int height() const { return m_height; }
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

private:
    GlyphAtlas(SDL_Renderer* renderer, const TextLook& look);
    struct Cell {
        SDL_Surface* picture = nullptr;  // the character alone, as TextRaster draws it; null: none
        int atlasX = 0;                  // its left edge in the texture as a line's last piece
        int innerX = 0;                  // and as a piece followed by another
    };
    const Cell& cell(char c);
    struct Pair {
        int offset = -1;     // where b's piece starts from a's; -1: the pair cannot be drawn like this
        bool apart = false;  // no inked pixels of the two within a filtering step (2x2) of each other
    };
    Pair pairOffset(char a, char b);
    bool upload();

    SDL_Renderer* m_renderer;
    TextLook m_look;
    unsigned m_generation;
    std::map<char, Cell> m_cells;
    std::map<std::pair<char, char>, Pair> m_pairs;
    int m_height = -1;
    int m_sheetWidth = 0;
    SDL_Texture* m_texture = nullptr;
    bool m_stale = false;
};

}  // namespace engine
