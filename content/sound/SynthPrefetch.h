#pragma once

#include <string>

#include "engine/Audio.h"

namespace content {

/// Music of the catalogue made ahead of its first play. A piece takes the better part of a second to
/// synthesize; started early (while the start-up movie plays) on a worker thread of its own, it is ready
/// when its screen opens instead of holding that screen's first frame. The worker touches nothing but the
/// piece's own samples.
class SynthPrefetch {
public:
    /// A clip named `clipName` holding catalogue piece `piece`. With a window its samples are made from now
    /// on a worker thread; a load does not wait for them and a source playing the clip starts in the mixer
    /// once they are made (AudioClip::fromPending); headless (where nothing plays) they are made on first
    /// use like any clip. Keep such a clip for the process.
    static engine::ClipRef clip(const std::string& clipName, const std::string& piece);
};

}  // namespace content
