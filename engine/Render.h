#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/Affine.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Pixmap.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class World;

/// A picture with a name, its pixels, its size in world units and its pivot.
/// Textures are made from the pixels lazily, per renderer.
class Sprite {
public:
    /// `pixelsPerUnit` sets the world size; `pivot` is in 0..1 of the picture, (0,0) bottom left.
    static std::shared_ptr<Sprite> fromPixmap(std::string name, std::shared_ptr<const Pixmap> pixels,
                                              float pixelsPerUnit = 100.0f, Vec2 pivot = {0.5f, 0.5f});
    /// A sprite whose pixels are drawn by `draw` on first use (drawing, size or pixel queries), so a scene can
    /// hold every picture of a list while paying only for the ones it shows.
    static std::shared_ptr<Sprite> fromGenerator(std::string name, std::function<Pixmap()> draw,
                                                 float pixelsPerUnit = 100.0f, Vec2 pivot = {0.5f, 0.5f});
    const std::string& name() const { return m_name; }
    const Pixmap& pixels() const { return *ensurePixels(); }
    int width() const { return ensurePixels()->width; }
    int height() const { return ensurePixels()->height; }
    /// Whether the pixels exist yet (a generator sprite that was never used has none).
    bool drawn() const { return m_pixels != nullptr; }
    float pixelsPerUnit() const { return m_ppu; }
    Vec2 pivot() const { return m_pivot; }
    /// The texture for that renderer (created on first use; null when the pixels are empty).
    SDL_Texture* texture(SDL_Renderer* renderer) const;
    ~Sprite();

private:
    const std::shared_ptr<const Pixmap>& ensurePixels() const;

    std::string m_name;
    mutable std::shared_ptr<const Pixmap> m_pixels;
    mutable std::function<Pixmap()> m_draw;
    float m_ppu = 100.0f;
    Vec2 m_pivot{0.5f, 0.5f};
    mutable SDL_Renderer* m_texRenderer = nullptr;
    mutable unsigned m_texGeneration = 0;
    mutable SDL_Texture* m_texture = nullptr;
};

using SpriteRef = std::shared_ptr<Sprite>;

/// The orthographic main camera: `orthographicSize` is half the visible height in world units.
class Camera : public Component {
public:
    float orthographicSize = 5.0f;
    Color background{20, 20, 28, 255};

    /// Screen pixels (top left 0,0; y down; z ignored) to a world point at the camera's depth plane.
    Vec3 screenToWorldPoint(Vec3 screen) const;
    /// World point to screen pixels.
    Vec2 worldToScreenPoint(Vec3 world) const;
    /// World units to pixels at the current screen height.
    float pixelsPerUnit() const;

    /// The world-to-pixel transform for a target of `width` x `height` pixels (y down); a null camera
    /// stands for the default view (orthographicSize 5 centred on the origin).
    static Affine2 worldToScreenTransform(const Camera* camera, int width, int height);

    ~Camera() override;
    /// Registers the camera for main(); onDestroy (or destruction) removes it.
    void awake() override;
    void onDestroy() override;
    /// The first live enabled camera (in registration order) on an active object, or null.
    static Camera* main();
};

/// What a drawing component draws through; world coordinates go through the main camera.
class RenderContext {
public:
    virtual ~RenderContext() = default;
    /// Draws a sprite with the sprite's pivot at the transform's origin, mirrored when it mirrors.
    virtual void drawSprite(const Sprite& sprite, const Affine2& worldTransform, Color tint = {}) = 0;
    /// Draws a sprite in screen pixels (UI): `dst` rectangle x, y (top left), w, h; optional source
    /// sub-rectangle in 0..1 of the picture for fills (u0, v0 top left, u1, v1), rotation about the centre.
    virtual void drawSpriteScreen(const Sprite& sprite, float x, float y, float w, float h, Color tint,
                                  float u0 = 0, float v0 = 0, float u1 = 1, float v1 = 1, float angleDeg = 0,
                                  bool flipX = false) = 0;
    /// A filled rectangle in screen pixels.
    virtual void fillRectScreen(float x, float y, float w, float h, Color color) = 0;
    /// The target's size in pixels.
    virtual int screenWidth() const = 0;
    virtual int screenHeight() const = 0;
    /// The SDL renderer behind it, or null (a recording context in tests).
    virtual SDL_Renderer* sdl() const = 0;
};

/// A component that draws itself in the world pass, ordered by `sortingOrder` (then creation order).
class Drawable : public Component {
public:
    int sortingOrder = 0;
    /// Draws the component; called once per rendered frame, must not change the scene.
    virtual void draw(RenderContext& ctx) = 0;
};

/// Draws one sprite at its object's world transform.
class SpriteRenderer : public Drawable {
public:
    SpriteRef sprite;
    Color color{};
    bool flipX = false;
    /// Draws the sprite tinted by `color`, mirrored once more when `flipX`.
    void draw(RenderContext& ctx) override;
};

/// The screen: window or offscreen surface size in pixels.
class Screen {
public:
    /// The running engine's size; without one the size set by setSize (1280x720 by default).
    static int width();
    static int height();
    /// The size used when no engine runs (tools, tests); 0x0 restores 1280x720.
    static void setSize(int width, int height);
};

/// Clears with the main camera's background and draws every active, enabled Drawable outside the UI
/// canvases, by sortingOrder, then creation order.
void renderWorld(World& world, RenderContext& ctx);

}  // namespace engine
