#include "server/ServicesServer.h"

#include <httplib.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

#include "server/Api.h"

namespace server {

ServicesServer::ServicesServer(ServerOptions options, std::unique_ptr<ReplayEngine> engine)
    : m_options(std::move(options)), m_engine(std::move(engine)) {}

ServicesServer::~ServicesServer() {
    stop();
}

bool ServicesServer::open(std::string& error) {
    try {
        const std::string where = m_options.databaseLocation();
        if (where.find("://") == std::string::npos) {
            const std::filesystem::path parent = std::filesystem::path(where).parent_path();
            if (!parent.empty()) std::filesystem::create_directories(parent);
        }
        m_storage = Storage::open(where, static_cast<std::size_t>(std::clamp(m_options.threads, 2, 16)));
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
    m_verifier = std::make_unique<CampaignVerifier>(*m_engine);
    if (m_options.verify) {
        char host[256] = "host";
        gethostname(host, sizeof host - 1);
        m_worker = std::make_unique<VerificationWorker>(*m_storage, *m_verifier,
                                                        std::string(host) + ":" + std::to_string(getpid()));
        m_worker->start();
    }
    m_api = std::make_unique<Api>(*m_storage, m_worker.get(), *m_verifier, m_options);
    if (!m_options.tlsCert.empty()) {
        auto tls = std::make_unique<httplib::SSLServer>(m_options.tlsCert.c_str(), m_options.tlsKey.c_str());
        if (!tls->is_valid()) {
            error = "the TLS certificate or key cannot be used";
            return false;
        }
        m_http = std::move(tls);
    } else {
        m_http = std::make_unique<httplib::Server>();
    }
    const int threads = m_options.threads;
    m_http->new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<std::size_t>(threads)); };
    m_http->set_read_timeout(10, 0);
    m_http->set_keep_alive_max_count(100);
    m_api->bind(*m_http);
    int listening = -1;
    m_http->set_socket_options([&listening](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        // Answers go out at once (the library writes head and body apart; Nagle would hold the body
        // for the client's delayed acknowledgement). Accepted sockets inherit it.
        setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        listening = sock;
    });
    m_port = m_options.port == 0 ? m_http->bind_to_any_port(m_options.host)
                                 : (m_http->bind_to_port(m_options.host, m_options.port) ? m_options.port : -1);
    if (m_port <= 0) {
        error = "cannot listen on " + m_options.host + ":" + std::to_string(m_options.port);
        return false;
    }
    // The library listens with a queue of five: a thousand players connecting at once would wait for
    // their connection to be tried again. Listening again on the socket only lengthens its queue.
    if (listening >= 0) ::listen(listening, 4096);
    return true;
}

void ServicesServer::run() {
    m_serving = true;
    if (m_http && !m_stopping) m_http->listen_after_bind();
    m_serving = false;
}

void ServicesServer::stopListening() {
    m_stopping = true;
    // The library's stop does nothing until its loop has begun: asked again until `run` has returned.
    while (m_http && m_serving) {
        m_http->stop();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

void ServicesServer::stop() {
    stopListening();
    if (m_worker) m_worker->stop();
}

}  // namespace server
