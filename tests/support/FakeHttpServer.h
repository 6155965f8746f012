#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

/// A small HTTP/1.1 server on 127.0.0.1 for tests of the online client: each request is answered by the
/// test's handler (on the server's own thread), one connection at a time, closed after its answer.
class FakeHttpServer {
public:
    struct Request {
        std::string method;
        std::string path;  ///< with the query
        std::map<std::string, std::string> headers;  ///< names in lower case
        std::string body;
    };
    struct Answer {
        int status = 200;
        std::string body;
        std::vector<std::pair<std::string, std::string>> headers;
        /// Close the connection without an answer (a server that died, an answer lost on the way).
        bool hangUp = false;
    };
    using Handler = std::function<Answer(const Request&)>;

    explicit FakeHttpServer(Handler handler);
    ~FakeHttpServer();
    FakeHttpServer(const FakeHttpServer&) = delete;
    FakeHttpServer& operator=(const FakeHttpServer&) = delete;

    /// "http://127.0.0.1:PORT".
    std::string url() const { return "http://127.0.0.1:" + std::to_string(m_port); }
    int port() const { return m_port; }
    /// Every request so far, in order.
    std::vector<Request> requests() const;
    /// Replaces the handler for the requests still to come.
    void setHandler(Handler handler);

private:
    void serve();
    void answer(int client);

    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mutex;
    Handler m_handler;
    std::vector<Request> m_requests;
    std::thread m_thread;
};
