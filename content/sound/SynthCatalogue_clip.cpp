#include "content/sound/SynthCatalogue.h"

namespace content {

engine::ClipRef SynthCatalogue::clip(const std::string& name) {
    return engine::AudioClip::fromGenerator(name, duration(name), [name] { return make(name); });
}

}  // namespace content
