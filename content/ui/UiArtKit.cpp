#include "content/ui/UiArtKit.h"

#include <map>
#include <memory>
#include <mutex>
#include <utility>

namespace content::uiart {

engine::SpriteRef cached(const std::string& key, const std::function<engine::SpriteRef()>& make) {
    // Recursive: a picture painted at once may ask for another one while its own entry is being made.
    static std::recursive_mutex mutex;
    static std::map<std::string, engine::SpriteRef> cache;
    std::lock_guard lock(mutex);
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    engine::SpriteRef made = make();
    return cache[key] = std::move(made);
}

engine::SpriteRef kept(engine::SpriteRef sprite) {
    // A name stands for one picture in this process (cached() above), so it stands for it in the content
    // cache too.
    sprite->keepAs("ui." + sprite->name());
    return sprite;
}

engine::SpriteRef drawnWhenShown(const std::string& name, int w, int h, std::function<void(VectorArt&)> paint) {
    return cached(name, [&] {
        return kept(engine::Sprite::fromGenerator(name, [w, h, paint = std::move(paint)] {
            VectorArt art;
            paint(art);
            engine::Pixmap px(w, h);
            art.render(px, pixelSpace(h));
            return px;
        }));
    });
}

engine::SpriteRef generated(const std::string& name, std::function<engine::Pixmap()> make) {
    return cached(name, [&] { return kept(engine::Sprite::fromGenerator(name, std::move(make))); });
}

}  // namespace content::uiart
