#pragma once

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <SDL2/SDL_pixels.h>

#include "engine/TextRaster.h"

struct SDL_Surface;
typedef struct _TTF_Font TTF_Font;

namespace engine {

/// One look's characters as SDL_ttf draws each alone (fill and outline), so a line whose string changes
/// every frame (a clock, a counter) is put together from them instead of being drawn again: the pictures
/// laid side by side with their coverage combined as SDL_ttf combines it (TextRaster then finishes the
/// line). Each neighbouring pair's place is checked once against SDL_ttf's own picture of the
/// pair; a string with a pair that does not match is left to TextRaster. The picture is the very same.
class GlyphCache {
public:
    /// The cache of that look, made on first use.
    static GlyphCache& of(const TextLook& look);
    /// Forgets every cache (before the fonts close).
    static void releaseAll();
    /// SDL_ttf's fill and outline pictures of a one-line string of printable ASCII (the outline null
    /// without one), owned by the caller; false when this string must be drawn by TextRaster.
    bool layers(const std::string& text, TextRaster::Line& out);
    /// Makes `line`, the layers of `from` as layers() made them, the layers of `to` (the same length and
    /// width), drawing again only the columns from the first character that differs on; the pictures come
    /// out as layers() would make them. `fillColumn` and `edgeColumn` get the first column redrawn in each
    /// layer. False, with `line` untouched, when `to` is laid out otherwise or must go to TextRaster.
    bool relayer(const std::string& from, const std::string& to, TextRaster::Line& line, int& fillColumn,
                 int& edgeColumn);
    /// Draws these characters and checks how each ordered pair of them sits now, so lines made of them are
    /// put together later without that work.
    void prepare(const std::string& characters);
    /// Where layers() would put each character's picture in the line of `text`, on a canvas the size
    /// TextRaster::compose gives it (the outline's from the canvas's left edge, the fill's from the fill
    /// line's, which compose() sets `outlinePx` in and down); false where layers() is false.
    struct Placement {
        std::vector<int> fill, edge;  ///< edge empty: no outline
        int width = 0, height = 0;    ///< the canvas
    };
    bool place(const std::string& text, Placement& out);
    /// SDL_ttf's picture of `c` alone in the fill or the outline; null when there is none.
    SDL_Surface* picture(char c, bool edge);
    const TextLook& look() const { return m_look; }
    /// The pixels between lines (TextRaster's `skip`).
    int skip() const { return m_skip; }
    ~GlyphCache();
    GlyphCache(const GlyphCache&) = delete;
    GlyphCache& operator=(const GlyphCache&) = delete;

private:
    explicit GlyphCache(const TextLook& look);
    /// One of the line's two pictures (the fill, or the outline).
    /// Printable ASCII, the characters a line of pieces may hold.
    static constexpr int kFirst = 0x20, kCount = 0x7f - 0x20;
    struct Layer {
        TTF_Font* font = nullptr;
        SDL_Color color{};
        std::array<SDL_Surface*, kCount> glyphs{};  // null: not drawn alone (or not yet)
        std::array<bool, kCount> drawn{};
        std::vector<int> at = std::vector<int>(kCount * kCount, -2);  // where b's picture starts from a's;
                                                                        // -1: not like this, -2: not checked
    };
    SDL_Surface* glyph(Layer& layer, char c);
    int offset(Layer& layer, char a, char b);
    SDL_Surface* line(Layer& layer, const std::string& text);
    /// Where each character's picture starts in the layer's line; false when a pair is not laid alike.
    bool positions(Layer& layer, const std::string& text, std::vector<int>& xs);
    /// Draws again the columns from `column` on of `surface`, the layer's line of `text` at `xs`.
    void redraw(Layer& layer, const std::string& text, const std::vector<int>& xs, SDL_Surface* surface, int column);

    TextLook m_look;
    Layer m_fill, m_edge;
    int m_skip = 1;
};

}  // namespace engine
