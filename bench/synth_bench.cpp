// Synthesizing one music piece: its time and how far it raises the process's peak memory (its working
// buses and note cache over the samples it keeps). Each run is a fresh child process, so the peak is the
// piece's own; "peak_MB" is the rise of the child's high-water mark, "kept_MB" the samples it returns.
#include <cstdio>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>

#include "content/sound/SynthCatalogue.h"

namespace {

// A field of /proc/self/status in megabytes ("VmRSS", "VmHWM").
double statusMb(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0) return std::stod(line.substr(key.size())) / 1024.0;
    return 0.0;
}

struct Result {
    double ms = -1.0;
    double peakMb = 0.0;
    double keptMb = 0.0;
};

void BM_MusicPiece(benchmark::State& state, const char* piece) {
    Result total;
    int runs = 0;
    for (auto _ : state) {
        int ends[2];
        if (pipe(ends) != 0) {
            state.SkipWithError("no pipe");
            break;
        }
        const pid_t pid = fork();
        if (pid == 0) {
            close(ends[0]);
            Result r;
            const double before = statusMb("VmHWM");
            const Uint64 start = SDL_GetPerformanceCounter();
            const engine::Pcm pcm = content::SynthCatalogue::make(piece);
            r.ms = (SDL_GetPerformanceCounter() - start) * 1000.0 / static_cast<double>(SDL_GetPerformanceFrequency());
            r.peakMb = statusMb("VmHWM") - before;
            r.keptMb = pcm.samples.size() * sizeof(pcm.samples[0]) / (1024.0 * 1024.0);
            const ssize_t wrote = write(ends[1], &r, sizeof r);
            _exit(wrote == sizeof r ? 0 : 1);
        }
        close(ends[1]);
        Result r;
        const ssize_t got = pid > 0 ? read(ends[0], &r, sizeof r) : 0;
        close(ends[0]);
        int status = 0;
        if (pid > 0) waitpid(pid, &status, 0);
        if (got != sizeof r || r.ms < 0.0) {
            state.SkipWithError("the child process made nothing");
            break;
        }
        state.SetIterationTime(r.ms / 1000.0);
        total.peakMb += r.peakMb;
        total.keptMb = r.keptMb;
        ++runs;
    }
    if (runs > 0) {
        state.counters["peak_MB"] = total.peakMb / runs;
        state.counters["kept_MB"] = total.keptMb;
    }
}

BENCHMARK_CAPTURE(BM_MusicPiece, background, "background")->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MusicPiece, menu_music, "menu_music")->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MusicPiece, win, "win")->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
