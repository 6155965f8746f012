#include "server/VerificationWorker.h"

#include <iostream>

namespace server {
namespace {

// A job whose taker has said nothing for this long (its process died) is taken again.
constexpr std::int64_t kStaleMs = 5 * 60 * 1000;
// How often the queue is looked at when nobody wakes the worker (other processes' jobs).
constexpr auto kPoll = std::chrono::milliseconds(200);

}  // namespace

VerificationWorker::VerificationWorker(Storage& storage, const CampaignVerifier& verifier, std::string name)
    : m_storage(storage), m_verifier(verifier), m_name(std::move(name)) {}

VerificationWorker::~VerificationWorker() { stop(); }

void VerificationWorker::start() {
    std::lock_guard lock(m_mutex);
    if (m_thread.joinable()) return;
    m_stop = false;
    m_thread = std::thread([this] { loop(); });
}

void VerificationWorker::stop() {
    std::thread running;
    {
        // Any thread may stop the worker, and more than one at once: only the first joins it.
        std::lock_guard lock(m_mutex);
        m_stop = true;
        running = std::move(m_thread);
    }
    m_work.notify_all();
    if (running.joinable()) running.join();
}

void VerificationWorker::wake() {
    {
        std::lock_guard lock(m_mutex);
        m_pending = true;
    }
    m_work.notify_one();
}

bool VerificationWorker::runOne() {
    std::optional<Job> job = m_storage.claim(m_name, kStaleMs);
    if (!job) return false;
    const CampaignClaim claim{job->leaderboard, job->fighter, job->score, job->replays};
    const Verdict verdict = m_verifier.verify(claim);
    if (verdict.ok)
        m_storage.complete(*job, verdict.hashes);
    else
        m_storage.refuse(job->id, verdict.status, verdict.error);
    ++m_answered;
    m_done.notify_all();
    return true;
}

void VerificationWorker::loop() {
    auto lastPurge = std::chrono::steady_clock::now();
    for (;;) {
        bool worked = false;
        try {
            worked = runOne();
            if (!worked && std::chrono::steady_clock::now() - lastPurge > std::chrono::minutes(10)) {
                lastPurge = std::chrono::steady_clock::now();
                m_storage.purgeAnswered();
            }
        } catch (const std::exception& e) {
            std::cerr << "zanfray-server: verification: " << e.what() << "\n";
        }
        std::unique_lock lock(m_mutex);
        if (m_stop) return;
        if (worked) continue;
        m_work.wait_for(lock, kPoll, [&] { return m_stop || m_pending; });
        m_pending = false;
        if (m_stop) return;
    }
}

std::optional<JobStatus> VerificationWorker::wait(std::int64_t id, std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        std::optional<JobStatus> status = m_storage.jobStatus(id);
        if (!status || status->state == JobStatus::State::Done || status->state == JobStatus::State::Refused)
            return status;
        const auto now = std::chrono::steady_clock::now();
        if (now >= end) return status;
        // Woken by this process's answers; another process's answer is seen at the next look.
        std::unique_lock lock(m_mutex);
        m_done.wait_for(lock, std::min<std::chrono::steady_clock::duration>(end - now, std::chrono::milliseconds(250)));
    }
}

}  // namespace server
