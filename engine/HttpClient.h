#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

/// One HTTP request.
struct HttpRequest {
    std::string method = "GET";
    std::string url;
    /// Header lines as name and value ("Authorization", "Bearer ..."): never logged or traced here.
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    /// The whole exchange's limit; a request past it ends with no answer.
    int timeoutMs = 15000;
};

/// How a request ended.
struct HttpResponse {
    /// The HTTP status; 0 when no answer came (no network, refused, timed out, cancelled).
    int status = 0;
    std::string body;
    /// Why no answer came (status 0): one line.
    std::string error;
    /// The Retry-After header in seconds; -1 when absent or not a number of seconds.
    int retryAfter = -1;
};

/// Sends HTTP requests without holding up the frame: the desktop's on a worker thread with libcurl, the
/// browser's with the Fetch API. Each answer is handed to its handler on the main thread, in poll(),
/// which the owner calls every frame. Requests run one at a time, in the order sent. Destroying the
/// client abandons what is queued and cuts short the request in flight; their handlers never run.
class HttpClient {
public:
    using Handler = std::function<void(const HttpResponse&)>;

    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    /// Queues a request; `handler` runs in a later poll() with its answer.
    void send(HttpRequest request, Handler handler);
    /// Runs the handlers of the requests that have ended since the last call (main thread).
    void poll();
    /// Requests sent whose handler has not run yet.
    std::size_t pending() const { return m_pending; }

private:
    using Finished = std::deque<std::pair<std::uint64_t, HttpResponse>>;
    /// Runs the handler of each finished request (by its id) and forgets it: both platforms' poll().
    void deliver(Finished finished, std::map<std::uint64_t, Handler>& handlers);

    struct Impl;
    std::shared_ptr<Impl> m_impl;
    std::size_t m_pending = 0;
};

}  // namespace engine
