#include "engine/ContentPreparer.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#if defined(__linux__)
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/Audio.h"
#include "engine/Component.h"
#include "engine/ContentList.h"
#include "engine/GameObject.h"
#include "engine/Render.h"
#include "engine/SdlRenderContext.h"
#include "engine/World.h"

namespace engine {

namespace {

constexpr int kMaxDefaultThreads = 6;
// Heaps the C library may make in all (the game thread's included): enough that workers rarely wait on each
// other's allocations, few enough that what they free is reused.
constexpr int kWorkerHeaps = 2;

int defaultThreads() {
#ifdef __EMSCRIPTEN__
    return 0;
#else
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(cores - 1, 0, kMaxDefaultThreads);
#endif
}

std::atomic<int> g_threads{-1};

// One job: make a picture (then upload it), at the size it is drawn when that is given, or a clip.
struct Job {
    const Sprite* sprite = nullptr;
    const AudioClip* clip = nullptr;
    std::pair<int, int> at{0, 0};
    void run() const {
        if (sprite && at.first > 0) sprite->prepareAt(at.first, at.second);
        else if (sprite) sprite->prepare();
        if (clip) clip->prepare();
    }
};

constexpr int kMaxAheadThreads = 2;

// Set on a thread drawing ahead: the flag that cancels its picture.
thread_local const std::atomic<bool>* t_cancelled = nullptr;

// The pictures queued ahead of need and the threads drawing them. A prepare() holds the queue (`held`) so
// the threads start nothing new while its own workers run.
struct Ahead {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::shared_ptr<Sprite>> queue;
    std::vector<std::thread> threads;
    int running = 0;  // threads alive
    int busy = 0;     // pictures being drawn now
    int held = 0;
    bool stopping = false;
    std::atomic<bool> cancelled{false};  // the pictures being drawn end at their next step

    ~Ahead() { stop(); }

    void stop() {
        std::vector<std::thread> joining;
        {
            std::lock_guard lock(mutex);
            stopping = true;
            cancelled = true;
            queue.clear();
            joining.swap(threads);
        }
        changed.notify_all();
        for (std::thread& t : joining) t.join();
        std::lock_guard lock(mutex);
        stopping = false;
        cancelled = false;
    }

    void work() {
#if defined(__linux__)
        // The lowest share of a busy core: the frames being shown and a load's own workers come first. Not
        // SCHED_IDLE, which a busy machine may never run: a stop would then wait for a cancelled picture.
        setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 19);
#endif
        t_cancelled = &cancelled;
        std::unique_lock lock(mutex);
        for (;;) {
            changed.wait(lock, [&] { return stopping || (held == 0 && !queue.empty()) || queue.empty(); });
            if (stopping || queue.empty()) break;
            std::shared_ptr<Sprite> sprite = std::move(queue.front());
            queue.pop_front();
            ++busy;
            lock.unlock();
            try {
                sprite->prepare();
            } catch (const DrawingCancelled&) {
                // Left undrawn: whoever needs it later draws it again.
            }
            sprite.reset();
            lock.lock();
            --busy;
            changed.notify_all();
        }
        --running;
        changed.notify_all();
    }
};

Ahead& ahead() {
    static Ahead a;
    return a;
}

// Holds the queue ahead while a prepare() runs.
struct AheadHold {
    AheadHold() {
        std::lock_guard lock(ahead().mutex);
        ++ahead().held;
    }
    ~AheadHold() {
        {
            std::lock_guard lock(ahead().mutex);
            --ahead().held;
        }
        ahead().changed.notify_all();
    }
};

}  // namespace

void ContentPreparer::limitWorkerHeaps() {
#if defined(__GLIBC__)
    static const bool once = [] {
        const char* set = std::getenv("MALLOC_ARENA_MAX");
        if (!set || !*set) mallopt(M_ARENA_MAX, kWorkerHeaps);
        return true;
    }();
    (void)once;
#endif
}

void ContentPreparer::releaseFreedMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

void ContentPreparer::setThreadCount(int threads) { g_threads = std::max(0, threads); }

int ContentPreparer::threadCount() {
#ifdef __EMSCRIPTEN__
    return 0;
#else
    const int n = g_threads.load();
    return n < 0 ? defaultThreads() : n;
#endif
}

