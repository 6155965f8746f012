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
    using Made = std::shared_ptr<engine::Pcm>;
    static std::shared_future<Made> last;
    try {
        const std::shared_future<Made> previous = last;
        last = std::async(std::launch::async, [piece, previous] {
                   if (previous.valid()) previous.wait();
                   return std::make_shared<engine::Pcm>(SynthCatalogue::makeKept(piece));
               }).share();
    } catch (const std::system_error&) {
        return onFirstUse(clipName, piece);  // no thread to spare: made when first played
    }
    const std::shared_future<Made> job = last;
    // The clip asks once and keeps the samples: they move to it rather than stay here as a second copy
    // for the process's life (the job is still held by the clip's readiness check and the next piece).
    return engine::AudioClip::fromPending(
        clipName, SynthCatalogue::duration(piece), [job] { return std::move(*job.get()); },
        [job] { return job.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
#endif
}

}  // namespace content
