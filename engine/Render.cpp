/*
 * Makes sprite pictures, picks the camera and draws the world's drawables each frame. A picture
 * comes from given pixels or from a generator run on first need; its first draw uploads it to a
 * texture, after which pixels that can be made again are dropped. Workers may prepare pictures
 * ahead, so each sprite has three locks, taken in the order m_atMutex, m_drawMutex, m_mutex.
 * Cameras register in one shared list, and the first usable one gives the world-to-screen
 * transform that SpritePlace combines with an object's own. renderWorld() sorts the drawables and
 * has each draw itself through the RenderContext.
 */
#include "engine/Render.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

#include <SDL2/SDL.h>

#include "engine/ContentCache.h"
#include "engine/ContentList.h"
#include "engine/Engine.h"
#include "engine/FrameParts.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/SdlRenderContext.h"
#include "engine/SpriteSheet.h"
#include "engine/UI.h"
#include "engine/World.h"

namespace engine {

namespace {
constexpr int kDefaultWidth = 1280;
constexpr int kDefaultHeight = 720;
constexpr float kDefaultOrthographicSize = 5.0f;

int g_screenWidth = kDefaultWidth;
int g_screenHeight = kDefaultHeight;

// Pointers not owned here, in registration order, which main() relies on. Each camera must leave
// the list before it dies.
std::vector<Camera*>& cameras() {
    static std::vector<Camera*> list;
    return list;
}

// Erasing a camera that is not listed does nothing, so onDestroy() and the destructor can both
// call this.
void unregisterCamera(Camera* camera) { std::erase(cameras(), camera); }
}  // namespace

// --- Sprite ---

namespace {
// Atomic because generators of different sprites can run on several worker threads at once.
std::atomic<long long> g_generatorRuns{0};
}

std::shared_ptr<Sprite> Sprite::fromPixmap(std::string name, std::shared_ptr<const Pixmap> pixels,
                                           float pixelsPerUnit, Vec2 pivot) {
    auto sprite = std::make_shared<Sprite>();
    sprite->m_name = std::move(name);
    // Null pixels become an empty picture, so a sprite without a generator has a non-null m_pixels
    // and ensurePixels() never reaches the missing m_draw.
    sprite->m_pixels = pixels ? std::move(pixels) : std::make_shared<const Pixmap>();
    sprite->m_made = true;
    sprite->m_width = sprite->m_pixels->width;
    sprite->m_height = sprite->m_pixels->height;
    // Written as a negation so that NaN is caught along with zero and negative values;
    // SpritePlace::of() divides by this number.
    if (!(pixelsPerUnit > 0.0f)) {
        debugLog("sprite '" + sprite->m_name + "' has no usable pixels-per-unit; using 100");
        pixelsPerUnit = 100.0f;
    }
    sprite->m_ppu = pixelsPerUnit;
    sprite->m_pivot = pivot;
    return sprite;
}

std::shared_ptr<Sprite> Sprite::fromGenerator(std::string name, std::function<Pixmap()> draw, float pixelsPerUnit,
                                              Vec2 pivot) {
    PivotedDraw pivoted;
    // An empty draw is left unwrapped: the lambda around it would look like a usable generator to
    // the check in fromPivotedGenerator() and throw when called.
    if (draw) pivoted = [draw = std::move(draw)](Vec2&) { return draw(); };
    return fromPivotedGenerator(std::move(name), std::move(pivoted), pixelsPerUnit, pivot);
}

std::shared_ptr<Sprite> Sprite::fromPivotedGenerator(std::string name, PivotedDraw draw, float pixelsPerUnit,
                                                     Vec2 pivot) {
    auto sprite = fromPixmap(std::move(name), nullptr, pixelsPerUnit, pivot);
    if (!draw) return sprite;  // nothing to draw: an empty picture
    sprite->m_pixels.reset();
    sprite->m_made = false;
    sprite->m_draw = std::move(draw);
    return sprite;
}

// Returns the held pixels, or makes them by reading the content cache or running the generator.
// The returned shared_ptr keeps the pixels alive for the caller even if another call drops the
// sprite's own reference.
std::shared_ptr<const Pixmap> Sprite::ensurePixels() const {
    {
        std::lock_guard lock(m_mutex);
        if (m_pixels) return m_pixels;
    }
    // One drawing at a time; the state lock is free meanwhile, so asking whether a picture is made (or its
    // size, once made) never waits for a worker drawing it.
    std::lock_guard drawing(m_drawMutex);
    Vec2 pivot;
    {
        std::lock_guard lock(m_mutex);
        if (m_pixels) return m_pixels;  // drawn while this thread waited
        pivot = m_pivot;
    }
    // m_draw is set whenever the pixels can be missing; the pivot it places is the same each run.
    FrameParts::Scope measured(FrameParts::Picture);
    auto made = std::make_shared<Pixmap>();
    // A cache hit fills both the picture and the pivot, so the generator need not run. Without a
    // key the cache is neither read nor written.
    if (m_keepKey.empty() || !ContentCache::loadPixmap(m_keepKey, *made, pivot)) {
        ++g_generatorRuns;
        *made = m_draw(pivot);
        if (!m_keepKey.empty()) ContentCache::savePixmap(m_keepKey, *made, pivot);
    }
    std::shared_ptr<const Pixmap> pixels = std::move(made);
    // Pixels, pivot, size and the made mark change under one lock, so a reader that sees m_made
    // also sees the matching size and pivot.
    std::lock_guard lock(m_mutex);
    m_pixels = pixels;
    m_pivot = pivot;
    m_width = m_pixels->width;
    m_height = m_pixels->height;
    m_made = true;
    return m_pixels;
}

void Sprite::prepare() const {
    {
        std::lock_guard lock(m_mutex);
        // Tests m_made, not m_pixels: a picture whose pixels were dropped after upload still
        // counts as made, and preparing it again would redraw it for nothing.
        if (m_made) return;
    }
    ensurePixels();
}

bool Sprite::dropUnshownPixels() const {
    if (!m_draw || m_texture) return false;
    // Only tries the lock: if a worker is drawing this picture, the call gives up at once instead
    // of waiting for the generator to finish.
    std::unique_lock drawing(m_drawMutex, std::try_to_lock);
    if (!drawing.owns_lock()) return false;
    std::lock_guard lock(m_mutex);
    if (!m_pixels) return false;
    m_pixels.reset();
    // Unlike the drop after an upload, this clears the made mark too, so a later prepare() draws
    // the picture again.
    m_made = false;
    return true;
}

bool Sprite::drawn() const {
    std::lock_guard lock(m_mutex);
    return m_made;
}

bool Sprite::holdsPixels() const {
    std::lock_guard lock(m_mutex);
    return m_pixels != nullptr;
}

int Sprite::width() const {
    {
        std::lock_guard lock(m_mutex);
        // The size outlives the pixels, so asking for it after an upload does not run the
        // generator again.
        if (m_made) return m_width;
    }
    return ensurePixels()->width;
}

int Sprite::height() const {
    {
        std::lock_guard lock(m_mutex);
        if (m_made) return m_height;
    }
    return ensurePixels()->height;
}

Vec2 Sprite::pivot() const {
    {
        std::lock_guard lock(m_mutex);
        // A generator may move the pivot, so until it has run m_pivot is only the default. The
        // lock is released before ensurePixels(), which takes the same non-recursive mutex.
        if (m_made || !m_draw) return m_pivot;
    }
    ensurePixels();
    std::lock_guard lock(m_mutex);
    return m_pivot;
}

long long Sprite::generatorRuns() { return g_generatorRuns.load(); }

void Sprite::dropUploadedPixels() const {
    // Pixels given through fromPixmap() have no generator to bring them back, so they stay.
    if (!m_draw) return;
    std::lock_guard lock(m_mutex);
    m_pixels.reset();
}

// Tries the shared sheet first, then the sprite's own live texture, and only then uploads the
// pixels. It keeps one texture for one renderer, so alternating between two renderers uploads anew
// each time.
SDL_Texture* Sprite::texture(SDL_Renderer* renderer, SDL_Rect* rect) const {
    // The size queries run the generator of a picture not yet made, so the first call can be slow.
    if (!renderer || width() <= 0 || height() <= 0) return nullptr;
    // When the sheet gives no texture, the sprite falls through to one of its own.
    if (m_sheet) {
        SDL_Rect at;
        if (SDL_Texture* shared = m_sheet->texture(renderer, *this, at)) {
            if (rect) *rect = at;
            return shared;
        }
    }
    if (rect) *rect = {0, 0, width(), height()};
    // The pointer alone is not enough, because a new renderer can get a dead one's address; the
    // generation number tells them apart.
    if (m_texture && m_texRenderer == renderer && SdlRenderContext::textureAlive(renderer, m_texGeneration))
        return m_texture;
    // Another renderer (or the old one is gone): drop the stale texture without touching a dead renderer.
    if (m_texture && SdlRenderContext::textureAlive(m_texRenderer, m_texGeneration))
        SDL_DestroyTexture(m_texture);
    // Cleared before the steps that can fail, so an early return leaves no stale pointer and the
    // next draw tries again.
    m_texture = nullptr;
    m_texRenderer = renderer;
    m_texGeneration = SdlRenderContext::textureGeneration(renderer);
    FrameParts::Scope measured(FrameParts::Texture);
    const std::shared_ptr<const Pixmap> pixels = ensurePixels();
    // SDL_UpdateTexture reads width * 4 bytes for each row, whatever the buffer holds. A 64 x 32
    // picture needs 8192 bytes; with fewer it would read past the end.
    if (pixels->rgba.size() < static_cast<size_t>(pixels->width) * pixels->height * 4) {
        debugLogOnce("sprite-size:" + m_name,
                     "sprite '" + m_name + "' has fewer pixels than its size; not drawn");
        return nullptr;
    }
    SDL_Texture* tex = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                         pixels->width, pixels->height);
    if (!tex) {
        debugLogOnce("sprite-texture:" + m_name,
                     "cannot make a texture for sprite '" + m_name + "': " + std::string(SDL_GetError()));
        return nullptr;
    }
    SDL_UpdateTexture(tex, nullptr, pixels->rgba.data(), pixels->width * 4);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    m_texture = tex;
    // The renderer has its copy; the generator (or the process-wide cache behind it) can make them again.
    dropUploadedPixels();
    return m_texture;
}

