#pragma once

#include "engine/Render.h"

struct SDL_FRect;
struct SDL_Renderer;

namespace engine {

/// Draws through an SDL_Renderer (window or software surface). Does not own the renderer, but must be
/// destroyed before it: its destructor tells every cached texture of that renderer that it is gone.
class SdlRenderContext : public RenderContext {
public:
    /// Draws through `renderer`, which must outlive this context.
    explicit SdlRenderContext(SDL_Renderer* renderer);
    ~SdlRenderContext() override;
    SdlRenderContext(const SdlRenderContext&) = delete;
    SdlRenderContext& operator=(const SdlRenderContext&) = delete;

    /// Maps the sprite's pixels through the world transform and the main camera; mirroring flips it, shear
    /// (rare) draws it as two triangles.
    void drawSprite(const Sprite& sprite, const Affine2& worldTransform, Color tint = {}) override;
    /// Screen-space sprite with an optional source sub-rectangle (fills), rotation and mirror.
    void drawSpriteScreen(const Sprite& sprite, float x, float y, float w, float h, Color tint, float u0 = 0,
                          float v0 = 0, float u1 = 1, float v1 = 1, float angleDeg = 0,
                          bool flipX = false) override;
    /// Alpha-blended flat rectangle in screen pixels.
    void fillRectScreen(float x, float y, float w, float h, Color color) override;
    /// The renderer's output size in pixels.
    int screenWidth() const override;
    int screenHeight() const override;
    SDL_Renderer* sdl() const override { return m_renderer; }

    /// The generation of textures made for `renderer`: a cached texture stamped with another generation is
    /// gone and must be neither used nor destroyed. An unknown renderer is adopted with a new generation.
    static unsigned textureGeneration(SDL_Renderer* renderer);
    /// Whether a texture stamped (renderer, generation) is still alive; never adopts.
    static bool textureAlive(SDL_Renderer* renderer, unsigned generation);
    /// Marks every texture made for `renderer` as gone (call before SDL_DestroyRenderer).
    static void forgetRenderer(SDL_Renderer* renderer);
    /// Whether `renderer` is SDL's software renderer, which scales a picture drawn at another size itself,
    /// every frame: a picture made at its drawn size (Sprite::prepareAt) gives the same pixels as a copy.
    static bool scalesInSoftware(SDL_Renderer* renderer);

private:
    /// Copies what the sprite was made as at the size `dst` has on the target (Sprite::prepareAt) to
    /// `dst`; false when it was not made at that size.
    bool copyAtSize(const Sprite& sprite, const SDL_FRect& dst, Color tint);

    SDL_Renderer* m_renderer;
};

}  // namespace engine
