#include "engine/HttpClient.h"

#include <curl/curl.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

namespace engine {

namespace {

// curl_global_init once for the process, before any worker starts.
void initCurl() {
    static const bool done = [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        return true;
    }();
    (void)done;
}

size_t collect(char* data, size_t size, size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

// Header lines arrive one at a time; only Retry-After is kept.
size_t header(char* data, size_t size, size_t count, void* out) {
    const std::string line(data, size * count);
    static constexpr char name[] = "retry-after:";
    if (line.size() > sizeof name - 1) {
        bool match = true;
        for (std::size_t i = 0; i + 1 < sizeof name && match; ++i)
            match = static_cast<char>(std::tolower(static_cast<unsigned char>(line[i]))) == name[i];
        if (match) {
            char* end = nullptr;
            const long seconds = std::strtol(line.c_str() + sizeof name - 1, &end, 10);
            if (end != line.c_str() + sizeof name - 1 && seconds >= 0 && seconds < 86400)
                *static_cast<int*>(out) = static_cast<int>(seconds);
        }
    }
    return size * count;
}

int progress(void* stop, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<std::atomic<bool>*>(stop)->load() ? 1 : 0;
}

}  // namespace

struct HttpClient::Impl {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::pair<std::uint64_t, HttpRequest>> queue;
    std::deque<std::pair<std::uint64_t, HttpResponse>> done;
    std::map<std::uint64_t, Handler> handlers;  // main thread only
    std::atomic<bool> stop{false};
    std::uint64_t next = 1;

    void run() {
        CURL* curl = curl_easy_init();
        for (;;) {
            std::pair<std::uint64_t, HttpRequest> job;
            {
                std::unique_lock<std::mutex> lock(mutex);
                wake.wait(lock, [&] { return stop || !queue.empty(); });
                if (stop) break;
                job = std::move(queue.front());
                queue.pop_front();
            }
            HttpResponse response = perform(curl, job.second);
            if (stop) break;
            std::lock_guard<std::mutex> lock(mutex);
            done.emplace_back(job.first, std::move(response));
        }
        if (curl) curl_easy_cleanup(curl);
    }

    HttpResponse perform(CURL* curl, const HttpRequest& request) {
        HttpResponse out;
        if (!curl) {
            out.error = "the HTTP library could not start";
            return out;
        }
        curl_easy_reset(curl);
        curl_slist* headers = nullptr;
        for (const auto& [name, value] : request.headers) headers = curl_slist_append(headers, (name + ": " + value).c_str());
        // No "Expect: 100-continue" pause before a large body.
        headers = curl_slist_append(headers, "Expect:");
        curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        if (!request.body.empty() || request.method == "POST" || request.method == "PATCH") {
            curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
            curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        }
        // Only the server's own address: no redirects elsewhere (the token would follow), HTTP(S) only.
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeoutMs));
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(std::min(request.timeoutMs, 5000)));
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &out.body);
        curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, header);
        curl_easy_setopt(curl, CURLOPT_HEADERDATA, &out.retryAfter);
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, progress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &stop);
        const CURLcode rc = curl_easy_perform(curl);
        curl_slist_free_all(headers);
        if (rc != CURLE_OK) {
            out.body.clear();
            out.retryAfter = -1;
            out.error = curl_easy_strerror(rc);
            return out;
        }
        long status = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        out.status = static_cast<int>(status);
        return out;
    }
};

HttpClient::HttpClient() : m_impl(std::make_shared<Impl>()) {
    initCurl();
    // The worker shares its state: a client that goes (at quit) never waits for the network.
    std::thread([impl = m_impl] { impl->run(); }).detach();
}

HttpClient::~HttpClient() {
    {
        std::lock_guard<std::mutex> lock(m_impl->mutex);
        m_impl->stop = true;
    }
    m_impl->wake.notify_all();
}

void HttpClient::send(HttpRequest request, Handler handler) {
    const std::uint64_t id = m_impl->next++;
    m_impl->handlers[id] = std::move(handler);
    ++m_pending;
    {
        std::lock_guard<std::mutex> lock(m_impl->mutex);
        m_impl->queue.emplace_back(id, std::move(request));
    }
    m_impl->wake.notify_one();
}

void HttpClient::poll() {
    std::deque<std::pair<std::uint64_t, HttpResponse>> done;
    {
        std::lock_guard<std::mutex> lock(m_impl->mutex);
        done.swap(m_impl->done);
    }
    deliver(std::move(done), m_impl->handlers);
}

}  // namespace engine
