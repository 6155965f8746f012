#include "engine/GlyphAtlas.h"

#include <algorithm>
#include <cstring>

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include "engine/SdlRenderContext.h"

namespace engine {

namespace {

// Wider sheets than this are not asked of any renderer; a look with that many characters draws whole.
constexpr int kMaxSheetWidth = 4096;

std::vector<std::unique_ptr<GlyphAtlas>>& atlases() {
    static std::vector<std::unique_ptr<GlyphAtlas>> all;
    return all;
}

Uint32 pixelAt(const SDL_Surface* s, int x, int y) {
    x = std::clamp(x, 0, s->w - 1);
    y = std::clamp(y, 0, s->h - 1);
    Uint32 v;
    std::memcpy(&v, static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4, 4);
    return v;
}

/// The pixel a picture shows where nothing is drawn: its top right one (0 when that one is inked).
Uint32 clearOf(const SDL_Surface* s) {
    const Uint32 v = pixelAt(s, s->w - 1, 0);
    return (v & 0xff000000u) == 0 || SDL_BYTEORDER != SDL_LIL_ENDIAN ? v : 0;
}

bool inked(const SDL_Surface* s, int x, int y) {
    if (x < 0 || y < 0 || x >= s->w || y >= s->h) return false;
    return static_cast<const Uint8*>(s->pixels)[y * s->pitch + x * 4 + 3] != 0;
}

/// SDL_ttf built with HarfBuzz (only then does it take a direction) may carry kerning's fractions along a
/// line; without it every glyph sits a whole number of pixels from the one before, by that pair alone.
bool layoutCarriesFractions(TTF_Font* font) { return TTF_SetFontDirection(font, TTF_DIRECTION_LTR) == 0; }

}  // namespace

GlyphAtlas& GlyphAtlas::of(SDL_Renderer* renderer, const TextLook& look) {
    auto& all = atlases();
    for (auto it = all.begin(); it != all.end();) {
        GlyphAtlas& a = **it;
        if (a.m_renderer == renderer && !SdlRenderContext::textureAlive(renderer, a.m_generation)) {
            // A new renderer at a dead one's address: its textures went with it.
            a.m_texture = nullptr;
            it = all.erase(it);
            continue;
        }
        if (a.m_renderer == renderer && a.m_look == look) return a;
        ++it;
    }
    all.push_back(std::unique_ptr<GlyphAtlas>(new GlyphAtlas(renderer, look)));
    return *all.back();
}

void GlyphAtlas::releaseAll() { atlases().clear(); }

GlyphAtlas::GlyphAtlas(SDL_Renderer* renderer, const TextLook& look)
    : m_renderer(renderer), m_look(look), m_generation(SdlRenderContext::textureGeneration(renderer)) {}

GlyphAtlas::~GlyphAtlas() {
    if (m_texture && SdlRenderContext::textureAlive(m_renderer, m_generation)) SDL_DestroyTexture(m_texture);
    for (auto& [c, cell] : m_cells)
        if (cell.picture) SDL_FreeSurface(cell.picture);
}

const GlyphAtlas::Cell& GlyphAtlas::cell(char c) {
    auto [it, added] = m_cells.try_emplace(c);
    if (!added) return it->second;
    Cell& cell = it->second;
    SDL_Surface* picture = TextRaster::draw(m_look, std::string(1, c), TextAlign::Left);
    if (picture && m_height < 0) m_height = picture->h;
    if (picture && (picture->h != m_height || m_sheetWidth + 2 * picture->w + 5 > kMaxSheetWidth)) {
        SDL_FreeSurface(picture);
        picture = nullptr;
    }
    if (picture) {
        cell.picture = picture;
        cell.atlasX = m_sheetWidth + 1;
        cell.innerX = cell.atlasX + picture->w + 2;
        m_sheetWidth += 2 * picture->w + 5;
        m_stale = true;
    }
    return cell;
}

GlyphAtlas::Pair GlyphAtlas::pairOffset(char a, char b) {
    const auto key = std::make_pair(a, b);
    if (auto it = m_pairs.find(key); it != m_pairs.end()) return it->second;
    Pair& result = m_pairs[key];
    const SDL_Surface* A = cell(a).picture;
    const SDL_Surface* B = cell(b).picture;
    if (!A || !B) return result;
    SDL_Surface* P = TextRaster::draw(m_look, std::string{a, b}, TextAlign::Left);
    if (!P) return result;
    const int wa = A->w, wb = B->w, w = P->w, h = m_height, d = w - wb;
    bool same = P->h == h && d > 0 && d <= wa && wa < w;
    bool apart = true;
    if (same) {
        TTF_Font* font = TextRaster::font(m_look.display, m_look.px, 0);
        int advance = 0;
        if (font && layoutCarriesFractions(font))
            same = TTF_GlyphMetrics32(font, static_cast<Uint32>(a), nullptr, nullptr, nullptr, nullptr, &advance) == 0 &&
                   advance == d;
    }
    // The pair's picture must be the two pieces laid side by side, b over a, with no inked pixel of one
    // within a filtering step (2x2) of the other's, and the edge pixel each piece repeats past its end
    // must be what the pair shows there.
    for (int y = 0; same && y < h; ++y) {
        for (int x = 0; same && x < w; ++x) {
            const bool inA = x < wa, inB = x >= d;
            const Uint32 pa = inA ? pixelAt(A, x, y) : 0, pb = inB ? pixelAt(B, x - d, y) : 0;
            Uint32 shown;
            if (inA && inB) {
                const bool ia = inked(A, x, y), ib = inked(B, x - d, y);
                if (ia && ib) same = false;
                if (!ia && !ib && pa != pb) same = false;
                shown = ib ? pb : pa;
            } else {
                shown = inA ? pa : pb;
            }
            if (shown != pixelAt(P, x, y)) same = false;
        }
        // b's first column is clear, as is the column a's piece reaches past its end.
        if (same && inked(B, 0, y)) apart = false;
    }
    for (int y = -1; same && apart && y < h; ++y)
        for (int x = d - 1; apart && x < wa; ++x) {
            bool anyA = false, anyB = false;
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx) {
                    anyA = anyA || (x + dx < wa && inked(A, x + dx, y + dy));
                    anyB = anyB || (x + dx >= d && inked(B, x + dx - d, y + dy));
                }
            if (anyA && anyB) apart = false;
        }
    SDL_FreeSurface(P);
    if (same) result = {d, apart};
    return result;
}

