#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/Pcm.h"

namespace content {

/// Every sound effect and music piece of the game, synthesized on demand. Each clip has a fixed seed, so
/// the same name always gives the same samples; durations are known without generating anything.
class SynthCatalogue {
public:
    /// All clip names, effects first, then music.
    static const std::vector<std::string>& names();
    /// Whether `name` is a clip of the catalogue.
    static bool has(const std::string& name);
    /// Whether the clip is a music piece.
    static bool isMusic(const std::string& name);
    /// Whether the clip is written to loop seamlessly (its note tails and echoes wrap to its start).
    static bool loops(const std::string& name);
    /// Exact length in frames; 0 for an unknown name.
    static std::size_t frames(const std::string& name);
    /// Exact length in seconds (frames / 44100), without generating; 0 for an unknown name.
    static double duration(const std::string& name);
    /// Synthesizes the clip. An unknown name logs one line and gives empty PCM.
    static engine::Pcm make(const std::string& name);
    /// The engine clip of that name (one per process), synthesized when a load prepares it or on first use,
    /// or read back from the content cache where an earlier run kept it.
    static engine::ClipRef clip(const std::string& name);
    /// make(), read back from the content cache where an earlier run kept it, else made and kept there.
    static engine::Pcm makeKept(const std::string& name);

private:
    /// The clip's key in the content cache.
    static std::string keptName(const std::string& name) { return "synth." + name; }
    struct Entry {
        const char* name;
        bool music;
        double seconds;  // effects
        int bpm;         // music: tempo chosen so one beat is a whole number of frames
        int bars;        // music: 4/4 bars in the loop
    };
    static const Entry* find(const std::string& name);
    static double framesPerBeat(const Entry& entry) { return 60.0 * engine::Pcm::kSampleRate / entry.bpm; }
    static engine::Pcm makeEffect(const std::string& name);
    static engine::Pcm makeMusic(const std::string& name);
};

}  // namespace content
