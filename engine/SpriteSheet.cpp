/*
 * Packs the pictures of several sprites into one texture per sheet. share() ties the sprites to a
 * new sheet but makes no texture; the first texture() call for a renderer runs build(), which lays
 * the pictures out in rows, copies them with their borders and uploads the result. Later calls for
 * the same renderer only look up the member's rectangle. The renderer and its generation decide
 * whether the texture still counts, and a failed build is remembered so that it is not tried again
 * for each draw.
 */
#include "engine/SpriteSheet.h"

#include <algorithm>
#include <cstring>
#include <numeric>

#include <SDL2/SDL.h>

#include "engine/Pixmap.h"
#include "engine/Render.h"
#include "engine/SdlRenderContext.h"

namespace engine {

namespace {
// Rows are laid this wide at most; a sheet asks no renderer for more than this either way.
constexpr int kRowWidth = 2048;
constexpr int kMaxSide = 4096;
}  // namespace

void SpriteSheet::share(const std::vector<std::shared_ptr<Sprite>>& sprites, Use use) {
    auto sheet = std::make_shared<SpriteSheet>();
    sheet->m_use = use;
    for (const auto& sprite : sprites) {
        // This also skips a sprite listed twice, since its first turn has already set m_sheet.
        if (!sprite || sprite->m_sheet) continue;
        // The entry points back without owning: the sprite holds the sheet, so an owning pointer
        // here would keep both alive forever.
        sheet->m_entries.push_back({sprite.get(), {}});
        sprite->m_sheet = sheet;
    }
}

SpriteSheet::~SpriteSheet() {
    // Destroying a renderer frees its textures too, so a texture of a past generation must not be
    // destroyed again.
    if (m_texture && SdlRenderContext::textureAlive(m_renderer, m_generation)) SDL_DestroyTexture(m_texture);
}

SDL_Texture* SpriteSheet::texture(SDL_Renderer* renderer, const Sprite& member, SDL_Rect& rect) {
    if (!renderer) return nullptr;
    // The pointer alone is not enough: a new renderer may get the address of a destroyed one, and
    // only the generation tells them apart.
    const bool current = m_renderer == renderer && SdlRenderContext::textureAlive(renderer, m_generation);
    if (!current) {
        if (m_texture && SdlRenderContext::textureAlive(m_renderer, m_generation)) SDL_DestroyTexture(m_texture);
        m_texture = nullptr;
        m_renderer = renderer;
        m_generation = SdlRenderContext::textureGeneration(renderer);
        m_failed = (m_use == Use::GpuRenderers && SdlRenderContext::scalesInSoftware(renderer)) || !build(renderer);
    }
    if (m_failed || !m_texture) return nullptr;
    for (const Entry& e : m_entries)
        if (e.sprite == &member) {
            rect = e.rect;
            return m_texture;
        }
    return nullptr;
}

bool SpriteSheet::build(SDL_Renderer* renderer) {
    // Tallest first, in rows; each picture with a one-pixel border.
    std::vector<size_t> order(m_entries.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::vector<std::shared_ptr<const Pixmap>> pixels(m_entries.size());
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const Sprite& s = *m_entries[i].sprite;
        if (s.width() <= 0 || s.height() <= 0) return false;
        // The shared pointers keep the pixels alive until the copy into the sheet is done.
        pixels[i] = s.ensurePixels();
        if (pixels[i]->rgba.size() < static_cast<size_t>(pixels[i]->width) * pixels[i]->height * 4) return false;
    }
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return pixels[a]->height > pixels[b]->height; });
    // Rows of the width (up to kRowWidth) that leaves the least area.
    const auto lay = [&](int rowWidth, bool place) {
        // Fills a row from left to right and starts the next below its tallest picture. With
        // rowWidth 150, pictures 100 and 60 wide take 102 and 62 with their borders, so the second
        // wraps.
        int x = 0, y = 0, rowHeight = 0, width = 0;
        for (size_t i : order) {
            const int w = pixels[i]->width + 2, h = pixels[i]->height + 2;
            if (x + w > rowWidth) {
                y += rowHeight;
                x = 0;
                rowHeight = 0;
            }
            // The rectangle leaves the border out, so drawing it shows the picture's own pixels
            // only.
            if (place) m_entries[i].rect = {x + 1, y + 1, pixels[i]->width, pixels[i]->height};
            x += w;
            rowHeight = std::max(rowHeight, h);
            width = std::max(width, x);
        }
        return std::make_pair(width, y + rowHeight);
    };
    int widest = 0;
    for (const auto& p : pixels) widest = std::max(widest, p->width + 2);
    if (widest > kRowWidth) return false;
    int rowWidth = kRowWidth;
    long long least = -1;
    // Tries about 64 widths: with a widest picture of 512 including its border, the step is (2048
    // - 512) / 64 = 24. The last try is clamped to kRowWidth, which ends the loop.
    const int step = std::max(1, (kRowWidth - widest) / 64);
    for (int w = widest;; w = std::min(w + step, kRowWidth)) {
        const auto [sw, sh] = lay(w, false);
        // When no width keeps the height within kMaxSide, rowWidth stays at kRowWidth and the size
        // check below refuses the sheet.
        if (sh <= kMaxSide && (least < 0 || static_cast<long long>(sw) * sh < least)) {
            least = static_cast<long long>(sw) * sh;
            rowWidth = w;
        }
        if (w == kRowWidth) break;
    }
    const auto [width, height] = lay(rowWidth, true);
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    const int maxW = info.max_texture_width > 0 ? std::min(info.max_texture_width, kMaxSide) : kMaxSide;
    const int maxH = info.max_texture_height > 0 ? std::min(info.max_texture_height, kMaxSide) : kMaxSide;
    if (width <= 0 || height <= 0 || width > maxW || height > maxH) return false;

    Pixmap sheet(width, height);
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const Pixmap& p = *pixels[i];
        const SDL_Rect& r = m_entries[i].rect;
        // Rows -1 and p.height are clamped to the first and last picture row, which makes the top
        // and bottom border. The two single-pixel copies add the left and right border, corners
        // included.
        for (int sy = -1; sy <= p.height; ++sy) {
            const std::uint8_t* from = p.pixel(0, std::clamp(sy, 0, p.height - 1));
            std::uint8_t* to = sheet.pixel(r.x, r.y + sy);
            std::memcpy(to, from, static_cast<size_t>(p.width) * 4);
            std::memcpy(to - 4, from, 4);
            std::memcpy(to + static_cast<size_t>(p.width) * 4, from + static_cast<size_t>(p.width - 1) * 4, 4);
        }
    }
    m_texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, width, height);
    if (!m_texture) return false;
    SDL_UpdateTexture(m_texture, nullptr, sheet.rgba.data(), width * 4);
    SDL_SetTextureBlendMode(m_texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(m_texture, SDL_ScaleModeLinear);
    // The renderer has the pictures; generated ones can be made again.
    for (const Entry& e : m_entries) e.sprite->dropUploadedPixels();
    return true;
}

}  // namespace engine
