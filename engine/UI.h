#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Render.h"
#include "engine/TextRaster.h"

namespace engine {

class Camera;
class GlyphAtlas;

/// A pointer event: which pointer (mouse = 0, each touch finger its own id from 1000000 up; scripts and bots use ids between), where (screen pixels) and
/// the camera that rendered the press (null for the screen-space canvas).
struct PointerEvent {
    int pointerId = 0;
    Vec2 position{};
    Camera* pressCamera = nullptr;
    /// Played back from a recording: `rectPoint` is the point in the target's rectangle as recorded (see
    /// UIRect::eventPoint) and `over` whether a release was over its target; live events leave these unset.
    bool replayed = false;
    Vec2 rectPoint{};
    bool over = false;
};

/// Receives pointer press, drag and release for the UI object it sits on.
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    /// The pointer went down on this object (or on a child without handlers of its own).
    virtual void onPointerDown(const PointerEvent& e) {}
    /// The pointer that pressed this object moved (wherever it is now).
    virtual void onDrag(const PointerEvent& e) {}
    /// Released (anywhere); `over` says whether the pointer is still over the pressed object.
    virtual void onPointerUp(const PointerEvent& e, bool over) {}
};

/// The root of a UI tree: maps the reference resolution (1920x1080, matched by height) to the screen.
class Canvas : public Component {
public:
    Vec2 referenceResolution{1920, 1080};
    int sortingOrder = 0;

    /// Screen pixels per canvas unit: screen height / reference height.
    float scaleFactor() const;
    /// The canvas size in canvas units (height 1080; width follows the aspect ratio).
    Vec2 size() const;
    /// The bottom left corner of the screen's safe area (Screen::safeInsets), in canvas units.
    Vec2 safeOrigin() const;
    /// The safe area's size in canvas units.
    Vec2 safeSize() const;
};

/// Where a UI object sits in its parent's rectangle (canvas units; y up like the world, origin bottom left).
/// anchorMin/anchorMax in 0..1 of the parent; equal anchors place a rectangle of `size` at `anchoredPosition`
/// from the anchor; different ones stretch with `size` added (may be negative) like a margin. The object's
/// local scale (x, y) scales the shown and hit rectangle about the pivot, children included; UI ignores
/// rotation. Objects without a UIRect between UI objects pass their parent's rectangle through.
/// The screen's safe area: a rectangle stretched over the whole canvas (anchors 0,0 and 1,1; a backdrop, a
/// veil), or over such a one, reaches the screen's edges; every other rectangle placed in the canvas or in
/// such a full one is placed in the safe part of it, so controls, texts and portraits keep clear of a
/// phone's notch and rounded corners.
class UIRect : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 size{100, 100};
    /// Placed against the whole screen even where the safe area is smaller (a picture drawn past the
    /// screen's edges, like a backdrop); its children are placed in it as usual.
    bool ignoresSafeArea = false;

    /// The rectangle in canvas units: x, y bottom left, w, h.
    struct Rect {
        float x, y, w, h;
    };
    /// The rectangle as shown (scales applied), in canvas units.
    Rect canvasRect() const;
    /// The rectangle as shown, in screen pixels, top left origin: x, y top left, w, h.
    Rect screenRect() const;
    /// The rectangle's width and height in canvas units.
    Vec2 rectSize() const;
    /// Screen pixels to the rectangle's local point (canvas units from the pivot, y up). False when there is
    /// no canvas to convert through.
    bool screenToLocal(Vec2 screen, Vec2& local) const;
    /// The event's point in this rectangle, in half sizes from the pivot (x right, y up: 1 is half the
    /// width or height away), as handlers that read where a pointer is should take it; a played-back event
    /// gives its recorded point, bit for bit. False when there is no canvas or the rectangle is empty.
    bool eventPoint(const PointerEvent& e, Vec2& halfSizes) const;
    /// The screen point (pixels, top left origin) at `halfSizes` from the pivot: eventPoint's inverse.
    Vec2 screenPointAt(Vec2 halfSizes) const;
    /// Whether the shown rectangle contains the screen point (edges included).
    bool containsScreenPoint(Vec2 screen) const;
    /// The nearest canvas at or above this object, or null.
    Canvas* canvas() const;
};

enum class FillMethod { None, Horizontal, Vertical, Radial };

/// A picture (or a flat colour when no sprite) filling its UIRect.
class Image : public Drawable {
public:
    SpriteRef sprite;
    Color color{};
    FillMethod fillMethod = FillMethod::None;
    /// Horizontal: fill from the right; vertical: from the top; radial (from 12 o'clock): counter-clockwise.
    bool fillFromEnd = false;
    bool preserveAspect = false;
    bool raycastTarget = true;