namespace {

// What SDL's software renderer draws for a whole picture copied at w x h: SDL_SoftStretchLinear into a
// surface of that size (then a plain blit with the texture's blending). Empty when SDL cannot scale it.
Pixmap scaledLikeTheSoftwareRenderer(const Pixmap& picture, int w, int h) {
    if (picture.empty() || w <= 0 || h <= 0) return {};
    Pixmap out(w, h);
    // Both surfaces only wrap the pixmaps' memory, so freeing them leaves the pixels alone and the
    // result lands directly in `out`. The const_cast is for SDL's signature; the source is only
    // read.
    SDL_Surface* from = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(picture.rgba.data()),
                                                           picture.width, picture.height, 32, picture.width * 4,
                                                           SDL_PIXELFORMAT_RGBA32);
    SDL_Surface* to = SDL_CreateRGBSurfaceWithFormatFrom(out.rgba.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
    const bool scaled = from && to && SDL_SoftStretchLinear(from, nullptr, to, nullptr) == 0;
    if (from) SDL_FreeSurface(from);
    if (to) SDL_FreeSurface(to);
    return scaled ? out : Pixmap();
}

}  // namespace

void Sprite::prepareAt(int w, int h) const {
    if (w <= 0 || h <= 0) return;
    // Held through the whole scaling, so a second worker asking for the same size waits and then
    // finds it made.
    std::lock_guard at(m_atMutex);
    if (m_atW == w && m_atH == h && (m_atPixels || m_atTexture)) return;
    // The size is part of the key, as in "name@640x360", so each size is kept beside the whole
    // picture and not over it.
    const std::string key = m_keepKey.empty() ? std::string()
                                              : m_keepKey + "@" + std::to_string(w) + "x" + std::to_string(h);
    auto made = std::make_shared<Pixmap>();
    Vec2 unused;
    // A cached picture of another size counts as a miss. On a hit the whole picture is not needed,
    // so its generator does not run.
    if (key.empty() || !ContentCache::loadPixmap(key, *made, unused) || made->width != w || made->height != h) {
        *made = scaledLikeTheSoftwareRenderer(*ensurePixels(), w, h);
        // The cache format wants a pivot, so the centre is stored and ignored on loading; the
        // sprite's own pivot still applies.
        if (!key.empty() && !made->empty()) ContentCache::savePixmap(key, *made, {0.5f, 0.5f});
    }
    m_atW = w;
    m_atH = h;
    m_atOpaque = !made->empty();
    // Alpha is the last of each pixel's four bytes, at 3, 7, 11 and so on. The first value other
    // than 255 ends the loop with false, which keeps blending on in copyAtSize().
    for (std::size_t i = 3; m_atOpaque && i < made->rgba.size(); i += 4) m_atOpaque = made->rgba[i] == 255;
    m_atPixels = made->empty() ? nullptr : std::move(made);
}

