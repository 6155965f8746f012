#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "server/CampaignVerifier.h"
#include "server/Storage.h"

namespace server {

/// The process's one verifier: takes queued campaigns from the database (its own and other
/// processes'), plays their fights again one at a time and posts or refuses them.
class VerificationWorker {
public:
    VerificationWorker(Storage& storage, const CampaignVerifier& verifier, std::string name);
    ~VerificationWorker();

    /// Starts taking jobs on a thread of its own.
    void start();
    /// Finishes the job in hand and stops.
    void stop();
    /// A job was queued: look at once instead of at the next poll.
    void wake();
    /// Waits until job `id` is answered (by any process) or `timeout` has passed; its last status.
    std::optional<JobStatus> wait(std::int64_t id, std::chrono::milliseconds timeout);
    /// Takes and answers one job; false when none was waiting.
    bool runOne();
    /// Jobs answered by this worker.
    std::uint64_t answered() const { return m_answered; }

private:
    void loop();

    Storage& m_storage;
    const CampaignVerifier& m_verifier;
    std::string m_name;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_work;
    std::condition_variable m_done;
    bool m_stop = false;
    bool m_pending = false;
    std::atomic<std::uint64_t> m_answered{0};
};

}  // namespace server
