#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "engine/Affine.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Pixmap.h"

struct SDL_Rect;
struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class SpriteSheet;
class World;

/// A picture with a name, its pixels, its size in world units and its pivot.
/// A generated sprite is drawn by its generator when first needed (or when a load prepares it); once the
/// renderer holds its texture the CPU pixels are dropped, and a later pixel query draws them again.
/// Safe to prepare from worker threads; everything else is for the game thread.
class Sprite {
public:
    /// A generator that may also place the pivot (0..1 of the picture, (0,0) bottom left); `pivot` comes in
    /// as the sprite's default. Must be a pure function of what it captured: it may run on any thread.
    using PivotedDraw = std::function<Pixmap(Vec2& pivot)>;

    /// `pixelsPerUnit` sets the world size; `pivot` is in 0..1 of the picture, (0,0) bottom left.
    /// The pixels are kept for the sprite's life (there is no means to make them again).
    static std::shared_ptr<Sprite> fromPixmap(std::string name, std::shared_ptr<const Pixmap> pixels,
                                              float pixelsPerUnit = 100.0f, Vec2 pivot = {0.5f, 0.5f});
    /// A sprite whose pixels are drawn by `draw` on first use (drawing, size or pixel queries) or by a load's
    /// preparing, so a scene can hold every picture of a list while paying only for the ones it shows.
    static std::shared_ptr<Sprite> fromGenerator(std::string name, std::function<Pixmap()> draw,
                                                 float pixelsPerUnit = 100.0f, Vec2 pivot = {0.5f, 0.5f});
    /// The same, with a generator that places the pivot too.
    static std::shared_ptr<Sprite> fromPivotedGenerator(std::string name, PivotedDraw draw,
                                                        float pixelsPerUnit = 100.0f, Vec2 pivot = {0.5f, 0.5f});
    const std::string& name() const { return m_name; }
    /// Keeps what the generator draws in the content cache under `key` (ContentCache), so a later run reads
    /// the picture instead of drawing it; only for a generator whose picture (and pivot) is a pure function
    /// of `key` and the content version. Call right after making the sprite, before it is first drawn.
    void keepAs(std::string key) { m_keepKey = std::move(key); }
    /// The pixels, drawn again when they were dropped. The reference holds until the next texture upload.
    const Pixmap& pixels() const { return *ensurePixels(); }
    int width() const;
    int height() const;
    /// Whether the picture has been made at least once (a generator sprite never used has not).
    bool drawn() const;
    /// Whether CPU pixels are held now (false once the texture has them and they could be made again).
    bool holdsPixels() const;
    /// Makes the pixels now unless they were made before. Thread-safe; the load's preparing calls it.
    void prepare() const;
    /// Drops pixels drawn ahead that no renderer has taken (a picture made for a screen not shown after
    /// all), so it counts as not drawn again; generated sprites only, and not while a worker draws it.
    /// Returns whether it dropped them.
    bool dropUnshownPixels() const;
    float pixelsPerUnit() const { return m_ppu; }
    Vec2 pivot() const;
    /// The texture for that renderer (created on first use; null when the pixels are empty) and, in
    /// `rect`, where the picture is in it: the whole texture, or its place on its SpriteSheet's. After the
    /// upload a generated sprite drops its CPU pixels.
    SDL_Texture* texture(SDL_Renderer* renderer, SDL_Rect* rect = nullptr) const;
    /// How many times any sprite's generator has run in this process (tests count content made late).
    static long long generatorRuns();

    /// Makes the whole picture scaled to w x h pixels the way SDL's software renderer scales a picture it
    /// draws at that size (each frame, otherwise), so textureAt() can hand a plain copy with the same pixels.
    /// A kept picture (keepAs) keeps these too, under its key and the size: a later run reads them instead
    /// of the larger picture. One size at a time. Thread-safe; a load's workers call it.
    void prepareAt(int w, int h) const;
    /// The texture of what prepareAt(w, h) made last (uploaded on first use, its CPU pixels then dropped);
    /// null when that was another size or nothing (the caller draws the whole picture scaled). `opaque`,
    /// when given, tells whether every pixel of it is opaque.
    SDL_Texture* textureAt(SDL_Renderer* renderer, int w, int h, bool* opaque = nullptr) const;
    ~Sprite();

private:
    friend class SpriteSheet;
    std::shared_ptr<const Pixmap> ensurePixels() const;
    void dropUploadedPixels() const;

