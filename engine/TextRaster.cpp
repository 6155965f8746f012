/*
 * Turns text into RGBA pictures with SDL_ttf: draw() splits a string into lines, renders the fill
 * and outline of each, and hands them to compose(), which joins them on one canvas and frees the
 * pieces. Behind font() sit three static layers: the path found, the file's bytes and the opened
 * fonts. releaseFonts() empties only the last, so later use reopens from the bytes already read.
 * composeColumns() redraws part of a one-line canvas with the same copies. The statics have no
 * lock, so calls must not overlap between threads.
 */
#include "engine/TextRaster.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <tuple>
#include <vector>

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include "engine/Log.h"

namespace engine {

namespace {

// The first directory holding the file wins, so fonts beside the program go before the source tree
// and the system's copy. SDL_GetBasePath() ends in a separator, hence the plain appends. The
// error_code overload makes an unreadable directory count as a miss instead of throwing.
std::string findFont(bool display) {
    const char* file = display ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
    std::vector<std::string> dirs;
    if (char* base = SDL_GetBasePath()) {
        dirs.push_back(std::string(base) + "assets/fonts/");
        dirs.push_back(std::string(base) + "../assets/fonts/");
        SDL_free(base);
    }
#ifdef ZANFRAY_SOURCE_DIR
    dirs.push_back(std::string(ZANFRAY_SOURCE_DIR) + "/assets/fonts/");
#endif
    dirs.push_back("/usr/share/fonts/truetype/dejavu/");
    std::error_code ec;
    for (const auto& dir : dirs)
        if (std::filesystem::is_regular_file(dir + file, ec)) return dir + file;
    return {};
}

const std::string& fontPath(bool display) {
    static std::string paths[2];
    static bool searched[2] = {false, false};
    const int i = display ? 1 : 0;
    // A flag, not an empty path, marks the search as done: a font not found stays not found for
    // the rest of the process, even after releaseFonts().
    if (!searched[i]) {
        paths[i] = findFont(display);
        searched[i] = true;
    }
    return paths[i];
}

// The face's file, read whole once (and kept for the process: every font opened on it reads from these
// bytes). A font read through a file stream costs a seek and a read for each glyph table it looks at, a few
// thousand system calls for the first screen's texts. Empty while it cannot be read (tried again next time).
const std::vector<char>& fontBytes(bool display) {
    // Allocated and never deleted, so the bytes outlive any font still open at exit. Open fonts
    // point into them, so a filled vector must not be changed or resized.
    static std::vector<char>* bytes[2] = {new std::vector<char>, new std::vector<char>};
    std::vector<char>& face = *bytes[display ? 1 : 0];
    const std::string& path = fontPath(display);
    if (face.empty() && !path.empty()) {
        if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
            char block[1 << 16];
            for (std::size_t n; (n = std::fread(block, 1, sizeof block, file)) > 0;)
                face.insert(face.end(), block, block + n);
            // A partial read is dropped whole, which also leaves the vector empty so that the next
            // call reads again.
            if (std::ferror(file)) face.clear();
            std::fclose(file);
        }
    }
    return face;
}

std::map<std::tuple<bool, int, int>, TTF_Font*>& fontCache() {
    static std::map<std::tuple<bool, int, int>, TTF_Font*> cache;
    return cache;
}

// Always gives at least one line: "" gives one empty line, and "a\n" gives "a" and "".
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (true) {
        const size_t nl = text.find('\n', start);
        lines.push_back(text.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return lines;
}

}  // namespace

TTF_Font* TextRaster::font(bool display, int px, int outline) {
    // Checked before the cache and not recorded there, so the same request works once SDL_ttf is
    // started.
    if (!TTF_WasInit()) {
        debugLogOnce("font:noinit", "text is not drawn: the font renderer is not started");
        return nullptr;
    }
    // The outline is part of the key because TTF_SetFontOutline() changes the font itself; fill
    // and outline need separate handles.
    const auto key = std::make_tuple(display, px, outline);
    auto it = fontCache().find(key);
    if (it != fontCache().end()) return it->second;
    TTF_Font* font = nullptr;
    const std::string& path = fontPath(display);
    if (path.empty()) {
        debugLogOnce(std::string("font:missing:") + (display ? "display" : "text"),
                     std::string("font ") + (display ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf") +
                         " not found under assets/fonts; text in that face is not drawn");
    } else {
        const std::vector<char>& bytes = fontBytes(display);
        SDL_RWops* stream = bytes.empty() ? nullptr : SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
        // The 1 makes SDL_ttf close the stream with the font; the bytes under it stay ours. With
        // no bytes in memory, the file is opened by path.
        font = stream ? TTF_OpenFontRW(stream, 1, px) : TTF_OpenFont(path.c_str(), px);
        if (!font)
            debugLogOnce("font:open:" + path,
                         "cannot open font " + path + ": " + std::string(TTF_GetError()));
        else if (outline > 0)
            TTF_SetFontOutline(font, outline);
    }
    // A failure is cached too, so a missing font is not searched again every frame.
    fontCache()[key] = font;
    return font;
}

// Pointers handed out by font() are dead after this. Once SDL_ttf has shut down, the handles are
// only forgotten, not closed. Cached open failures go too, so those fonts are tried again.
void TextRaster::releaseFonts() {
    if (TTF_WasInit())
        for (auto& [key, font] : fontCache())
            if (font) TTF_CloseFont(font);
    fontCache().clear();
}

SDL_Surface* TextRaster::draw(const TextLook& look, const std::string& text, TextAlign align) {
    TTF_Font* fillFont = font(look.display, look.px, 0);
    if (!fillFont) return nullptr;
    TTF_Font* outlineFont = look.outlinePx > 0 ? font(look.display, look.px, look.outlinePx) : nullptr;
    const SDL_Color fill{look.fill.r, look.fill.g, look.fill.b, 255};
    const SDL_Color edge{look.edge.r, look.edge.g, look.edge.b, look.edge.a};
    std::vector<Line> lines;
    for (const std::string& s : splitLines(text)) {
        Line line;
        // An empty line keeps both pictures null but is still added, so it takes up its row in
        // compose().
        if (!s.empty()) {
            line.fill = TTF_RenderUTF8_Blended(fillFont, s.c_str(), fill);
            if (outlineFont) line.edge = TTF_RenderUTF8_Blended(outlineFont, s.c_str(), edge);
        }
        lines.push_back(line);
    }
    return compose(look, lines, std::max(TTF_FontLineSkip(fillFont), 1), align);
}

SDL_Surface* TextRaster::compose(const TextLook& look, std::vector<Line>& lines, int skip, TextAlign align) {
    const int outlinePx = look.outlinePx;
    const Color color = look.fill;
    int width = 0;
    std::vector<int> widths;
    for (const Line& line : lines) {
        // The outline adds its width on both sides: a fill 100 wide with an outline of 2 needs
        // 104.
        widths.push_back((line.fill ? line.fill->w : 0) + 2 * outlinePx);
        width = std::max(width, widths.back());
    }
    const int height = skip * static_cast<int>(lines.size()) + 2 * outlinePx;
    SDL_Surface* canvas =
        width > 0 ? SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32) : nullptr;
    if (canvas) {
        // Clear pixels carry the fill's colour at alpha 0, so smooth scaling does not mix black
        // into the glyph edges.
        SDL_FillRect(canvas, nullptr, SDL_MapRGBA(canvas->format, color.r, color.g, color.b, 0));
        int y = 0;
        for (size_t i = 0; i < lines.size(); ++i) {
            const Line& line = lines[i];
            const int x = align == TextAlign::Left    ? 0
                          : align == TextAlign::Right ? width - widths[i]
                                                      : (width - widths[i]) / 2;
            if (line.edge) {
                // Copied with its alpha as it is; blending would tint the outline's soft pixels
                // with the fill colour underneath.
                SDL_SetSurfaceBlendMode(line.edge, SDL_BLENDMODE_NONE);
                SDL_Rect at{x, y, line.edge->w, line.edge->h};
                SDL_BlitSurface(line.edge, nullptr, canvas, &at);
            }
            if (line.fill) {
                // Copied onto clear pixels, blended over an outline.
                SDL_SetSurfaceBlendMode(line.fill, line.edge ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
                SDL_Rect at{x + outlinePx, y + outlinePx, line.fill->w, line.fill->h};
                SDL_BlitSurface(line.fill, nullptr, canvas, &at);
            }
            y += skip;
        }
    }
    // Runs without a canvas too, since the lines' surfaces are owned here either way.
    for (Line& line : lines) {
        if (line.fill) SDL_FreeSurface(line.fill);
        if (line.edge) SDL_FreeSurface(line.edge);
    }
    lines.clear();
    return canvas;
}

// Needs no row step or alignment: the single line starts at column 0 and fills the canvas. The
// pictures are kept, though their blend modes are changed.
void TextRaster::composeColumns(const TextLook& look, const Line& line, SDL_Surface* canvas, int x0, int x1) {
    const int o = look.outlinePx;
    x0 = std::max(x0, 0);
    x1 = std::min(x1, canvas->w);
    if (x1 <= x0) return;
    // The same copies as compose(), cut to the columns: each pixel comes out as it does there.
    SDL_Rect area{x0, 0, x1 - x0, canvas->h};
    // Cleared first, as old pixels would otherwise show where the pictures do not reach.
    SDL_FillRect(canvas, &area, SDL_MapRGBA(canvas->format, look.fill.r, look.fill.g, look.fill.b, 0));
    if (line.edge) {
        SDL_SetSurfaceBlendMode(line.edge, SDL_BLENDMODE_NONE);
        SDL_Rect from{x0, 0, x1 - x0, line.edge->h};
        SDL_Rect at{x0, 0, 0, 0};
        SDL_BlitSurface(line.edge, &from, canvas, &at);
    }
    if (line.fill) {
        SDL_SetSurfaceBlendMode(line.fill, line.edge ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
        // Canvas columns become fill columns by taking off the outline. With o = 2, columns [5,
        // 10) read 5 columns from 3 and land at 5; [0, 10) reads 8 from 0 and lands at 2. For [0,
        // 2), all outline margin, the width is 0 and nothing is copied.
        const int f0 = std::max(x0 - o, 0);
        SDL_Rect from{f0, 0, x1 - o - f0, line.fill->h};
        SDL_Rect at{f0 + o, o, 0, 0};
        if (from.w > 0) SDL_BlitSurface(line.fill, &from, canvas, &at);
    }
}

}  // namespace engine
