#include "content/sound/SynthCatalogue.h"

#include <map>
#include <mutex>

#include "engine/ContentCache.h"

namespace content {

engine::ClipRef SynthCatalogue::clip(const std::string& name) {
    // One clip per name for the process: a piece is synthesized once, whichever scenes play it.
    static std::mutex mutex;
    static std::map<std::string, engine::ClipRef> cache;
    std::lock_guard lock(mutex);
    engine::ClipRef& slot = cache[name];
    if (!slot) {
        slot = engine::AudioClip::fromGenerator(name, duration(name), [name] { return make(name); });
        slot->keepAs(keptName(name));
    }
    return slot;
}

engine::Pcm SynthCatalogue::makeKept(const std::string& name) {
    engine::Pcm pcm;
    if (engine::ContentCache::loadPcm(keptName(name), pcm)) return pcm;
    pcm = make(name);
    if (has(name)) engine::ContentCache::savePcm(keptName(name), pcm);
    return pcm;
}

}  // namespace content
