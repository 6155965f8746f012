#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "server/ReplayEngine.h"
#include "server/ServerOptions.h"

namespace httplib {
class Server;
}

namespace server {

class Api;
class CampaignVerifier;
class Storage;
class VerificationWorker;

/// One server process: its database, its verifier thread and its HTTP(S) listener.
class ServicesServer {
public:
    explicit ServicesServer(ServerOptions options, std::unique_ptr<ReplayEngine> engine = ReplayEngine::game());
    ~ServicesServer();

    /// Opens the database, starts the verifier and binds the address; false with `error` set.
    bool open(std::string& error);
    /// The bound port (the one chosen when 0 was asked for).
    int port() const { return m_port; }
    /// Serves until `stop`.
    void run();
    /// Ends `run` (from any thread, a signal's included); the verifier goes on.
    void stopListening();
    /// Stops serving and finishes the job in hand (from any thread, more than one at once).
    void stop();
    Storage& storage() { return *m_storage; }

private:
    ServerOptions m_options;
    std::unique_ptr<ReplayEngine> m_engine;
    std::unique_ptr<Storage> m_storage;
    std::unique_ptr<CampaignVerifier> m_verifier;
    std::unique_ptr<VerificationWorker> m_worker;
    std::unique_ptr<Api> m_api;
    std::unique_ptr<httplib::Server> m_http;
    int m_port = 0;
    std::atomic<bool> m_stopping{false};
    std::atomic<bool> m_serving{false};
};

}  // namespace server
