/*
 * Rewrites the Text's string from the watched Image's sprite at start and on every update.
 */
#include "ui/PictureCaption.h"

#include "engine/GameObject.h"

void PictureCaption::start() { follow(); }

void PictureCaption::update() { follow(); }

void PictureCaption::follow() {
    auto* text = gameObject().getComponent<engine::Text>();
    if (!text) return;
    const engine::Image* image = picture.get();
    const engine::SpriteRef shown = image ? image->sprite : nullptr;
    // The shorter list sets the limit, the first match wins, and a null sprite goes straight to
    // `otherwise`.
    for (size_t i = 0; shown && i < sprites.size() && i < texts.size(); ++i) {
        if (sprites[i] == shown) {
            text->text = texts[i];
            return;
        }
    }
    text->text = otherwise;
}
