#pragma once

#include <functional>
#include <string>

#include "content/ui/UiPalette.h"
#include "engine/GameObject.h"
#include "engine/Render.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "ui/Place.h"

/// The screen-building layer: every screen's builder makes its UI through these, so a builder reads as the
/// list of what is on the screen and every screen shares one look (UiPalette, MatchArt's faces and panels).
namespace ui {

/// Controls over the arena are see-through; panels and menus are not.
inline constexpr unsigned char kControlAlpha = 190;
/// The veil behind a panel's card.
inline constexpr engine::Color kVeil{12, 10, 20, 170};

inline engine::Color withAlpha(engine::Color c, unsigned char a) { return {c.r, c.g, c.b, a}; }

/// The main camera (clearing to `background`) and the screen's canvas; returns the canvas object.
engine::GameObject& screen(engine::World& world, const std::string& canvasName = "Canvas",
                           engine::Color background = {20, 18, 30, 255});

/// The fight's view without its canvas: the main camera fitted to the arena's height and the arena picture
/// (`sprite`, may be set later) behind every other world drawing; returns the picture's object, "background".
engine::GameObject& arenaView(engine::World& world, const engine::SpriteRef& sprite = nullptr);

/// A UI object with its rectangle at `place` in `parent`.
engine::GameObject& object(engine::World& world, const std::string& name, engine::GameObject& parent,
                           const Place& place);

/// Puts a picture (or, without one, a flat colour) on the object.
engine::Image& addImage(engine::GameObject& o, const engine::SpriteRef& sprite, engine::Color color = {},
                        bool raycast = true);

/// Puts a text on the object, in the palette's paper colour with the fighters' outline.
engine::Text& addText(engine::GameObject& o, const std::string& text, float size, bool display = false,
                      engine::Color color = content::UiPalette::paper);

/// A text of its own.
engine::GameObject& label(engine::World& world, const std::string& name, engine::GameObject& parent,
                          const Place& place, const std::string& text, float size, bool display = false);

/// A text of its own, left aligned in its rectangle (a list's column, a caption beside a control).
engine::Text& leftLabel(engine::World& world, const std::string& name, engine::GameObject& parent, const Place& place,
                        const std::string& text, float size, bool display = false,
                        engine::Color color = content::UiPalette::paper);

/// The text on an object made by label() or leftLabel().
engine::Text& textOf(engine::GameObject& o);

/// A picture that lets pointers through, its aspect kept.
engine::GameObject& picture(engine::World& world, const std::string& name, engine::GameObject& parent,
                            const Place& place, const engine::SpriteRef& sprite);

/// A text button on a rounded face (the accent face when `primary`), clicked on release; the caption is a
/// child named `<name>Label`.
engine::GameObject& textButton(engine::World& world, const std::string& name, engine::GameObject& parent,
                               const Place& place, const std::string& caption, bool primary,
                               std::function<void()> onClick);

/// A picture button (a round control over the arena, a portrait, a flag), see-through by `alpha`.
engine::GameObject& iconButton(engine::World& world, const std::string& name, engine::GameObject& parent,
                               const Place& place, const engine::SpriteRef& sprite,
                               unsigned char alpha = kControlAlpha, std::function<void()> onClick = {});

/// The button on a control made above.
engine::Button& buttonOf(engine::GameObject& control);

/// A full-screen veil with a centred card of `cardSize`: the shape of every panel. The card is a child
/// named `<name>Card`, returned through `card`. The panel is left shown; hide it when it starts hidden.
engine::GameObject& panel(engine::World& world, const std::string& name, engine::GameObject& parent,
                          engine::Vec2 cardSize, engine::GameObject*& card);

/// The loading notice near the bottom of the screen, hidden.
engine::GameObject& loadingNotice(engine::World& world, const std::string& name, engine::GameObject& parent);

/// A full-screen picture behind everything else on the canvas (a menu's backdrop), drawn 21:9 wide so
/// 16:9 crops its sides; it reaches the screen's edges past the safe area.
engine::GameObject& backdrop(engine::World& world, const std::string& name, engine::GameObject& parent,
                             const engine::SpriteRef& sprite);

/// Lets the object reach past the screen's safe area to its edges (a picture drawn wider than the screen);
/// returns it.
engine::GameObject& reachScreenEdges(engine::GameObject& o);

/// A screen's title: the display face, large, at the top centre.
engine::GameObject& title(engine::World& world, const std::string& name, engine::GameObject& parent,
                          const std::string& text);

}  // namespace ui
