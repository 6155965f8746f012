/*
 * Matches a caption's words and colour to the sprite its picture shows on each update, and can
 * hand the same pair over early for preparation.
 */
#include "match/ResultCaption.h"

#include "engine/GameObject.h"

void ResultCaption::update() {
    auto* text = gameObject().getComponent<engine::Text>();
    if (!text || !picture) return;
    const bool won = picture->sprite == winSprite;
    text->text = won ? winText : loseText;
    text->color = won ? winColor : loseColor;
}

void ResultCaption::prepareFor(bool won) const {
    if (auto* text = gameObject().getComponent<engine::Text>())
        text->prepareLater(won ? winText : loseText, won ? winColor : loseColor);
}
