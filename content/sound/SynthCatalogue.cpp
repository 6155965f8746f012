/*
 * Answers each question about a clip by a linear search of one table: its kind, its length and
 * which synthesizer builds it. Lengths come from the table alone, and makeEffect() and makeMusic()
 * size their buffers with the same frames(), so the promised and the real length agree. make()
 * looks the name up first because makeMusic() uses its entry without a null test.
 */
#include "content/sound/SynthCatalogue.h"

#include <array>
#include <cmath>

#include "engine/Log.h"

namespace content {

// The result points into a static table, so it stays valid for the whole process; names must match
// exactly, case included.
const SynthCatalogue::Entry* SynthCatalogue::find(const std::string& name) {
    static const std::array<Entry, 24> kEntries{{
        {"punch0", false, 0.30, 0, 0},
        {"punch1", false, 0.26, 0, 0},
        {"punch2", false, 0.36, 0, 0},
        {"block", false, 0.65, 0, 0},
        {"broke", false, 0.75, 0, 0},
        {"specialme", false, 1.20, 0, 0},
        {"specialai", false, 1.30, 0, 0},
        {"aplause", false, 3.20, 0, 0},
        {"lose", false, 2.40, 0, 0},
        {"swing", false, 0.26, 0, 0},
        {"womanHit", false, 0.36, 0, 0},
        {"manHit", false, 0.38, 0, 0},
        {"throww", false, 0.45, 0, 0},
        {"menu", false, 0.16, 0, 0},
        {"gunshot", false, 0.90, 0, 0},
        {"background", true, 0.0, 144, 24},
        {"zaroviaBackground", true, 0.0, 135, 20},
        {"menu_music", true, 0.0, 100, 16},
        {"normal", true, 0.0, 112, 16},
        {"zaroviaNormal", true, 0.0, 105, 16},
        {"win", true, 0.0, 120, 16},
        {"zaroviaWin", true, 0.0, 100, 16},
        {"zaroviaSong", true, 0.0, 90, 12},
        {"results", true, 0.0, 84, 12},
    }};
    for (const auto& e : kEntries)
        if (name == e.name) return &e;
    return nullptr;
}

// A second list beside the table in find(): a new clip must go into both, since has() and make()
// do not look here.
const std::vector<std::string>& SynthCatalogue::names() {
    static const std::vector<std::string> kNames{
        "punch0", "punch1", "punch2", "block", "broke", "specialme", "specialai", "aplause",
        "lose", "swing", "womanHit", "manHit", "throww", "menu", "gunshot",
        "background", "zaroviaBackground", "menu_music", "normal", "zaroviaNormal", "win", "zaroviaWin",
        "zaroviaSong", "results"};
    return kNames;
}

bool SynthCatalogue::has(const std::string& name) { return find(name) != nullptr; }

bool SynthCatalogue::isMusic(const std::string& name) {
    const Entry* e = find(name);
    return e && e->music;
}

bool SynthCatalogue::loops(const std::string& name) { return isMusic(name); }

std::size_t SynthCatalogue::frames(const std::string& name) {
    const Entry* e = find(name);
    if (!e) return 0;
    // Bars of four beats: "background" has 18375 frames a beat, so 24 bars give 18375 * 96 =
    // 1764000 frames, or 40 s.
    if (e->music) return static_cast<std::size_t>(std::llround(framesPerBeat(*e) * 4.0 * e->bars));
    // 0.26 s gives 11466 frames.
    return static_cast<std::size_t>(std::llround(e->seconds * engine::Pcm::kSampleRate));
}

double SynthCatalogue::duration(const std::string& name) {
    return static_cast<double>(frames(name)) / engine::Pcm::kSampleRate;
}

engine::Pcm SynthCatalogue::make(const std::string& name) {
    const Entry* e = find(name);
    if (!e) {
        engine::debugLog("sound: no synthesized clip named '" + name + "'");
        return {};
    }
    return e->music ? makeMusic(name) : makeEffect(name);
}

}  // namespace content