    float fillAmount() const { return m_fill; }
    /// Kept within 0..1 (NaN reads as 0).
    void setFillAmount(float f) { m_fill = f > 0 ? (f < 1 ? f : 1) : 0; }
    /// Draws the sprite (or the flat colour) in the rectangle, with its Button's look when it has one.
    void draw(RenderContext& ctx) override;
    void collectContent(ContentList& out) const override;

private:
    float m_fill = 1.0f;
};

/// A line (or lines, split on '\n') of text in its UIRect, rendered with SDL_ttf; a texture kept per string
/// (a string that keeps changing is put together from its characters' pictures into the same texture).
class Text : public Drawable {
public:
    std::string text;
    float fontSize = 48;  ///< canvas units
    Color color{255, 255, 255, 255};
    Color outline{0, 0, 0, 0};  ///< alpha 0: none
    float outlineWidth = 0;     ///< canvas units; 0: 6% of fontSize
    bool display = false;       ///< the bold display face instead of the text face
    TextAlign align = TextAlign::Center;
    /// A line wider than the rectangle is drawn at the largest size that fits its width, so a long name or
    /// a narrow screen never pushes letters past the rectangle's edges.
    bool shrinkToFit = true;
    /// For a cue that grows in or out: while its object's own scale is not 1, the picture made at the
    /// scale it first showed at (or was made ahead at: prepare()) is drawn scaled by the renderer instead of
    /// a new one at each size; at scale 1 its picture is made at its own size as usual.
    bool scalesPicture = false;
    /// For a string that changes every frame (a clock): the characters it is made of. It is put together from
    /// their pictures from its first change, and its first draw checks how each pair of them sits, so no
    /// frame after it draws a whole new picture or checks a pair first seen.
    std::string liveCharacters;
    /// Draws the text in its rectangle (vertically centred); draws nothing when the font is missing.
    void draw(RenderContext& ctx) override;
    /// The text itself, so a load can have its picture made ahead of its first draw (a hidden panel's).
    void collectContent(ContentList& out) const override;
    /// Makes on `renderer` the picture draw() would show for `string` in `colour` at the text's place,
    /// unless it holds it already; the text's own fields are left as they are. A later draw of that string
    /// and colour then only copies it, while one of anything else makes its own.
    void prepare(SDL_Renderer* renderer, std::string string, Color colour);
    /// Queues prepare() of `string` in `colour` for a later frame (prepareQueued, from the next frame on), once.
    void prepareLater(const std::string& string, Color colour);
    /// Makes the first queued picture that is still wanted (its text alive, the picture not made yet) and
    /// returns whether one was made; the engine calls it once a frame while it prepares pictures.
    static bool prepareQueued(SDL_Renderer* renderer);
    /// Forgets the queue (a scene load).
    static void dropQueued();
    Text();
    ~Text() override;
    /// Closes every cached font and character picture (before SDL_ttf shuts down); they are made again on
    /// the next draw.
    static void releaseFonts();
    /// How many whole-string pictures any Text has made in this process. A string that keeps changing
    /// (changed on three draws, each within 30 draws of the last) is put together from its look's
    /// characters instead, wherever that gives the same picture, so it stops making them.
    static long long picturesMade();

private:
    int outlinePixels(int px, float pxPerUnit) const;
    void noteString();
    bool drawLive(SDL_Renderer* renderer, int px, float pxPerUnit, int fitWidth);
    void dropLive();
    /// Where and at what size draw() places the text now; false when it draws nothing there.
    struct Placed {
        UIRect::Rect rect;
        float scale = 1.0f;  ///< the rectangle's scale on its canvas
        float pxPerUnit = 0.0f;
        int px = 0;
        int fitWidth = 0;
    };
    bool place(Placed& placed) const;
    /// Where the renderer batches (not SDL's software renderer): draws the live string as quads of its
    /// look's character pictures held in one texture (GlyphAtlas) instead of sending a changed picture;
    /// false, with nothing drawn, where it cannot.
    bool drawBatched(SDL_Renderer* renderer, const Placed& placed);
    bool cacheMatches(SDL_Renderer* renderer, int px, int fitWidth) const;
    /// Whether the texture was made for this string and look at some size.
    bool lookMatches(SDL_Renderer* renderer) const;
    /// Makes the picture unless cacheMatches(): SDL_ttf's, stepped down until it fits the rectangle.
    void makePicture(SDL_Renderer* renderer, const Placed& placed);
    void rebuild(SDL_Renderer* renderer, int px, float pxPerUnit);
    /// Keeps what the texture is being made for (all but the fitted width), for cacheMatches.
    void rememberLook(int px);
    /// Checks liveCharacters' pairs in that look, once per look.
    void prepareLive(const TextLook& look);
    void dropTexture();