PrepareStats ContentPreparer::prepare(const ContentList& content, SDL_Renderer* renderer, bool pictures,
                                      bool sound) {
    const AheadHold hold;
    PrepareStats stats;
    std::vector<Job> workerJobs;  // pure generators
    std::vector<Job> gameJobs;    // made on this thread (file decoding goes through SDL)
    // Clips first: a music piece is the longest single job, so it starts while pictures fill the others.
    if (sound)
        for (const auto& clip : content.clips())
            // A clip made on a thread of its own is not waited for: whoever plays it starts it when it is ready.
            if (!clip->prepared() && clip->ready()) {
                (clip->workerSafe() ? workerJobs : gameJobs).push_back(Job{nullptr, clip.get()});
                ++stats.clips;
            }
    std::vector<const Sprite*> madeBefore;  // by an earlier scene: they may still need this renderer's texture
    std::unordered_map<const Sprite*, std::pair<int, int>> drawnAt;  // made at the size they are drawn
    const bool atSize = renderer && SdlRenderContext::scalesInSoftware(renderer);
    for (const auto& sprite : content.sprites()) {
        if (!pictures) break;
        if (const std::pair<int, int> at = content.drawnAt(sprite.get()); atSize && at.first > 0) {
            drawnAt.emplace(sprite.get(), at);
            workerJobs.push_back(Job{sprite.get(), nullptr, at});
            ++stats.sprites;
            continue;
        }
        if (sprite->drawn()) {
            madeBefore.push_back(sprite.get());
            continue;
        }
        workerJobs.push_back(Job{sprite.get(), nullptr});
        ++stats.sprites;
    }

    const int threads = std::min<int>(threadCount(), static_cast<int>(workerJobs.size()));
    std::mutex mutex;
    std::condition_variable ready;
    std::deque<const Sprite*> done;  // drawn pictures waiting for their upload
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t i = next++; i < workerJobs.size(); i = next++) {
            workerJobs[i].run();
            if (workerJobs[i].sprite) {
                std::lock_guard lock(mutex);
                done.push_back(workerJobs[i].sprite);
            }
            ready.notify_one();
        }
    };

    auto upload = [&](const Sprite* sprite) {
        if (!renderer) return;
        const auto at = drawnAt.find(sprite);
        SDL_Texture* made = at != drawnAt.end() ? sprite->textureAt(renderer, at->second.first, at->second.second)
                                                : sprite->texture(renderer);
        if (made) ++stats.uploaded;
    };

    if (threads <= 0) {
        for (const Job& job : workerJobs) {
            job.run();
            if (job.sprite) upload(job.sprite);
        }
    } else {
        std::vector<std::thread> pool;
        pool.reserve(static_cast<size_t>(threads));
        for (int t = 0; t < threads; ++t) pool.emplace_back(work);
        // Meanwhile this thread does what must stay here, then uploads pictures as they come.
        for (const Job& job : gameJobs) job.run();
        gameJobs.clear();
        size_t uploadedFromWorkers = 0;
        size_t drawnSprites = stats.sprites;
        while (uploadedFromWorkers < drawnSprites) {
            const Sprite* sprite = nullptr;
            {
                std::unique_lock lock(mutex);
                ready.wait(lock, [&] { return !done.empty(); });
                sprite = done.front();
                done.pop_front();
            }
            upload(sprite);
            ++uploadedFromWorkers;
        }
        for (std::thread& t : pool) t.join();
    }
    for (const Job& job : gameJobs) job.run();
    if (renderer)
        for (const Sprite* sprite : madeBefore) sprite->texture(renderer);
    return stats;
}

void ContentPreparer::collectTree(const GameObject& root, ContentList& out) {
    for (const auto& component : root.components()) component->collectContent(out);
    for (const auto& child : root.children())
        if (child && !child->ended()) collectTree(*child, out);
}

void ContentPreparer::collectWorld(const World& world, ContentList& out) {
    world.forEachObject([&](GameObject& object) {
        if (!object.activeInHierarchy()) return;
        for (const auto& component : object.components()) component->collectContent(out);
    });
}

PrepareStats ContentPreparer::prepareWorld(const World& world, SDL_Renderer* renderer, bool pictures,
                                           bool sound) {
    ContentList content;
    collectWorld(world, content);
    return prepare(content, renderer, pictures, sound);
}

void ContentPreparer::prepareAhead(const ContentList& content) {
    const int limit = std::min(threadCount(), kMaxAheadThreads);
    if (limit <= 0) return;
    Ahead& a = ahead();
    std::lock_guard lock(a.mutex);
    for (const auto& sprite : content.sprites())
        if (!sprite->drawn()) a.queue.push_back(sprite);
    // Threads that ran dry have ended (or are ending): they are joined here before new ones start.
    if (a.running == 0)
        for (std::thread& t : a.threads) t.join();
    if (a.running == 0) a.threads.clear();
    while (a.running < limit && static_cast<std::size_t>(a.running) < a.queue.size()) {
        try {
            a.threads.emplace_back([&a] { a.work(); });
        } catch (const std::system_error&) {
            break;  // no thread to spare: the pictures are made on demand as before
        }
        ++a.running;
    }
    a.changed.notify_all();
}

std::size_t ContentPreparer::aheadPending() {
    Ahead& a = ahead();
    std::lock_guard lock(a.mutex);
    return a.queue.size() + static_cast<std::size_t>(a.busy);
}

void ContentPreparer::finishAhead() {
    Ahead& a = ahead();
    std::unique_lock lock(a.mutex);
    a.changed.wait(lock, [&] { return (a.queue.empty() && a.busy == 0) || a.running == 0; });
}

void ContentPreparer::stopAhead() { ahead().stop(); }

void ContentPreparer::checkCancelled() {
    if (t_cancelled && t_cancelled->load(std::memory_order_relaxed)) throw DrawingCancelled{};
}

void ContentPreparer::cancelAhead() {
    Ahead& a = ahead();
    {
        std::lock_guard lock(a.mutex);
        a.queue.clear();
    }
    a.changed.notify_all();
}

}  // namespace engine