SDL_Texture* Sprite::textureAt(SDL_Renderer* renderer, int w, int h, bool* opaque) const {
    std::lock_guard at(m_atMutex);
    // Only an exact size match is answered; on null the caller falls back to texture() and scales
    // the whole picture.
    if (!renderer || m_atW != w || m_atH != h) return nullptr;
    if (opaque) *opaque = m_atOpaque;
    if (m_atTexture && m_atRenderer == renderer && SdlRenderContext::textureAlive(renderer, m_atGeneration))
        return m_atTexture;
    if (m_atTexture && SdlRenderContext::textureAlive(m_atRenderer, m_atGeneration)) SDL_DestroyTexture(m_atTexture);
    m_atTexture = nullptr;
    // When the texture died with its renderer and the pixels went at upload, nothing is left to
    // show. With both empty, the next prepareAt() for this size makes them again.
    if (!m_atPixels) return nullptr;
    SDL_Texture* tex = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
    // The pixels are still held here, so a later call can retry the upload.
    if (!tex) return nullptr;
    SDL_UpdateTexture(tex, nullptr, m_atPixels->rgba.data(), w * 4);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    m_atTexture = tex;
    m_atRenderer = renderer;
    m_atGeneration = SdlRenderContext::textureGeneration(renderer);
    m_atPixels.reset();
    // Drawn at this size, a generated picture needs its whole pixels no more (they can be made again).
    if (m_draw && !m_texture) {
        // m_made stays true, so size and pivot queries still answer without redrawing. When
        // m_texture exists, its upload has already dropped these pixels.
        std::lock_guard lock(m_mutex);
        m_pixels.reset();
    }
    return m_atTexture;
}

