#pragma once

#include <memory>
#include <vector>

#include <SDL2/SDL_rect.h>

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class Sprite;

/// Pictures that are drawn one after another (a fighter's parts) kept in one texture, so the renderer
/// sends them as one batch instead of a draw each. Each picture sits with its edge pixels repeated once
/// around it, so filtering reads there what a texture of its own would (clamped to its edge): the pictures
/// look as they do alone. Made for a renderer on the first texture asked of any of them, from all of
/// them; when they do not fit one texture, each keeps a texture of its own.
class SpriteSheet {
public:
    /// Which renderers a sheet is made for.
    enum class Use {
        AnyRenderer,
        /// Not SDL's software renderer, which draws each picture in place (a batch saves nothing there) and
        /// takes pictures drawn whole at the size it draws them (Sprite::prepareAt) instead of their own:
        /// there each member keeps its own texture.
        GpuRenderers,
    };
    /// Puts the sprites (each on no sheet yet; null ones are skipped) on one new sheet. Call before any of
    /// them is first drawn.
    static void share(const std::vector<std::shared_ptr<Sprite>>& sprites, Use use = Use::AnyRenderer);
    /// The texture holding `member` for that renderer and its rectangle there, made on first use; null when
    /// the pictures do not fit one texture (the member then draws from its own).
    SDL_Texture* texture(SDL_Renderer* renderer, const Sprite& member, SDL_Rect& rect);
    ~SpriteSheet();

private:
    struct Entry {
        const Sprite* sprite;
        SDL_Rect rect;
    };
    bool build(SDL_Renderer* renderer);

    std::vector<Entry> m_entries;
    SDL_Renderer* m_renderer = nullptr;
    unsigned m_generation = 0;
    SDL_Texture* m_texture = nullptr;
    bool m_failed = false;  // for m_renderer: the pictures do not fit, or the sheet is not for it
    Use m_use = Use::AnyRenderer;
};

}  // namespace engine
