#include "content/sound/SynthPrefetch.h"

#include <chrono>
#include <future>
#include <memory>
#include <system_error>

#include "engine/Engine.h"

#include "content/sound/SynthCatalogue.h"

namespace content {

namespace {

engine::ClipRef onFirstUse(const std::string& clipName, const std::string& piece) {
    return engine::AudioClip::fromGenerator(clipName, SynthCatalogue::duration(piece),
                                            [piece] { return SynthCatalogue::make(piece); });
}

}  // namespace

engine::ClipRef SynthPrefetch::clip(const std::string& clipName, const std::string& piece) {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    return onFirstUse(clipName, piece);
#else
    const engine::Engine* running = engine::Engine::current();
    if (!running || running->headless()) return onFirstUse(clipName, piece);
    // One piece at a time, in the order asked for, so only one piece's working buffers exist at once.
    static std::shared_future<engine::Pcm> last;
    try {
        const std::shared_future<engine::Pcm> previous = last;
        last = std::async(std::launch::async, [piece, previous] {
                   if (previous.valid()) previous.wait();
                   return SynthCatalogue::makeKept(piece);
               }).share();
    } catch (const std::system_error&) {
        return onFirstUse(clipName, piece);  // no thread to spare: made when first played
    }
    const std::shared_future<engine::Pcm> job = last;
    return engine::AudioClip::fromPending(
        clipName, SynthCatalogue::duration(piece), [job] { return job.get(); },
        [job] { return job.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
#endif
}

}  // namespace content