// SDL destroys a renderer's textures along with it, so only textures of a renderer still alive may
// be destroyed here.
Sprite::~Sprite() {
    if (m_texture && SdlRenderContext::textureAlive(m_texRenderer, m_texGeneration))
        SDL_DestroyTexture(m_texture);
    if (m_atTexture && SdlRenderContext::textureAlive(m_atRenderer, m_atGeneration))
        SDL_DestroyTexture(m_atTexture);
}

// --- Camera ---

Affine2 Camera::worldToScreenTransform(const Camera* camera, int width, int height) {
    float size = camera ? camera->orthographicSize : kDefaultOrthographicSize;
    // The negated test also replaces NaN, and a zero size would divide by zero below.
    if (!(size > 0.0f)) size = kDefaultOrthographicSize;
    const Vec2 centre = camera ? camera->gameObject().worldPosition().xy() : Vec2{};
    // Pixels per world unit: 720 pixels and size 5 give 72. At 1280 x 720 with the camera at (2,
    // 1) the offsets are 496 and 432, so world point (2, 1) lands on the centre, (640, 360).
    const float k = static_cast<float>(height) / (2.0f * size);
    // y up in the world, y down on the screen.
    return {k, 0.0f, 0.0f, -k, width * 0.5f - centre.x * k, height * 0.5f + centre.y * k};
}

Vec3 Camera::screenToWorldPoint(Vec3 screen) const {
    return screenToWorldPoint(screen, Screen::width(), Screen::height());
}

