/*
 * Lays out, draws and hit-tests a screen interface kept as a tree of game objects. layoutOf()
 * works out a rectangle from its ancestors up to a canvas, in units whose y grows upward, and
 * toScreen() turns the result into pixels with y growing downward. Drawing and pointer search walk
 * the same cached, flattened tree of each canvas, so what is drawn last is hit first. Pressed
 * pointers sit in a static map from press to release, and a Text keeps its picture as a texture
 * until its string or look changes. These statics have no lock, so calls must not overlap between
 * threads.
 */
#include "engine/UI.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <unordered_map>
#include <vector>

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include "engine/ContentList.h"
#include "engine/FrameParts.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/Log.h"
#include "engine/GlyphAtlas.h"
#include "engine/GlyphCache.h"
#include "engine/SdlRenderContext.h"
#include "engine/TextRaster.h"
#include "engine/Trace.h"
#include "engine/World.h"

namespace engine {

namespace {

// --- layout ---

/// A scale-and-offset map from a rectangle's frame to canvas units.
struct Frame {
    float sx = 1, sy = 1, tx = 0, ty = 0;
    Vec2 apply(Vec2 p) const { return {p.x * sx + tx, p.y * sy + ty}; }
};

/// An object's layout rectangle (in its parent's frame) and the map of that frame, its own scale included.
/// `full`: the rectangle reaches the screen's edges (the canvas, or an object stretched over a full one);
/// `safe` is the canvas's safe area, which a full rectangle's other children keep inside.
struct Layout {
    UIRect::Rect rect{0, 0, 0, 0};
    Frame frame;
    Vec2 pivotPoint{};
    bool full = false;
    UIRect::Rect safe{0, 0, 0, 0};
};

Vec2 canvasSizeOf(const Canvas* canvas) {
    if (canvas) return canvas->size();
    const float h = 1080.0f;
    const float scale = static_cast<float>(Screen::height()) / h;
    return {scale > 0 ? static_cast<float>(Screen::width()) / scale : 1920.0f, h};
}

Layout layoutOf(const GameObject& object);

float canvasScale(const Canvas* canvas);

// Canvas units start at the bottom left with y upward, which is why the safe rectangle's y comes
// from the bottom inset. Insets are in pixels: at a scale of 2, a left inset of 100 moves the safe
// area 50 units in. With no usable scale the safe area is the whole canvas.
Layout rootLayout(const Canvas* canvas) {
    const Vec2 size = canvasSizeOf(canvas);
    Layout l;
    l.rect = {0, 0, size.x, size.y};
    l.pivotPoint = {size.x * 0.5f, size.y * 0.5f};
    l.full = true;
    const float scale = canvasScale(canvas);
    const Screen::Insets in = Screen::safeInsets();
    if (scale > 0)
        l.safe = {in.left / scale, in.bottom / scale, size.x - (in.left + in.right) / scale,
                  size.y - (in.top + in.bottom) / scale};
    else
        l.safe = l.rect;
    return l;
}

// Only the anchors are compared, and exactly: size and anchoredPosition may still pull the
// rectangle in from its parent's edges, and it counts as stretched all the same.
bool stretchesOverParent(const UIRect& rt) {
    return rt.anchorMin.x == 0.0f && rt.anchorMin.y == 0.0f && rt.anchorMax.x == 1.0f &&
           rt.anchorMax.y == 1.0f;
}

UIRect::Rect intersection(const UIRect::Rect& a, const UIRect::Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Finds the nearest ancestor that takes part in layout. Objects between with neither a Canvas nor
// a UIRect are passed over, so their own scale has no effect on what is beneath them.
Layout parentLayout(const GameObject& object) {
    for (const GameObject* p = object.parent(); p; p = p->parent())
        if (p->getComponent<Canvas>() || p->getComponent<UIRect>()) return layoutOf(*p);
    return rootLayout(nullptr);
}

Layout layoutOf(const GameObject& object) {
    // A canvas ends the recursion and ignores its ancestors, so a nested canvas is laid out
    // against the screen too.
    if (const Canvas* canvas = object.getComponent<Canvas>()) return rootLayout(canvas);
    const UIRect* rt = object.getComponent<UIRect>();
    if (!rt) return parentLayout(object);
    const Layout parent = parentLayout(object);
    // Backgrounds and veils (stretched over the whole screen) reach its edges; everything else on them
    // keeps inside the safe area. The frame is the canvas's own there unless a full object is scaled.
    const bool full = parent.full && stretchesOverParent(*rt);
    // The safe area is in canvas units, so it can be intersected with the parent's rectangle only
    // while the parent's frame is the identity.
    const bool canvasFrame = parent.frame.sx == 1.0f && parent.frame.sy == 1.0f && parent.frame.tx == 0.0f &&
                             parent.frame.ty == 0.0f;
    const bool confined = parent.full && !full && !rt->ignoresSafeArea && canvasFrame;
    const UIRect::Rect pr = confined ? intersection(parent.rect, parent.safe) : parent.rect;
    Layout l;
    l.full = full;
    l.safe = parent.safe;
    // Along x, with a parent 1920 wide, both anchors at 0.5, size 200, pivot 0.5 and no offset:
    // ax0 = ax1 = 960, w = 200, px = 960, and the rectangle starts at 860. When the anchors are
    // apart, size is added to the distance between them, so -20 leaves a stretched rectangle 20
    // units narrower than its parent.
    const float ax0 = pr.x + rt->anchorMin.x * pr.w, ax1 = pr.x + rt->anchorMax.x * pr.w;
    const float ay0 = pr.y + rt->anchorMin.y * pr.h, ay1 = pr.y + rt->anchorMax.y * pr.h;
    const float w = (ax1 - ax0) + rt->size.x;
    const float h = (ay1 - ay0) + rt->size.y;
    const float px = ax0 + (ax1 - ax0) * rt->pivot.x + rt->anchoredPosition.x;
    const float py = ay0 + (ay1 - ay0) * rt->pivot.y + rt->anchoredPosition.y;
    l.rect = {px - rt->pivot.x * w, py - rt->pivot.y * h, w, h};
    l.pivotPoint = {px, py};
    // Own scale about the pivot, then the parent's frame.
    const Vec3 s = object.localScale();
    // The offset keeps the pivot still. With the pivot at 960 and a scale of 0.5, tx is 480, so
    // the edges 860 and 1060 map to 910 and 1010. Children are laid out in this object's unscaled
    // rectangle and take the scale from l.frame.
    const Frame own{s.x, s.y, px * (1.0f - s.x), py * (1.0f - s.y)};
    l.frame = {parent.frame.sx * own.sx, parent.frame.sy * own.sy, own.tx * parent.frame.sx + parent.frame.tx,
               own.ty * parent.frame.sy + parent.frame.ty};
    return l;
}

UIRect::Rect shownRect(const Layout& l) {
    const Vec2 a = l.frame.apply({l.rect.x, l.rect.y});
    const Vec2 b = l.frame.apply({l.rect.x + l.rect.w, l.rect.y + l.rect.h});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

float canvasScale(const Canvas* canvas) {
    if (canvas) return canvas->scaleFactor();
    return static_cast<float>(Screen::height()) / 1080.0f;
}

// Flips y: with a screen 1080 high and a scale of 1, a rectangle at y = 100 with height 50 has its
// top edge at 1080 - 150 = 930.
UIRect::Rect toScreen(const UIRect::Rect& r, float scale) {
    const float screenH = static_cast<float>(Screen::height());
    return {r.x * scale, screenH - (r.y + r.h) * scale, r.w * scale, r.h * scale};
}

Color scaled(Color c, float rgb, float alpha) {
    auto ch = [](float v) { return static_cast<unsigned char>(std::clamp(v, 0.0f, 255.0f)); };
    return {ch(c.r * rgb), ch(c.g * rgb), ch(c.b * rgb), ch(c.a * alpha)};
}

// --- pointers ---

struct Held {
    Handle target;
};

std::map<int, Held>& heldPointers() {
    static std::map<int, Held> held;
    return held;
}

std::vector<Canvas*> canvasesInOrder(World& world) {
    std::vector<Canvas*> canvases;
    for (Canvas* c : world.findAll<Canvas>())
        if (c->enabled() && c->gameObject().activeInHierarchy()) canvases.push_back(c);
    std::stable_sort(canvases.begin(), canvases.end(), [](const Canvas* a, const Canvas* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->gameObject().serial() < b->gameObject().serial();
    });
    return canvases;
}

/// A canvas tree depth first in draw order without its nested canvases (those draw as their own roots):
/// each object with its drawables and where its subtree ends. Kept while the world's tree keeps its shape.
struct CanvasTree {
    struct Node {
        GameObject* object;
        size_t end;
        std::vector<Drawable*> drawables;
    };
    std::vector<Node> nodes;
};

void flatten(GameObject& object, bool root, std::vector<CanvasTree::Node>& nodes) {
    if (!root && object.getComponent<Canvas>()) return;
    // Nodes are reached by index, as the recursive calls push into the same vector and may move
    // its storage. A node's end is known only after its children are in: an object at index 4 with
    // two childless children gets end 7.
    const size_t at = nodes.size();
    nodes.push_back({&object, 0, {}});
    for (const auto& c : object.components())
        if (auto* d = dynamic_cast<Drawable*>(c.get())) nodes[at].drawables.push_back(d);
    for (const auto& child : object.children()) flatten(*child, false, nodes);
    nodes[at].end = nodes.size();
}

// Any change of treeVersion() throws away the cached trees, since they hold raw pointers to
// objects and components. The returned reference lasts until the next such clearing; adding
// another canvas's tree does not move it. Inactive objects and disabled drawables are kept in, and
// the callers test for them on each walk.
const CanvasTree& canvasTree(const World& world, GameObject& root) {
    static std::unordered_map<const GameObject*, CanvasTree> trees;
    static unsigned long long builtFor = 0;
    if (builtFor != world.treeVersion()) {
        trees.clear();
        builtFor = world.treeVersion();
    }
    auto [it, added] = trees.try_emplace(&root);
    if (added) flatten(root, true, it->second.nodes);
    return it->second;
}

/// Visits a canvas tree depth first in draw order, skipping inactive subtrees and nested canvases. The
/// visit must not change the tree.
template <class Visit>
void walkTree(const World& world, GameObject& root, Visit& visit) {
    const std::vector<CanvasTree::Node>& nodes = canvasTree(world, root).nodes;
    for (size_t i = 0; i < nodes.size();) {
        // Only the object's own flag is tested, as an inactive ancestor within the canvas has
        // already skipped this far; canvasesInOrder() has checked the ancestors above the root.
        if (!nodes[i].object->activeSelf()) {
            i = nodes[i].end;
            continue;
        }
        visit(nodes[i]);
        ++i;
    }
}

bool isRaycastTarget(const GameObject& object) {
    if (!object.getComponent<UIRect>()) return false;
    for (const auto& c : object.components()) {
        if (!c->enabled()) continue;
        if (const auto* image = dynamic_cast<const Image*>(c.get()); image && image->raycastTarget)
            return true;
        if (dynamic_cast<const PointerHandler*>(c.get())) return true;
    }
    return false;
}

bool hasHandler(const GameObject& object) {
    for (const auto& c : object.components())
        if (c->enabled() && dynamic_cast<const PointerHandler*>(c.get())) return true;
    return false;
}

/// The hit object itself or its nearest ancestor with an enabled PointerHandler, or null.
GameObject* handlerFor(GameObject* hit) {
    for (GameObject* o = hit; o; o = o->parent()) {
        if (hasHandler(*o)) return o;
        if (o->getComponent<Canvas>()) break;
    }
    return nullptr;
}

/// Calls `call` on each PointerHandler of the object (enabled ones only unless `all`), stopping if it ends.
template <class Call>
void eachHandler(GameObject& object, bool all, Call call) {
    // The list is gathered first, since a handler may add or remove components while it runs. The
    // Handle tells when a handler has ended the object, after which the remaining pointers must
    // not be used.
    Handle self(object);
    std::vector<PointerHandler*> handlers;
    for (const auto& c : object.components())
        if (auto* h = dynamic_cast<PointerHandler*>(c.get()); h && (all || c->enabled()))
            handlers.push_back(h);
    for (PointerHandler* h : handlers) {
        if (!self) return;
        call(*h);
    }
}

void traceInput(const char* kind, const GameObject& target, int pointer) {
    Trace::event("input", {{"kind", kind}, {"target", target.name()}, {"pointer", pointer}});
}

}  // namespace

// --- Canvas ---

float Canvas::scaleFactor() const {
    const float refH = referenceResolution.y > 0 ? referenceResolution.y : 1080.0f;
    return static_cast<float>(Screen::height()) / refH;
}

Vec2 Canvas::size() const {
    const float refH = referenceResolution.y > 0 ? referenceResolution.y : 1080.0f;
    const float scale = scaleFactor();
    return {scale > 0 ? static_cast<float>(Screen::width()) / scale : referenceResolution.x, refH};
}

Vec2 Canvas::safeOrigin() const {
    const Layout l = rootLayout(this);
    return {l.safe.x, l.safe.y};
}

Vec2 Canvas::safeSize() const {
    const Layout l = rootLayout(this);
    return {l.safe.w, l.safe.h};
}

// --- UIRect ---

UIRect::Rect UIRect::canvasRect() const { return shownRect(layoutOf(gameObject())); }

UIRect::Rect UIRect::screenRect() const { return toScreen(canvasRect(), canvasScale(canvas())); }

Vec2 UIRect::rectSize() const {
    const Layout l = layoutOf(gameObject());
    return {l.rect.w, l.rect.h};
}

// Runs the layout backwards: pixels to canvas units with y flipped, out of the object's frame,
// then relative to the pivot. `local` is written only on success. A zero scale has no inverse, and
// writing the test as !(scale > 0) turns away NaN too.
bool UIRect::screenToLocal(Vec2 screen, Vec2& local) const {
    const Canvas* c = canvas();
    if (!c) return false;
    const float scale = c->scaleFactor();
    const Layout l = layoutOf(gameObject());
    if (!(scale > 0) || l.frame.sx == 0 || l.frame.sy == 0) return false;
    const Vec2 onCanvas{screen.x / scale, (static_cast<float>(Screen::height()) - screen.y) / scale};
    const Vec2 inFrame{(onCanvas.x - l.frame.tx) / l.frame.sx, (onCanvas.y - l.frame.ty) / l.frame.sy};
    local = inFrame - l.pivotPoint;
    return true;
}

// Gives the point as an offset from the pivot in half sizes: 50 units right of the pivot in a
// rectangle 200 wide is 2 * 50 / 200 = 0.5. A replayed event supplies this value ready made, and
// its position is not read. screenPointAt() is the inverse.
bool UIRect::eventPoint(const PointerEvent& e, Vec2& halfSizes) const {
    if (e.replayed) {
        halfSizes = e.rectPoint;
        return true;
    }
    Vec2 p;
    if (!screenToLocal(e.position, p)) return false;
    const Vec2 size = rectSize();
    if (size.x == 0.0f || size.y == 0.0f) return false;
    halfSizes = {2.0f * (p.x / size.x), 2.0f * (p.y / size.y)};
    return true;
}

Vec2 UIRect::screenPointAt(Vec2 halfSizes) const {
    const Canvas* c = canvas();
    const float scale = c ? c->scaleFactor() : 1.0f;
    const Layout l = layoutOf(gameObject());
    const Vec2 size = rectSize();
    const Vec2 inFrame = l.pivotPoint + Vec2{halfSizes.x * size.x * 0.5f, halfSizes.y * size.y * 0.5f};
    const Vec2 onCanvas{inFrame.x * l.frame.sx + l.frame.tx, inFrame.y * l.frame.sy + l.frame.ty};
    return {onCanvas.x * scale, static_cast<float>(Screen::height()) - onCanvas.y * scale};
}

bool UIRect::containsScreenPoint(Vec2 screen) const {
    const Rect r = screenRect();
    return screen.x >= r.x && screen.x <= r.x + r.w && screen.y >= r.y && screen.y <= r.y + r.h;
}

Canvas* UIRect::canvas() const { return gameObject().getComponentInParent<Canvas>(); }

// --- Image ---

void Image::collectContent(ContentList& out) const {
    // A whole picture drawn upright: its size on the screen (as draw() places it at rest) goes with it, so
    // a load can make it at that size instead of the renderer scaling it every frame.
    const UIRect* rt = gameObject().getComponent<UIRect>();
    if (sprite && rt && fillMethod == FillMethod::None && !preserveAspect) {
        const Layout layout = layoutOf(gameObject());
        const UIRect::Rect r = toScreen(shownRect(layout), canvasScale(rt->canvas()));
        if (layout.frame.sx > 0 && layout.frame.sy > 0 && r.w >= 1.0f && r.h >= 1.0f) {
            out.addDrawnAt(sprite, static_cast<int>(r.w), static_cast<int>(r.h));
            return;
        }
    }
    out.add(sprite);
}

void Image::draw(RenderContext& ctx) {
    const GameObject& object = gameObject();
    const UIRect* rt = object.getComponent<UIRect>();
    if (!rt) {
        debugLogOnce("image-rect:" + object.name(),
                     "image on '" + object.name() + "' has no UIRect; not drawn");
        return;
    }
    const Layout layout = layoutOf(object);
    UIRect::Rect r = toScreen(shownRect(layout), canvasScale(rt->canvas()));
    bool flipX = layout.frame.sx < 0;
    const bool flipY = layout.frame.sy < 0;

    Color tint = color;
    if (const Button* button = object.getComponent<Button>()) {
        tint = button->lookTint(color);
        const float s = button->lookScale();
        // Shrinks about the rectangle's centre, not its pivot: at 0.94 a width of 200 becomes 188
        // and x moves in by 6. Hit testing uses screenRect(), so the area that takes the press
        // stays the same size.
        r = {r.x + r.w * (1 - s) * 0.5f, r.y + r.h * (1 - s) * 0.5f, r.w * s, r.h * s};
    }
    if (tint.a == 0 || m_fill <= 0.0f) return;

    if (sprite && preserveAspect && sprite->width() > 0 && sprite->height() > 0 && r.w > 0 && r.h > 0) {
        // A 100 x 50 sprite has aspect 2; in a 300 x 100 rectangle (ratio 3) the height rules,
        // giving a width of 200 with 50 free on each side.
        const float aspect = static_cast<float>(sprite->width()) / static_cast<float>(sprite->height());
        if (r.w / r.h > aspect) {
            const float w = r.h * aspect;
            r = {r.x + (r.w - w) * 0.5f, r.y, w, r.h};
        } else {
            const float h = r.w / aspect;
            r = {r.x, r.y + (r.h - h) * 0.5f, r.w, h};
        }
    }

    if (fillMethod == FillMethod::Radial && m_fill < 1.0f) {
        SDL_Renderer* renderer = ctx.sdl();
        if (!renderer) return;
        SDL_Rect at{0, 0, 1, 1};
        SDL_Texture* tex = sprite ? sprite->texture(renderer, &at) : nullptr;
        if (sprite && !tex) return;
        // Where the picture is in its texture (a sheet's part, or all of it).
        int texW = 1, texH = 1;
        if (tex) SDL_QueryTexture(tex, nullptr, nullptr, &texW, &texH);
        // These carry 0..1 over the picture to its place in the texture: a part at x = 64, 32
        // wide, in a texture 256 wide runs from 0.25 to 0.375.
        const float uAt = static_cast<float>(at.x) / texW, uSpan = static_cast<float>(at.w) / texW;
        const float vAt = static_cast<float>(at.y) / texH, vSpan = static_cast<float>(at.h) / texH;
        // A fan from the centre, from 12 o'clock; corners are added so the edge stays straight.
        const float cx = r.x + r.w * 0.5f, cy = r.y + r.h * 0.5f, hw = r.w * 0.5f, hh = r.h * 0.5f;
        const float dir = fillFromEnd ? -1.0f : 1.0f;
        // Follows a ray from the centre to the first edge it meets, the nearer of the vertical and
        // horizontal crossings. The 1e30 stands for no crossing when the ray runs parallel to an
        // edge and the division would blow up. The minus on cos makes turn 0 point up, as screen y
        // grows downward.
        auto boundary = [&](float turn) {
            const float a = turn * 2.0f * kPi;
            const float dx = std::sin(a) * dir, dy = -std::cos(a);
            const float t = std::min(std::fabs(dx) > 1e-6f ? hw / std::fabs(dx) : 1e30f,
                                     std::fabs(dy) > 1e-6f ? hh / std::fabs(dy) : 1e30f);
            return Vec2{cx + dx * t, cy + dy * t};
        };
        std::vector<float> turns{0.0f};
        // For a square, cornerTurn is 0.125, so the corners lie at 0.125, 0.375, 0.625 and 0.875.
        // With a fill of 0.5 the turns are 0, 0.125, 0.375 and 0.5; with the centre that makes
        // five vertices and three triangles. The corners must be in rising order for the fan to go
        // round once.
        const float cornerTurn = std::atan2(hw, hh) / (2.0f * kPi);
        for (float c : {cornerTurn, 0.5f - cornerTurn, 0.5f + cornerTurn, 1.0f - cornerTurn})
            if (c < m_fill) turns.push_back(c);
        turns.push_back(m_fill);
        const SDL_Color vc{tint.r, tint.g, tint.b, tint.a};
        auto vertex = [&](Vec2 p) {
            float u = r.w > 0 ? (p.x - r.x) / r.w : 0, v = r.h > 0 ? (p.y - r.y) / r.h : 0;
            if (flipX) u = 1 - u;
            if (flipY) v = 1 - v;
            // SDL refuses the whole fan for a coordinate a rounding step outside 0..1.
            return SDL_Vertex{{p.x, p.y}, vc,
                              {tex ? uAt + std::clamp(u, 0.0f, 1.0f) * uSpan : std::clamp(u, 0.0f, 1.0f),
                               tex ? vAt + std::clamp(v, 0.0f, 1.0f) * vSpan : std::clamp(v, 0.0f, 1.0f)}};
        };
        std::vector<SDL_Vertex> vertices{vertex({cx, cy})};
        for (float t : turns) vertices.push_back(vertex(boundary(t)));
        std::vector<int> indices;
        for (int i = 1; i + 1 < static_cast<int>(vertices.size()); ++i)
            indices.insert(indices.end(), {0, i, i + 1});
        if (tex) {
            SDL_SetTextureColorMod(tex, 255, 255, 255);
            SDL_SetTextureAlphaMod(tex, 255);
        }
        SDL_RenderGeometry(renderer, tex, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                           static_cast<int>(indices.size()));
        return;
    }

    // The shown part, in the picture's own orientation (0..1 across the rectangle, v from the top).
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    if (fillMethod == FillMethod::Horizontal) {
        if (fillFromEnd)
            u0 = 1 - m_fill;
        else
            u1 = m_fill;
    } else if (fillMethod == FillMethod::Vertical) {
        if (fillFromEnd)
            v1 = m_fill;  // from the top
        else
            v0 = 1 - m_fill;  // from the bottom
    }
    // Where that part lands on the screen: mirrored rectangles take it from the other side.
    const float du0 = flipX ? 1 - u1 : u0, du1 = flipX ? 1 - u0 : u1;
    const float dv0 = flipY ? 1 - v1 : v0, dv1 = flipY ? 1 - v0 : v1;
    const float x = r.x + r.w * du0, y = r.y + r.h * dv0, w = r.w * (du1 - du0), h = r.h * (dv1 - dv0);
    if (!sprite) {
        ctx.fillRectScreen(x, y, w, h, tint);
        return;
    }
    // A vertical mirror is a half turn of a horizontal one.
    float angle = 0;
    if (flipY) {
        angle = 180;
        flipX = !flipX;
    }
    ctx.drawSpriteScreen(*sprite, x, y, w, h, tint, u0, v0, u1, v1, angle, flipX);
}

// --- Text ---

namespace {

// Counts calls of rebuild(), including those that end without a texture; prepareQueued() compares
// it before and after an entry to see whether any work was done.
long long g_picturesMade = 0;
// A string that changed this many times, each within kLiveGap draws of the last change, is a live one.
constexpr int kLiveChanges = 3;
constexpr long long kLiveGap = 30;

}  // namespace

long long Text::picturesMade() { return g_picturesMade; }

int Text::outlinePixels(int px, float pxPerUnit) const {
    if (outline.a == 0) return 0;
    // Without a set width the outline is 6% of the glyph size: 40 px gives 2.4, rounded to 2. A
    // visible outline has at least one pixel, however small the text.
    const float widthPx = outlineWidth > 0 ? outlineWidth * pxPerUnit : px * 0.06f;
    return std::clamp(static_cast<int>(std::lround(widthPx)), 1, 64);
}

// Runs once for each draw that gets as far as placing the text, so the gap is counted in draws and
// not in time. After a quiet spell, changes at draws 100, 125 and 150 count 1, 2, 3 and make the
// string live; a gap over 30 starts again at 1. With liveCharacters set, the first change after
// the first drawn string is enough. Nothing here turns m_live off again.
void Text::noteString() {
    ++m_draws;
    if (text == m_lastDrawn) return;
    if (!liveCharacters.empty() && !m_lastDrawn.empty()) m_live = true;
    m_changes = m_draws - m_lastChange <= kLiveGap ? m_changes + 1 : 1;
    m_lastChange = m_draws;
    m_lastDrawn = text;
    if (m_changes >= kLiveChanges) m_live = true;
}

namespace {

/// The first and one past the last column where two pictures of the same size differ ({0, 0}: none).
std::pair<int, int> changedColumns(const SDL_Surface* a, const SDL_Surface* b) {
    // lo starts past the last column and hi at 0, so equal pictures leave lo >= hi. Each row
    // searches only outside the range found so far; differences in columns 3 and 7 give {3, 8}.
    int lo = a->w, hi = 0;
    for (int y = 0; y < a->h; ++y) {
        const auto* ra = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(a->pixels) + y * a->pitch);
        const auto* rb = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(b->pixels) + y * b->pitch);
        for (int x = 0; x < lo; ++x)
            if (ra[x] != rb[x]) {
                lo = x;
                break;
            }
        for (int x = a->w - 1; x >= hi; --x)
            if (ra[x] != rb[x]) {
                hi = x + 1;
                break;
            }
    }
    return lo < hi ? std::make_pair(lo, hi) : std::make_pair(0, 0);
}

bool sameSize(const SDL_Surface* a, const SDL_Surface* b) {
    return (!a && !b) || (a && b && a->w == b->w && a->h == b->h);
}

}  // namespace

void Text::dropLive() {
    for (SDL_Surface* s : {m_liveLine.fill, m_liveLine.edge, m_liveCanvas})
        if (s) SDL_FreeSurface(s);
    m_liveLine = {};
    m_liveCanvas = nullptr;
}

// Updates the live picture as cheaply as it can: first from the first changed character on, then
// by comparing whole layers, and last by making a new texture. False means that no picture was
// made this way, and draw() falls back to makePicture().
bool Text::drawLive(SDL_Renderer* renderer, int px, float pxPerUnit, int fitWidth) {
    if (text.find('\n') != std::string::npos) return false;
    FrameParts::Scope measured(FrameParts::Text);
    // The look's alpha is fixed at 255; draw() applies the colour's alpha when copying, so fading
    // needs no new picture.
    const TextLook look{display, px, outlinePixels(px, pxPerUnit), {color.r, color.g, color.b, 255}, outline};
    GlyphCache& cache = GlyphCache::of(look);
    // Laid out as the last picture: only the columns from the first character that changed on are put
    // together and sent again (a clock's last digits).
    if (m_liveCanvas && m_texture && m_renderer == renderer && SdlRenderContext::textureAlive(renderer, m_texGeneration) &&
        m_liveLook == look && !(fitWidth > 0 && m_texW > fitWidth)) {
        int fillColumn = 0, edgeColumn = 0;
        if (cache.relayer(m_cachedText, text, m_liveLine, fillColumn, edgeColumn)) {
            // The fill layer sits outlinePx further right in the canvas than the edge layer, so
            // its column is shifted before the two are compared.
            const int x0 = std::min(fillColumn + look.outlinePx, edgeColumn);
            if (x0 < m_texW) {
                TextRaster::composeColumns(look, m_liveLine, m_liveCanvas, x0, m_texW);
                const SDL_Rect area{x0, 0, m_texW - x0, m_texH};
                SDL_UpdateTexture(m_texture, &area, static_cast<Uint8*>(m_liveCanvas->pixels) + x0 * 4,
                                  m_liveCanvas->pitch);
            }
            rememberLook(px);
            m_cachedFitWidth = fitWidth;
            return true;
        }
    }
    TextRaster::Line line;
    // From here this method owns the surfaces in `line`: each way out either frees them or hands
    // them to m_liveLine.
    if (!cache.layers(text, line)) return false;
    const int w = line.fill->w + 2 * look.outlinePx, h = cache.skip() + 2 * look.outlinePx;
    // Only the columns whose pictures changed are put together and sent again.
    const bool kept = m_liveCanvas && m_texture && m_renderer == renderer &&
                      SdlRenderContext::textureAlive(renderer, m_texGeneration) && m_liveLook == look &&
                      m_texW == w && m_texH == h && sameSize(line.fill, m_liveLine.fill) &&
                      sameSize(line.edge, m_liveLine.edge);
    if (fitWidth > 0 && w > fitWidth) {
        for (SDL_Surface* s : {line.fill, line.edge})
            if (s) SDL_FreeSurface(s);
        return false;
    }
    if (kept) {
        const auto [f0, f1] = changedColumns(line.fill, m_liveLine.fill);
        // {w, 0} is an empty range, so the minimum and maximum below take the edge layer's columns
        // alone, and x1 > x0 stays false when neither layer changed.
        auto [x0, x1] = f1 > f0 ? std::make_pair(f0 + look.outlinePx, f1 + look.outlinePx) : std::make_pair(w, 0);
        if (line.edge) {
            const auto [e0, e1] = changedColumns(line.edge, m_liveLine.edge);
            if (e1 > e0) {
                x0 = std::min(x0, e0);
                x1 = std::max(x1, e1);
            }
        }
        for (SDL_Surface* s : {m_liveLine.fill, m_liveLine.edge})
            if (s) SDL_FreeSurface(s);
        m_liveLine = line;
        if (x1 > x0) {
            TextRaster::composeColumns(look, line, m_liveCanvas, x0, x1);
            const SDL_Rect area{x0, 0, x1 - x0, h};
            SDL_UpdateTexture(m_texture, &area, static_cast<Uint8*>(m_liveCanvas->pixels) + x0 * 4,
                              m_liveCanvas->pitch);
        }
    } else {
        // Has to come before the new line is stored, as it frees m_liveLine and m_liveCanvas along
        // with the old texture.
        dropTexture();
        m_liveCanvas = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        m_liveLine = line;
        m_liveLook = look;
        if (!m_liveCanvas) {
            dropLive();
            return false;
        }
        TextRaster::composeColumns(look, line, m_liveCanvas, 0, w);
        m_renderer = renderer;
        m_texGeneration = SdlRenderContext::textureGeneration(renderer);
        m_texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
        if (!m_texture) {
            dropLive();
            return false;
        }
        SDL_SetTextureBlendMode(m_texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(m_texture, SDL_ScaleModeLinear);
        SDL_UpdateTexture(m_texture, nullptr, m_liveCanvas->pixels, m_liveCanvas->pitch);
        m_texW = w;
        m_texH = h;
    }
    rememberLook(px);
    m_cachedFitWidth = fitWidth;
    return true;
}

// Draws a live string from an atlas of glyphs, with no picture made for the string itself. Line
// breaks, software scaling and a line wider than the fit width return false, and draw() then goes
// on to the texture.
bool Text::drawBatched(SDL_Renderer* renderer, const Placed& placed) {
    if (text.find('\n') != std::string::npos || SdlRenderContext::scalesInSoftware(renderer)) return false;
    FrameParts::Scope measured(FrameParts::Text);
    const TextLook look{display, placed.px, outlinePixels(placed.px, placed.pxPerUnit),
                        {color.r, color.g, color.b, 255}, outline};
    GlyphCache& cache = GlyphCache::of(look);
    if (!m_atlas) m_atlas = std::make_unique<GlyphAtlas>();
    if (!m_atlas->lay(cache, text) || (placed.fitWidth > 0 && m_atlas->width() > placed.fitWidth)) return false;
    const UIRect::Rect& r = placed.rect;
    const float w = static_cast<float>(m_atlas->width()), h = static_cast<float>(m_atlas->height());
    const float x = align == TextAlign::Left    ? r.x
                    : align == TextAlign::Right ? r.x + r.w - w
                                                : r.x + (r.w - w) * 0.5f;
    if (!m_atlas->draw(renderer, cache, liveCharacters, x, r.y + (r.h - h) * 0.5f)) return false;
    // The picture it was drawn from before is not shown again as it is.
    if (m_texture || m_liveCanvas) dropTexture();
    return true;
}

void Text::prepareLive(const TextLook& look) {
    if (liveCharacters.empty() || look == m_preparedLook) return;
    m_preparedLook = look;
    GlyphCache::of(look).prepare(liveCharacters);
}

void Text::rememberLook(int px) {
    m_cachedText = text;
    m_cachedPx = px;
    m_cachedDisplay = display;
    m_cachedAlign = align;
    m_cachedColor = color;
    m_cachedOutline = outline;
    m_cachedOutlineWidth = outlineWidth;
}

Text::Text() = default;
Text::~Text() { dropTexture(); }

void Text::releaseFonts() {
    GlyphCache::releaseAll();
    TextRaster::releaseFonts();
}

void Text::dropTexture() {
    dropLive();
    // A texture is destroyed only while its generation is still alive; SDL frees a renderer's
    // textures together with the renderer, so destroying one after that would be a second free.
    if (m_texture && SdlRenderContext::textureAlive(m_renderer, m_texGeneration))
        SDL_DestroyTexture(m_texture);
    m_texture = nullptr;
    m_renderer = nullptr;
    m_texGeneration = 0;
    m_texW = m_texH = 0;
}

// Alpha is left out, as it is applied when the picture is copied, and so are the size and fit
// width, so that draw() can show a picture made at another scale.
bool Text::lookMatches(SDL_Renderer* renderer) const {
    return m_renderer == renderer && SdlRenderContext::textureAlive(renderer, m_texGeneration) &&
           m_cachedText == text && m_cachedDisplay == display && m_cachedAlign == align &&
           m_cachedColor.r == color.r && m_cachedColor.g == color.g && m_cachedColor.b == color.b &&
           m_cachedOutline == outline && m_cachedOutlineWidth == outlineWidth;
}

bool Text::cacheMatches(SDL_Renderer* renderer, int px, int fitWidth) const {
    // A build that produced no texture (no font, too large) is cached as well, so it is not retried each
    // frame.
    return lookMatches(renderer) && m_cachedPx == px && m_cachedFitWidth == fitWidth;
}

void Text::rebuild(SDL_Renderer* renderer, int px, float pxPerUnit) {
    FrameParts::Scope measured(FrameParts::Text);
    dropTexture();
    m_renderer = renderer;
    m_texGeneration = SdlRenderContext::textureGeneration(renderer);
    rememberLook(px);
    ++g_picturesMade;
    const TextLook look{display, px, outlinePixels(px, pxPerUnit), {color.r, color.g, color.b, 255}, outline};
    SDL_Surface* canvas = TextRaster::draw(look, text, align);
    if (canvas) {
        const int width = canvas->w, height = canvas->h;
        m_texture = SDL_CreateTextureFromSurface(renderer, canvas);
        if (m_texture) {
            SDL_SetTextureBlendMode(m_texture, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(m_texture, SDL_ScaleModeLinear);
            m_texW = width;
            m_texH = height;
        } else {
            debugLogOnce("text-texture:" + gameObject().name(),
                         "cannot make the text texture of '" + gameObject().name() + "': " + SDL_GetError());
        }
        SDL_FreeSurface(canvas);
    }
}

// Works out where and how large the text goes without touching its picture. A font size of 24 on a
// canvas scaled by 2, in a frame scaled by 0.5, gives 24 px. Sizes under one pixel, and NaN, are
// refused, and px is capped at 1024. A fitWidth of 0 means no limit.
bool Text::place(Placed& placed) const {
    const GameObject& object = gameObject();
    const UIRect* rt = object.getComponent<UIRect>();
    if (!rt) return false;
    const Layout layout = layoutOf(object);
    placed.rect = toScreen(shownRect(layout), canvasScale(rt->canvas()));
    placed.scale = std::fabs(layout.frame.sy);
    placed.pxPerUnit = canvasScale(rt->canvas()) * placed.scale;
    const float pxf = fontSize * placed.pxPerUnit;
    if (!(pxf >= 1.0f)) return false;
    placed.px = std::min(static_cast<int>(std::lround(pxf)), 1024);
    placed.fitWidth = shrinkToFit ? static_cast<int>(placed.rect.w) : 0;
    return true;
}

void Text::makePicture(SDL_Renderer* renderer, const Placed& placed) {
    const int px = placed.px, fitWidth = placed.fitWidth;
    if (cacheMatches(renderer, px, fitWidth)) return;
    rebuild(renderer, px, placed.pxPerUnit);
    // Glyph widths do not scale exactly with the size (hinting), so step down until the line fits.
    int fitted = px;
    for (int tries = 0; fitWidth > 0 && m_texture && m_texW > fitWidth && fitted > 4 && tries < 6; ++tries) {
        const float ratio = static_cast<float>(fitWidth) / static_cast<float>(m_texW);
        // With a fit width of 300, a picture 360 wide made at 40 px has a ratio of 0.833, so the
        // next try is 33 px. The `fitted - 1` makes sure each try is smaller, and scaling
        // pxPerUnit by 33 / 40 shrinks a set outline width along with the glyphs.
        fitted = std::max(4, std::min(fitted - 1, static_cast<int>(static_cast<float>(fitted) * ratio)));
        rebuild(renderer, fitted, placed.pxPerUnit * static_cast<float>(fitted) / static_cast<float>(px));
    }
    // Stores the requested size and not the fitted one. cacheMatches() compares with the size
    // place() gives, so keeping 33 where 40 was asked would build the picture again on each draw.
    m_cachedPx = px;
    m_cachedFitWidth = fitWidth;
    m_madeAtScale = placed.scale;
}

// Tries the cheapest way that fits: the picture at hand scaled, then the glyph atlas for live
// strings, then a cached or newly made texture. The atlas is used only at full alpha; a fading
// live string goes through its texture, whose alpha is set just before the copy.
void Text::draw(RenderContext& ctx) {
    if (text.empty() || color.a == 0) return;
    SDL_Renderer* renderer = ctx.sdl();
    Placed placed;
    if (!renderer || !place(placed)) return;
    // A string that keeps changing (a clock, a counter) is laid out from its look's characters.
    noteString();
    if (!liveCharacters.empty())
        prepareLive({display, placed.px, outlinePixels(placed.px, placed.pxPerUnit), {color.r, color.g, color.b, 255},
                     outline});
    // A cue on its way in or out shows the picture it has, scaled, rather than making one at each size.
    const Vec3 own = gameObject().localScale();
    const bool scaling = scalesPicture && (own.x != 1.0f || own.y != 1.0f);
    float shownScale = 1.0f;
    if (scaling && m_texture && m_madeAtScale > 0.0f && lookMatches(renderer)) {
        shownScale = placed.scale / m_madeAtScale;
    } else if (m_live && color.a == 255 && drawBatched(renderer, placed)) {
        return;
    } else if (!cacheMatches(renderer, placed.px, placed.fitWidth)) {
        if (!(m_live && drawLive(renderer, placed.px, placed.pxPerUnit, placed.fitWidth))) makePicture(renderer, placed);
        m_madeAtScale = placed.scale;
    }
    if (!m_texture) return;
    const UIRect::Rect& r = placed.rect;
    const float w = static_cast<float>(m_texW) * shownScale, h = static_cast<float>(m_texH) * shownScale;
    const float x = align == TextAlign::Left    ? r.x
                    : align == TextAlign::Right ? r.x + r.w - w
                                                : r.x + (r.w - w) * 0.5f;
    const SDL_FRect dst{x, r.y + (r.h - h) * 0.5f, w, h};
    SDL_SetTextureAlphaMod(m_texture, color.a);
    SDL_RenderCopyF(renderer, m_texture, nullptr, &dst);
}

void Text::collectContent(ContentList& out) const { out.add(Ref<Text>(const_cast<Text*>(this))); }

// Makes the picture for a string the text will show later. A Text has one picture, so this
// replaces the one at hand, and draw() uses the new one only once the text holds that string and
// colour. noteString() is not called, so preparing does not count towards making the string live.
void Text::prepare(SDL_Renderer* renderer, std::string string, Color colour) {
    // A live string's picture is put together from its characters as it changes: nothing to make ahead. A
    // cue that scales its picture is made at the scale its object has now, which for a cue set to the scale
    // it first shows at is the picture its first draw shows.
    if (!renderer || string.empty() || colour.a == 0 || m_live || !liveCharacters.empty()) return;
    // Placed and made as draw() would for them; the text's own fields are put back after.
    std::swap(text, string);
    std::swap(color, colour);
    // Until the swaps back, `string` and `colour` hold the text's own values, so nothing in
    // between may return early.
    Placed placed;
    if (place(placed)) makePicture(renderer, placed);
    std::swap(text, string);
    std::swap(color, colour);
}

namespace {

struct QueuedText {
    Ref<Text> text;
    std::string string;
    Color colour;
    long long pass;  // the prepareQueued() call it was queued before
};

std::vector<QueuedText>& textQueue() {
    static std::vector<QueuedText> queue;
    return queue;
}
long long g_queuePass = 0;

}  // namespace

void Text::prepareLater(const std::string& string, Color colour) {
    if (string.empty() || colour.a == 0) return;
    for (const QueuedText& queued : textQueue())
        if (queued.text.get() == this && queued.string == string && queued.colour == colour) return;
    textQueue().push_back({Ref<Text>(this), string, colour, g_queuePass});
}

bool Text::prepareQueued(SDL_Renderer* renderer) {
    // What was queued during this frame waits for the next: the frame that asked has work of its own.
    const long long pass = g_queuePass++;
    std::vector<QueuedText>& queue = textQueue();
    while (!queue.empty() && queue.front().pass < pass) {
        const QueuedText next = std::move(queue.front());
        queue.erase(queue.begin());
        Text* text = next.text.get();
        if (!text) continue;
        // An entry whose picture is already there, or whose text needs none, leaves the counter as
        // it was and the loop goes on, so one call makes pictures for at most one entry.
        const long long made = g_picturesMade;
        text->prepare(renderer, next.string, next.colour);
        if (g_picturesMade != made) return true;
    }
    return false;
}

void Text::dropQueued() { textQueue().clear(); }

// --- Button ---

void Button::onPointerDown(const PointerEvent& e) {
    // A button belongs to the first pointer that presses it: m_pressedBy is -1 when free, and a
    // second finger is ignored until that one is released.
    if (!interactable || m_pressedBy >= 0) return;
    m_pressedBy = e.pointerId;
    if (onPress) onPress();
}

void Button::onPointerUp(const PointerEvent& e, bool over) {
    if (e.pointerId != m_pressedBy) return;
    m_pressedBy = -1;
    // Copies: a handler may replace the callbacks or end the button.
    auto release = onRelease;
    auto click = onClick;
    // Settled before release() runs, so a handler that turns interactable off does not cancel this
    // click. onRelease runs even when the pointer was let go elsewhere.
    const bool clicks = over && interactable;
    Handle self(gameObject());
    if (release) release();
    if (clicks && self && click) click();
}

Color Button::lookTint(Color base) const {
    if (!interactable) return scaled(base, 0.55f, 0.6f);
    if (pressed() || heldByKey) return scaled(base, 0.7f, 1.0f);
    return base;
}

float Button::lookScale() const { return (pressed() || heldByKey) && interactable ? 0.94f : 1.0f; }

// --- UISystem ---

GameObject* UISystem::hit(World& world, Vec2 screen) {
    // Targets are gathered in draw order and searched from the end, so what is drawn on top gets
    // the pointer. Rectangles are worked out only for objects up to the first match.
    std::vector<GameObject*> targets;
    auto collect = [&](const CanvasTree::Node& node) {
        if (isRaycastTarget(*node.object)) targets.push_back(node.object);
    };
    for (Canvas* canvas : canvasesInOrder(world)) walkTree(world, canvas->gameObject(), collect);
    for (auto it = targets.rbegin(); it != targets.rend(); ++it)
        if ((*it)->getComponent<UIRect>()->containsScreenPoint(screen)) return *it;
    return nullptr;
}

GameObject* UISystem::targetAt(World& world, Vec2 screen) {
    GameObject* hitObject = hit(world, screen);
    if (!hitObject) return nullptr;
    GameObject* target = handlerFor(hitObject);
    return target ? target : hitObject;
}

GameObject* UISystem::pointerDown(World& world, const PointerEvent& e) {
    // A pointer that never reported its release lets go of its old target first.
    if (heldPointers().count(e.pointerId)) pointerUp(world, e);
    // Looked up only after the old release, whose handlers may have moved or ended objects under
    // the point.
    return pressOn(world, targetAt(world, e.position), e);
}

GameObject* UISystem::pressOn(World& world, GameObject* got, const PointerEvent& e) {
    if (heldPointers().count(e.pointerId)) pointerUp(world, e);
    if (!got) return nullptr;
    GameObject* target = handlerFor(got);
    heldPointers()[e.pointerId] = Held{Handle(got)};
    traceInput("press", *got, e.pointerId);
    if (target) eachHandler(*target, false, [&](PointerHandler& h) { h.onPointerDown(e); });
    return got;
}

void UISystem::pointerMove(World& world, const PointerEvent& e) {
    auto it = heldPointers().find(e.pointerId);
    if (it == heldPointers().end()) return;
    GameObject* target = it->second.target.get();
    if (!target || !target->activeInHierarchy()) return;
    eachHandler(*target, false, [&](PointerHandler& h) { h.onDrag(e); });
}

void UISystem::pointerUp(World& world, const PointerEvent& e) {
    auto it = heldPointers().find(e.pointerId);
    if (it == heldPointers().end()) return;
    GameObject* target = it->second.target.get();
    // Forget the pointer before the handlers run: they may press again.
    heldPointers().erase(it);
    if (!target) return;
    // Over means that a new press at this point would reach the same object, so something drawn
    // above it that takes the pointer makes this false. A replayed event carries its own answer.
    const bool over = e.replayed ? e.over : targetAt(world, e.position) == target;
    traceInput("release", *target, e.pointerId);
    // Handlers disabled since the press are called as well; otherwise a button switched off while
    // held would keep m_pressedBy and refuse later presses.
    eachHandler(*target, true, [&](PointerHandler& h) { h.onPointerUp(e, over); });
}

void UISystem::reset() { heldPointers().clear(); }

GameObject* UISystem::pressTarget(int pointerId) {
    auto it = heldPointers().find(pointerId);
    return it == heldPointers().end() ? nullptr : it->second.target.get();
}

void UISystem::draw(World& world, RenderContext& ctx) {
    auto drawObject = [&](const CanvasTree::Node& node) {
        for (Drawable* d : node.drawables)
            if (d->enabled()) d->draw(ctx);
    };
    for (Canvas* canvas : canvasesInOrder(world)) walkTree(world, canvas->gameObject(), drawObject);
}

}  // namespace engine