    std::string m_name;
    std::string m_keepKey;           // the content cache's key, "" for a picture not kept
    mutable std::mutex m_mutex;      // guards the pixels, size and pivot against a worker's prepare()
    mutable std::mutex m_drawMutex;  // held while the generator runs (taken before m_mutex, never after)
    mutable std::shared_ptr<const Pixmap> m_pixels;
    PivotedDraw m_draw;
    mutable bool m_made = false;
    mutable int m_width = 0;
    mutable int m_height = 0;
    float m_ppu = 100.0f;
    mutable Vec2 m_pivot{0.5f, 0.5f};
    mutable SDL_Renderer* m_texRenderer = nullptr;
    mutable unsigned m_texGeneration = 0;
    mutable SDL_Texture* m_texture = nullptr;
    std::shared_ptr<SpriteSheet> m_sheet;  // shared with the pictures drawn beside it, or null
    // The picture at one drawn size (prepareAt): its pixels until uploaded, then its texture.
    mutable std::mutex m_atMutex;  // taken before the others, never after
    mutable int m_atW = 0;
    mutable int m_atH = 0;
    mutable std::shared_ptr<const Pixmap> m_atPixels;
    mutable bool m_atOpaque = false;
    mutable SDL_Texture* m_atTexture = nullptr;
    mutable SDL_Renderer* m_atRenderer = nullptr;
    mutable unsigned m_atGeneration = 0;
};

using SpriteRef = std::shared_ptr<Sprite>;

/// The orthographic main camera: `orthographicSize` is half the visible height in world units.
class Camera : public Component {
public:
    float orthographicSize = 5.0f;
    Color background{20, 20, 28, 255};

    /// Screen pixels (top left 0,0; y down; z ignored) to a world point at the camera's depth plane.
    Vec3 screenToWorldPoint(Vec3 screen) const;
    /// Same, for a screen of `width` x `height` pixels instead of the current one.
    Vec3 screenToWorldPoint(Vec3 screen, int width, int height) const;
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

/// Where a sprite drawn at a world transform lands on a target, through the main camera.
struct SpritePlace {
    Affine2 toScreen;      ///< picture pixels (top left origin, y down) to target pixels
    bool mirrored = false;
    Vec2 axisX, axisY;     ///< the picture's x axis (taken back when mirrored) and y axis on the target
    float width = 0.0f;    ///< the drawn size in target pixels
    float height = 0.0f;
    /// Drawn as an upright rectangle: not turned, mirrored, sheared or empty.
    bool upright() const {
        return !mirrored && width > 0.0f && height > 0.0f && axisX.y == 0.0f && axisX.x > 0.0f && axisY.x == 0.0f;
    }
    /// Where `sprite` at `worldTransform` lands on a `targetW` x `targetH` target.
    static SpritePlace of(const Sprite& sprite, const Affine2& worldTransform, int targetW, int targetH);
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
    /// The sprite; drawn upright, with the size it has on the screen at rest, so a load can make it at
    /// that size (an arena's picture) instead of the renderer scaling it every frame.
    void collectContent(ContentList& out) const override;

private:
    Affine2 shownTransform() const;
};

/// The screen: window or offscreen surface size in pixels.
class Screen {
public:
    /// The running engine's size; without one the size set by setSize (1280x720 by default).
    static int width();
    static int height();
    /// The size used when no engine runs (tools, tests); 0x0 restores 1280x720.
    static void setSize(int width, int height);

    /// How far the screen's safe area (clear of a phone's notch, rounded corners and home bar) lies inside
    /// each edge, in screen pixels.
    struct Insets {
        float left = 0, top = 0, right = 0, bottom = 0;
        bool operator==(const Insets&) const = default;
    };
    /// The safe area's insets, kept so the safe area is at least half the screen each way; zero unless set
    /// (a desktop window has none).
    static Insets safeInsets();
    /// Sets the insets (the page passes the browser's); negative or non-finite ones read as 0.
    static void setSafeInsets(Insets insets);
};

/// Clears with the main camera's background and draws every active, enabled Drawable outside the UI
/// canvases, by sortingOrder, then creation order.
void renderWorld(World& world, RenderContext& ctx);

}  // namespace engine