Vec3 Camera::screenToWorldPoint(Vec3 screen, int width, int height) const {
    const Affine2 toWorld = worldToScreenTransform(this, width, height).inverse();
    return Vec3(toWorld.apply(screen.xy()), gameObject().worldPosition().z);
}

Vec2 Camera::worldToScreenPoint(Vec3 world) const {
    return worldToScreenTransform(this, Screen::width(), Screen::height()).apply(world.xy());
}

float Camera::pixelsPerUnit() const {
    const float size = orthographicSize > 0.0f ? orthographicSize : kDefaultOrthographicSize;
    return static_cast<float>(Screen::height()) / (2.0f * size);
}

// Covers a camera destroyed without onDestroy(), which would otherwise leave a dangling pointer
// for main() to follow.
Camera::~Camera() { unregisterCamera(this); }

void Camera::awake() {
    // A second awake() neither lists the camera twice nor changes its place in the order.
    if (std::find(cameras().begin(), cameras().end(), this) == cameras().end()) cameras().push_back(this);
}

void Camera::onDestroy() { unregisterCamera(this); }

Camera* Camera::main() {
    for (Camera* camera : cameras()) {
        const GameObject& object = camera->gameObject();
        // Checked on every call, so disabling a camera or deactivating its object hands the view
        // to the next usable one at once.
        if (camera->enabled() && !object.ended() && !object.destroyPending() && object.activeInHierarchy())
            return camera;
    }
    return nullptr;
}

// --- SpriteRenderer ---

SpritePlace SpritePlace::of(const Sprite& sprite, const Affine2& worldTransform, int targetW, int targetH) {
    SpritePlace place;
    const float w = static_cast<float>(sprite.width());
    const float h = static_cast<float>(sprite.height());
    const float ppu = sprite.pixelsPerUnit();
    // Pixel (0, 0) must land up and left of the pivot: a 200 x 100 picture at 100 pixels per unit
    // with a centred pivot puts it at (-1, 0.5), and pixel (200, 100) at (1, -0.5).
    const Vec2 pivot = sprite.pivot();
    // Picture pixels (top left origin, y down) to the sprite's local units (pivot origin, y up).
    const Affine2 fromPixels{
        1.0f / ppu, 0.0f, 0.0f, -1.0f / ppu, -pivot.x * w / ppu, (1.0f - pivot.y) * h / ppu};
    // Applied right to left: picture pixels to sprite units, to world, to target pixels.
    const Affine2& m = place.toScreen =
        Camera::worldToScreenTransform(Camera::main(), targetW, targetH) * worldTransform * fromPixels;
    // The picture and the screen both have y down, so the two y flips cancel and a negative
    // determinant means the object's own transform mirrors.
    place.mirrored = m.determinant() < 0.0f;
    // Turning the x axis back separates the mirroring from the rotation, so a renderer can draw it
    // as a horizontal flip plus an angle.
    place.axisX = place.mirrored ? Vec2{-m.a, -m.b} : Vec2{m.a, m.b};
    place.axisY = {m.c, m.d};
    // An axis length is target pixels per picture pixel: 200 pixels at 0.72 are drawn 144 wide.
    place.width = w * place.axisX.length();
    place.height = h * place.axisY.length();
    return place;
}

void SpriteRenderer::collectContent(ContentList& out) const {
    if (sprite && Camera::main()) {
        const SpritePlace place = SpritePlace::of(*sprite, shownTransform(), Screen::width(), Screen::height());
        // Below one pixel the casts would give 0, a size prepareAt() refuses.
        if (place.upright() && place.width >= 1.0f && place.height >= 1.0f) {
            // Truncated just as copyAtSize() does it, 143.9 to 143, because textureAt() answers
            // only the exact size.
            out.addDrawnAt(sprite, static_cast<int>(place.width), static_cast<int>(place.height));
            return;
        }
    }
    out.add(sprite);
}

Affine2 SpriteRenderer::shownTransform() const {
    Affine2 transform = gameObject().worldTransform();
    // Multiplied on the right, the flip happens in the sprite's own space about its pivot, so the
    // object's position and rotation are kept.
    if (flipX) transform = transform * Affine2{-1, 0, 0, 1, 0, 0};
    return transform;
}