bool GlyphAtlas::place(const std::string& text, bool onGrid, std::vector<Piece>& pieces, int& width) {
    pieces.clear();
    if (text.empty()) return false;
    for (char c : text)
        if (c < 0x20 || c > 0x7e || !cell(c).picture) return false;
    int x = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const Cell& c = m_cells.at(text[i]);
        const bool last = i + 1 == text.size();
        pieces.push_back({{last ? c.atlasX : c.innerX, 1, c.picture->w + (last ? 0 : 1), m_height}, x});
        if (!last) {
            const Pair pair = pairOffset(text[i], text[i + 1]);
            if (pair.offset < 0 || (!onGrid && !pair.apart)) return false;
            x += pair.offset;
        }
    }
    // Each piece meets only its neighbours.
    for (size_t i = 0; i + 2 < pieces.size(); ++i)
        if (pieces[i].x + pieces[i].src.w > pieces[i + 2].x) return false;
    width = pieces.back().x + pieces.back().src.w;
    // The whole line's measure agrees (SDL_ttf lays the line out the same way).
    TTF_Font* font = TextRaster::font(m_look.display, m_look.px, 0);
    int measured = 0;
    if (!font || TTF_SizeUTF8(font, text.c_str(), &measured, nullptr) != 0 ||
        measured + 2 * m_look.outlinePx != width)
        return false;
    if (m_stale && !upload()) return false;
    return m_texture != nullptr;
}

bool GlyphAtlas::upload() {
    m_stale = false;
    if (m_texture && SdlRenderContext::textureAlive(m_renderer, m_generation)) SDL_DestroyTexture(m_texture);
    m_texture = nullptr;
    if (m_sheetWidth <= 0 || m_height <= 0) return false;
    SDL_Surface* sheet = SDL_CreateRGBSurfaceWithFormat(0, m_sheetWidth, m_height + 2, 32, SDL_PIXELFORMAT_RGBA32);
    if (!sheet) return false;
    SDL_FillRect(sheet, nullptr, 0);
    auto* out = static_cast<Uint8*>(sheet->pixels);
    for (const auto& [c, cell] : m_cells) {
        if (!cell.picture) continue;
        // Each piece with its edge pixels repeated around it: filtering at its edges reads what a texture
        // of the piece alone would (clamped to its edge).
        // Twice: as a line's last piece, its edge pixels repeated all round (filtering there reads what a
        // texture of the piece alone would, clamped to its edge); as a piece followed by another, drawn one
        // clear column wider (see pairOffset), with clear pixels after it.
        const int w = cell.picture->w;
        const Uint32 clear = clearOf(cell.picture);
        for (int y = -1; y <= m_height; ++y) {
            Uint8* row = out + (y + 1) * sheet->pitch;
            for (int x = -1; x <= w; ++x) {
                const Uint32 v = pixelAt(cell.picture, x, y);
                std::memcpy(row + (cell.atlasX + x) * 4, &v, 4);
            }
            for (int x = -1; x <= w + 1; ++x) {
                const Uint32 v = x < w ? pixelAt(cell.picture, x, y) : clear;
                std::memcpy(row + (cell.innerX + x) * 4, &v, 4);
            }
        }
    }
    m_texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, sheet->w, sheet->h);
    if (m_texture) {
        SDL_UpdateTexture(m_texture, nullptr, sheet->pixels, sheet->pitch);
        SDL_SetTextureBlendMode(m_texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(m_texture, SDL_ScaleModeLinear);
    }
    SDL_FreeSurface(sheet);
    return m_texture != nullptr;
}

}  // namespace engine
