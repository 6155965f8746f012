/*
 * Draws sprites and rectangles through an SDL renderer and keeps track of which renderers are
 * alive. Each renderer gets a generation number when its context is built and loses it when the
 * context ends; sprites store that number beside their textures and ask textureAlive() before
 * using or destroying one. Both sprite calls first try copyAtSize(), which copies a picture
 * prepared at the exact size, and otherwise scale the sprite's full texture.
 */
#include "engine/SdlRenderContext.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include <SDL2/SDL.h>

#include "engine/UI.h"

namespace engine {

namespace {
std::unordered_map<SDL_Renderer*, unsigned>& generations() {
    static std::unordered_map<SDL_Renderer*, unsigned> map;
    return map;
}
// Starts at 1 because 0 stands for no generation, which textureAlive() rejects.
unsigned g_nextGeneration = 1;

// SDL keeps these values on the texture, which many draws share, so they are set before each copy;
// otherwise the previous draw's tint would remain.
void applyTint(SDL_Texture* tex, Color tint) {
    SDL_SetTextureColorMod(tex, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(tex, tint.a);
}
}  // namespace

unsigned SdlRenderContext::textureGeneration(SDL_Renderer* renderer) {
    if (!renderer) return 0;
    // A known renderer keeps its number; only a new entry takes the next one.
    auto [it, inserted] = generations().try_emplace(renderer, 0u);
    if (inserted) it->second = g_nextGeneration++;
    return it->second;
}

bool SdlRenderContext::textureAlive(SDL_Renderer* renderer, unsigned generation) {
    if (!renderer || generation == 0) return false;
    auto it = generations().find(renderer);
    // Address and number must both match. If a texture was made under generation 3 and its address
    // now belongs to generation 4, it is dead.
    return it != generations().end() && it->second == generation;
}

void SdlRenderContext::forgetRenderer(SDL_Renderer* renderer) { generations().erase(renderer); }

bool SdlRenderContext::scalesInSoftware(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    return renderer && SDL_GetRendererInfo(renderer, &info) == 0 && info.name &&
           SDL_strcmp(info.name, "software") == 0;
}

SdlRenderContext::SdlRenderContext(SDL_Renderer* renderer) : m_renderer(renderer) {
    // A renderer at an address used before is a new one: its textures start a new generation.
    forgetRenderer(renderer);
    textureGeneration(renderer);
    if (m_renderer) SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
}

SdlRenderContext::~SdlRenderContext() {
    Text::releaseFonts();
    // From here on textureAlive() is false for this renderer's textures, so sprites that outlive
    // the context forget their pointers instead of destroying them.
    forgetRenderer(m_renderer);
}

int SdlRenderContext::screenWidth() const {
    int w = 0, h = 0;
    if (m_renderer) SDL_GetRendererOutputSize(m_renderer, &w, &h);
    return w;
}

int SdlRenderContext::screenHeight() const {
    int w = 0, h = 0;
    if (m_renderer) SDL_GetRendererOutputSize(m_renderer, &w, &h);
    return h;
}

void SdlRenderContext::drawSprite(const Sprite& sprite, const Affine2& worldTransform, Color tint) {
    int screenW = 0, screenH = 0;
    SDL_GetRendererOutputSize(m_renderer, &screenW, &screenH);
    const SpritePlace place = SpritePlace::of(sprite, worldTransform, screenW, screenH);
    const Affine2& m = place.toScreen;
    const Vec2 centre = m.apply({static_cast<float>(sprite.width()) * 0.5f, static_cast<float>(sprite.height()) * 0.5f});
    // Built around the transformed centre because SDL, given a null pivot, rotates and flips the
    // rectangle about its own centre.
    const SDL_FRect dst{centre.x - place.width * 0.5f, centre.y - place.height * 0.5f, place.width, place.height};
    if (place.upright() && copyAtSize(sprite, dst, tint)) return;
    SDL_Rect src;
    SDL_Texture* tex = sprite.texture(m_renderer, &src);
    if (!tex) return;
    const float w = static_cast<float>(sprite.width());
    const float h = static_cast<float>(sprite.height());
    const Vec2 axisX = place.axisX, axisY = place.axisY;
    const float lx = axisX.length(), ly = axisY.length();
    // A picture squashed to nothing on one axis is not drawn, which also keeps the division below
    // from dividing by zero.
    if (lx < 1e-6f || ly < 1e-6f) return;
    applyTint(tex, tint);

    // The cosine of the angle between the drawn axes, 0 when they are square to each other. The
    // limit of 0.001 allows about 0.06 degrees of skew before the slower quad is used.
    const float cosBetween = (axisX.x * axisY.x + axisX.y * axisY.y) / (lx * ly);
    if (std::fabs(cosBetween) > 1e-3f) {
        // Sheared: no rectangle describes it, so draw the quad as two triangles.
        const SDL_Color c{tint.r, tint.g, tint.b, tint.a};
        const Vec2 corners[4] = {m.apply({0, 0}), m.apply({w, 0}), m.apply({w, h}), m.apply({0, h})};
        int texW = 1, texH = 1;
        SDL_QueryTexture(tex, nullptr, nullptr, &texW, &texH);
        // Taken relative to the whole texture, since the picture may be one part of a sheet: x 256
        // and width 128 in a 1024 texture give 0.25 to 0.375.
        const float u0 = static_cast<float>(src.x) / texW, u1 = static_cast<float>(src.x + src.w) / texW;
        const float v0 = static_cast<float>(src.y) / texH, v1 = static_cast<float>(src.y + src.h) / texH;
        const SDL_FPoint uv[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
        SDL_Vertex vertices[4];
        for (int i = 0; i < 4; ++i) vertices[i] = SDL_Vertex{{corners[i].x, corners[i].y}, c, uv[i]};
        // The two triangles share the diagonal from the top left corner to the bottom right.
        const int indices[6] = {0, 1, 2, 0, 2, 3};
        SDL_RenderGeometry(m_renderer, tex, vertices, 4, indices, 6);
        return;
    }
    // With y down, a positive angle is clockwise, as SDL expects: an x axis pointing straight down
    // gives 90.
    const double angle = std::atan2(axisX.y, axisX.x) * 180.0 / 3.14159265358979323846;
    SDL_RenderCopyExF(m_renderer, tex, &src, &dst, angle, nullptr,
                      place.mirrored ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
}

void SdlRenderContext::drawSpriteScreen(const Sprite& sprite, float x, float y, float w, float h, Color tint,
                                        float u0, float v0, float u1, float v1, float angleDeg, bool flipX) {
    if (!(w > 0.0f) || !(h > 0.0f)) return;
    // The prepared copy holds the whole picture unturned, so partial fills, rotation and flips
    // have to use the full texture.
    if (angleDeg == 0.0f && !flipX && u0 == 0.0f && v0 == 0.0f && u1 == 1.0f && v1 == 1.0f &&
        copyAtSize(sprite, SDL_FRect{x, y, w, h}, tint))
        return;
    SDL_Rect at;
    SDL_Texture* tex = sprite.texture(m_renderer, &at);
    if (!tex) return;
    const float tw = static_cast<float>(sprite.width()), th = static_cast<float>(sprite.height());
    // Fractions are clamped and rounded to whole picture pixels: a fill to 0.3 of a 64 pixel
    // picture shows 19.
    const int sx0 = static_cast<int>(std::lround(std::clamp(u0, 0.0f, 1.0f) * tw));
    const int sy0 = static_cast<int>(std::lround(std::clamp(v0, 0.0f, 1.0f) * th));
    const int sx1 = static_cast<int>(std::lround(std::clamp(u1, 0.0f, 1.0f) * tw));
    const int sy1 = static_cast<int>(std::lround(std::clamp(v1, 0.0f, 1.0f) * th));
    // A fill that rounds to no pixels, such as 0.004 of 100, draws nothing.
    if (sx1 <= sx0 || sy1 <= sy0) return;
    const SDL_Rect src{at.x + sx0, at.y + sy0, sx1 - sx0, sy1 - sy0};
    const SDL_FRect dst{x, y, w, h};
    applyTint(tex, tint);
    SDL_RenderCopyExF(m_renderer, tex, &src, &dst, angleDeg, nullptr,
                      flipX ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
}

bool SdlRenderContext::copyAtSize(const Sprite& sprite, const SDL_FRect& dst, Color tint) {
    float scaleX = 1.0f, scaleY = 1.0f;
    SDL_RenderGetScale(m_renderer, &scaleX, &scaleY);
    bool opaque = false;
    // The renderer's scale counts, as the prepared size is in output pixels: a width of 200 at
    // scale 1.5 asks for 300.
    SDL_Texture* atSize =
        sprite.textureAt(m_renderer, static_cast<int>(dst.w * scaleX), static_cast<int>(dst.h * scaleY), &opaque);
    if (!atSize) return false;
    applyTint(atSize, tint);
    // Blending an opaque picture drawn as it is gives the same pixels as copying it, slower.
    SDL_SetTextureBlendMode(atSize, opaque && tint == Color{} ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_RenderCopyF(m_renderer, atSize, nullptr, &dst);
    return true;
}

void SdlRenderContext::fillRectScreen(float x, float y, float w, float h, Color color) {
    if (!m_renderer || !(w > 0.0f) || !(h > 0.0f)) return;
    // The blend mode is renderer state that other drawing can change, so it is set each time for
    // translucent colours to blend.
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(m_renderer, color.r, color.g, color.b, color.a);
    const SDL_FRect rect{x, y, w, h};
    SDL_RenderFillRectF(m_renderer, &rect);
}

}  // namespace engine