void SpriteRenderer::draw(RenderContext& ctx) {
    if (!sprite) return;
    ctx.drawSprite(*sprite, shownTransform(), color);
}

// --- Screen ---

int Screen::width() {
    if (const Engine* engine = Engine::current()) return engine->screenWidth();
    return g_screenWidth;
}

int Screen::height() {
    if (const Engine* engine = Engine::current()) return engine->screenHeight();
    return g_screenHeight;
}

void Screen::setSize(int width, int height) {
    // One bad dimension resets both: 800 x 0 gives 1280 x 720, never a mix of the two.
    const bool usable = width > 0 && height > 0;
    g_screenWidth = usable ? width : kDefaultWidth;
    g_screenHeight = usable ? height : kDefaultHeight;
}

namespace {
// Held without the quarter limit, which safeInsets() applies on each read, so it follows a screen
// resized later.
Screen::Insets g_safeInsets;
}  // namespace

Screen::Insets Screen::safeInsets() {
    // At most a quarter of the screen from each edge, however large the insets given.
    const float w = static_cast<float>(width()), h = static_cast<float>(height());
    // On a screen 1280 wide, a left inset of 500 reads as 320, while 40 stays 40.
    return {std::min(g_safeInsets.left, w * 0.25f), std::min(g_safeInsets.top, h * 0.25f),
            std::min(g_safeInsets.right, w * 0.25f), std::min(g_safeInsets.bottom, h * 0.25f)};
}

void Screen::setSafeInsets(Insets insets) {
    const auto usable = [](float v) { return std::isfinite(v) && v > 0.0f ? v : 0.0f; };
    g_safeInsets = {usable(insets.left), usable(insets.top), usable(insets.right), usable(insets.bottom)};
}

// --- the world pass ---

void renderWorld(World& world, RenderContext& ctx) {
    const Camera* camera = Camera::main();
    const Color bg = camera ? camera->background : Color{0, 0, 0, 255};
    // A context without a renderer skips the clearing, but its drawables are still collected and
    // drawn below.
    if (SDL_Renderer* renderer = ctx.sdl()) {
        SDL_SetRenderDrawColor(renderer, bg.r, bg.g, bg.b, bg.a);
        SDL_RenderClear(renderer);
    }

    struct Entry {
        int order;
        unsigned long long serial;
        size_t index;
        Drawable* drawable;
    };
    // The world's drawables outside every canvas, with their place on their object: kept while the tree
    // keeps its shape (which also decides what is under a canvas).
    struct Placed {
        Drawable* drawable;
        size_t index;
    };
    static std::vector<Placed> placed;
    static unsigned long long placedFor = 0;
    if (placedFor != world.treeVersion()) {
        placed.clear();
        for (Drawable* d : world.findAll<Drawable>()) {
            const GameObject& object = d->gameObject();
            // Anything on or under a canvas belongs to the UI and is left out of the world pass.
            if (object.getComponentInParent<Canvas>()) continue;
            const auto& components = object.components();
            // The place in the component list decides the order of two drawables on one object,
            // which share a serial.
            for (size_t i = 0; i < components.size(); ++i)
                if (components[i].get() == d) placed.push_back({d, i});
        }
        placedFor = world.treeVersion();
    }
    // The sort's key is unique per drawable, so the order collected in does not matter.
    std::vector<Entry> entries;
    for (const Placed& p : placed) {
        const GameObject& object = p.drawable->gameObject();
        // Enabled, active and sortingOrder are read afresh each frame, so changing them needs no
        // rebuild of the kept list.
        if (!p.drawable->enabled() || !object.activeInHierarchy()) continue;
        entries.push_back({p.drawable->sortingOrder, object.serial(), p.index, p.drawable});
    }
    // Later entries paint over earlier ones. Order 0 with serial 7 comes before order 1 with
    // serial 3; the serial counts only between equal orders.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.order != b.order) return a.order < b.order;
        if (a.serial != b.serial) return a.serial < b.serial;
        return a.index < b.index;
    });
    // Destruction waits for the end of the frame, so no drawable ends during this pass.
    for (const Entry& e : entries) e.drawable->draw(ctx);
}

}  // namespace engine