    std::string m_cachedText;
    int m_cachedPx = 0;        ///< the size asked for (the texture may be drawn smaller to fit)
    int m_cachedFitWidth = 0;  ///< the rectangle's width the texture was fitted to; 0: not fitted
    Color m_cachedColor{};
    Color m_cachedOutline{};
    float m_cachedOutlineWidth = 0;
    bool m_cachedDisplay = false;
    TextAlign m_cachedAlign = TextAlign::Center;
    SDL_Texture* m_texture = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    unsigned m_texGeneration = 0;
    int m_texW = 0, m_texH = 0;
    float m_madeAtScale = 0;  ///< the layout's scale the texture was made at (scalesPicture)
    std::string m_lastDrawn;  ///< the string of the last draw
    long long m_draws = 0;
    long long m_lastChange = 0;
    int m_changes = 0;
    bool m_live = false;  ///< put together from its characters (GlyphCache) where it can be
    TextRaster::Line m_liveLine;           ///< the live string's SDL_ttf pictures, as last shown
    SDL_Surface* m_liveCanvas = nullptr;  ///< the texture's pixels for it
    TextLook m_liveLook;
    TextLook m_preparedLook;  ///< the look liveCharacters were last prepared for
    std::unique_ptr<GlyphAtlas> m_atlas;  ///< drawBatched()'s
};

/// A clickable control: click on release over the same button; press/release hooks for hold controls.
/// Pressed look: darker and slightly smaller; disabled: dim and ignores pointers.
class Button : public Component, public PointerHandler {
public:
    bool interactable = true;
    /// Looks pressed without a pointer: a key or pad button that plays the same control is held.
    bool heldByKey = false;
    /// Callbacks; each may change the UI, load a scene or end the button.
    std::function<void()> onClick;
    std::function<void()> onPress;
    std::function<void()> onRelease;

    /// Held down by a pointer (the one that pressed it; other pointers are ignored until it lets go).
    bool pressed() const { return m_pressedBy >= 0; }
    /// Ignored while not interactable; otherwise the first pointer holds it and onPress runs.
    void onPointerDown(const PointerEvent& e) override;
    /// For the holding pointer only: onRelease, then onClick when still over it and interactable.
    void onPointerUp(const PointerEvent& e, bool over) override;
    /// The colour its Image draws with: darker while pressed (or held by a key), dim while not interactable.
    Color lookTint(Color base) const;
    /// The scale its Image draws with about the rectangle's centre: 0.94 while pressed (or held by a key).
    float lookScale() const;

private:
    int m_pressedBy = -1;
};

/// Draws the UI trees (canvases by sortingOrder, then depth first) and routes pointers to them.
/// Every pointer (mouse, each finger) keeps its own press target until it is released.
class UISystem {
public:
    /// Delivers a pointer going down: the topmost active raycast target (an Image with raycastTarget, a
    /// Button or a PointerHandler component) under it is hit; its nearest object (itself or an ancestor) with
    /// PointerHandlers gets onPointerDown. Returns the object that got it (the hit object when no handler),
    /// or null.
    static GameObject* pointerDown(World& world, const PointerEvent& e);
    /// Delivers a press straight to `got` (an object pointerDown could have hit, or the handler above it),
    /// as pointerDown does after its hit test; playback uses it so the layout cannot change the target.
    static GameObject* pressOn(World& world, GameObject* got, const PointerEvent& e);
    /// The object a press at the screen point would go to (the hit object's handler, else the hit object).
    static GameObject* targetAt(World& world, Vec2 screen);
    /// Delivers a move of a held pointer as onDrag to its press target (while that is active).
    static void pointerMove(World& world, const PointerEvent& e);
    /// Delivers a release to the pointer's press target, active or not, with `over` from a hit test (a
    /// played-back event's own `over`), so a
    /// hold control hidden mid-press still hears the release. Handlers may press or release again inside.
    static void pointerUp(World& world, const PointerEvent& e);
    /// Forgets every held pointer (scene load).
    static void reset();
    /// The object a held pointer pressed, or null when that pointer is not held (or its object ended).
    static GameObject* pressTarget(int pointerId);
    /// The UI object under a screen point (topmost raycast target), or null.
    static GameObject* hit(World& world, Vec2 screen);
    /// Draws every canvas.
    static void draw(World& world, RenderContext& ctx);
};

}  // namespace engine
