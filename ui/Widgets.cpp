/*
 * Builds UI objects in layers: object() makes a child whose UIRect is copied from a Place,
 * addImage() and addText() put a component on it, and the labels, buttons and panels combine
 * these. Builders return a reference to the new object or component, so a caller can adjust it
 * afterwards. Text colours come from UiPalette, button faces and cards from MatchArt.
 */
#include "ui/Widgets.h"

#include <algorithm>
#include <utility>

#include "content/ui/MatchArt.h"

namespace ui {

using content::MatchArt;
using content::UiPalette;
using engine::Color;
using engine::GameObject;
using engine::Vec2;
using engine::World;

GameObject& screen(World& world, const std::string& canvasName, Color background) {
    GameObject& camera = world.createObject("Main Camera");
    camera.setLocalPosition({0.0f, 0.0f, -10.0f});
    camera.addComponent<engine::Camera>().background = background;
    GameObject& canvas = world.createObject(canvasName);
    canvas.addComponent<engine::Canvas>();
    return canvas;
}

GameObject& arenaView(World& world, const engine::SpriteRef& sprite) {
    // Makes its own "Main Camera", as screen() does, so calling both in one world creates two.
    GameObject& camera = world.createObject("Main Camera");
    camera.setLocalPosition({0.0f, 0.0f, -10.0f});
    camera.addComponent<engine::Camera>().orthographicSize = content::ArenaLayout::kCameraHalfHeight;
    // The picture is drawn 21:9 wide at the view's height, so 16:9 only crops its sides.
    GameObject& background = world.createObject("background");
    auto& renderer = background.addComponent<engine::SpriteRenderer>();
    renderer.sprite = sprite;
    // The picture stays at the back only while other world renderers use an order above -100.
    renderer.sortingOrder = -100;
    return background;
}

GameObject& object(World& world, const std::string& name, GameObject& parent, const Place& place) {
    GameObject& o = world.createObject(name, &parent);
    auto& rect = o.addComponent<engine::UIRect>();
    rect.anchorMin = place.anchorMin;
    rect.anchorMax = place.anchorMax;
    rect.pivot = place.pivot;
    rect.anchoredPosition = place.position;
    rect.size = place.size;
    return o;
}

engine::Image& addImage(GameObject& o, const engine::SpriteRef& sprite, Color color, bool raycast) {
    auto& image = o.addComponent<engine::Image>();
    image.sprite = sprite;
    image.color = color;
    image.raycastTarget = raycast;
    return image;
}

engine::Text& addText(GameObject& o, const std::string& text, float size, bool display, Color color) {
    auto& t = o.addComponent<engine::Text>();
    t.text = text;
    t.fontSize = size;
    t.display = display;
    t.color = color;
    // The outline is set here for every text; textButton() clears it again for its caption.
    t.outline = UiPalette::outline;
    return t;
}

GameObject& label(World& world, const std::string& name, GameObject& parent, const Place& place,
                  const std::string& text, float size, bool display) {
    GameObject& o = object(world, name, parent, place);
    addText(o, text, size, display);
    return o;
}

engine::Text& leftLabel(World& world, const std::string& name, GameObject& parent, const Place& place,
                        const std::string& text, float size, bool display, Color color) {
    // Returns the Text rather than the object, unlike label(), so the caller can restyle it
    // directly.
    engine::Text& t = addText(object(world, name, parent, place), text, size, display, color);
    t.align = engine::TextAlign::Left;
    return t;
}

// Dereferenced unchecked, so the object must carry a Text. On a textButton() the Text sits on the
// `<name>Label` child, not on the button object.
engine::Text& textOf(GameObject& o) { return *o.getComponent<engine::Text>(); }

GameObject& picture(World& world, const std::string& name, GameObject& parent, const Place& place,
                    const engine::SpriteRef& sprite) {
    GameObject& o = object(world, name, parent, place);
    addImage(o, sprite, Color{}, false).preserveAspect = true;
    return o;
}

GameObject& textButton(World& world, const std::string& name, GameObject& parent, const Place& place,
                       const std::string& caption, bool primary, std::function<void()> onClick) {
    GameObject& o = object(world, name, parent, place);
    // The face is made from `place.size`, so the place needs a single anchor point; with stretched
    // anchors the size is only a margin and may be zero or negative.
    addImage(o, MatchArt::buttonFace(static_cast<int>(place.size.x), static_cast<int>(place.size.y), primary));
    o.addComponent<engine::Button>().onClick = std::move(onClick);
    // The caption keeps clear of the face's rounded ends, so a long one shrinks inside them.
    const float inset = std::max(24.0f, place.size.y * 0.22f);
    // A button 90 high insets by 24, since 90 * 0.22 = 19.8 is under the floor; the size of -48
    // then takes 24 off each end of the full width.
    GameObject& text = object(world, name + "Label", o, Place{{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-2 * inset, 0}});
    // A height of 100 gives a font size of 42; from 110 up it stays at 52.
    const float size = place.size.y < 110 ? place.size.y * 0.42f : 52.0f;
    addText(text, caption, size, true, primary ? UiPalette::ink : UiPalette::paper).outline = {0, 0, 0, 0};
    return o;
}

GameObject& iconButton(World& world, const std::string& name, GameObject& parent, const Place& place,
                       const engine::SpriteRef& sprite, unsigned char alpha, std::function<void()> onClick) {
    GameObject& o = object(world, name, parent, place);
    addImage(o, sprite, withAlpha(Color{}, alpha));
    o.addComponent<engine::Button>().onClick = std::move(onClick);
    return o;
}

// Dereferenced unchecked, so this is for objects from textButton() or iconButton(), which put the
// Button on the object they return.
engine::Button& buttonOf(GameObject& control) { return *control.getComponent<engine::Button>(); }

GameObject& panel(World& world, const std::string& name, GameObject& parent, Vec2 cardSize, GameObject*& card) {
    GameObject& o = object(world, name, parent, stretch());
    // Raycast keeps its default of true here, so the veil is itself a pointer target across the
    // whole parent.
    addImage(o, nullptr, kVeil);
    // The card is a child of the veil's object, so switching the panel off hides the card and its
    // contents too.
    card = &object(world, name + "Card", o, at({0.5f, 0.5f}, {0, 0}, cardSize));
    addImage(*card, MatchArt::panel(static_cast<int>(cardSize.x), static_cast<int>(cardSize.y)));
    return o;
}

GameObject& loadingNotice(World& world, const std::string& name, GameObject& parent) {
    // With a centred pivot at y 60 and a height of 80, the notice spans 20 to 100 units above the
    // parent's bottom edge.
    GameObject& o = label(world, name, parent, at({0.5f, 0.0f}, {0, 60}, {900, 80}), "Loading...", 56, true);
    o.setActive(false);
    return o;
}

GameObject& backdrop(World& world, const std::string& name, GameObject& parent, const engine::SpriteRef& sprite) {
    // 2520 by 1080 is 21:9; a canvas 1920 wide crops (2520 - 1920) / 2 = 300 units from each side.
    GameObject& o = reachScreenEdges(object(world, name, parent, at({0.5f, 0.5f}, {0, 0}, {2520, 1080})));
    addImage(o, sprite, Color{}, false);
    return o;
}

GameObject& reachScreenEdges(GameObject& o) {
    // An object without a UIRect is returned unchanged.
    if (auto* rect = o.getComponent<engine::UIRect>()) rect->ignoresSafeArea = true;
    return o;
}

GameObject& title(World& world, const std::string& name, GameObject& parent, const std::string& text) {
    // Centred 90 below the top edge and 130 tall, the title spans 25 to 155 units below it.
    return label(world, name, parent, at({0.5f, 1.0f}, {0, -90}, {1400, 130}), text, 104, true);
}

}  // namespace ui
