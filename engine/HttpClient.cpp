#include "engine/HttpClient.h"

// Calls go through the pointers of Curl below, so the header's type-checking macros stay out of the way.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>
#include <dlfcn.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <type_traits>

namespace engine {

namespace {

/// libcurl, opened when the first client is made rather than linked: it and the libraries it brings (TLS,
/// Kerberos, LDAP, SSH...) are a good part of a start's loading, and only online play uses them. Without it
/// every request ends with no answer and says why.
struct Curl {
    decltype(&::curl_global_init) global_init = nullptr;
    decltype(&::curl_easy_init) easy_init = nullptr;
    decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&::curl_easy_reset) easy_reset = nullptr;
    decltype(&::curl_easy_setopt) easy_setopt = nullptr;
    decltype(&::curl_easy_perform) easy_perform = nullptr;
    decltype(&::curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&::curl_easy_strerror) easy_strerror = nullptr;
    decltype(&::curl_slist_append) slist_append = nullptr;
    decltype(&::curl_slist_free_all) slist_free_all = nullptr;

    bool open() {
        void* library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (!library) return false;
        bool ok = true;
        const auto resolve = [&](auto& function, const char* name) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(library, name));
            ok = ok && function != nullptr;
        };
        resolve(global_init, "curl_global_init");
        resolve(easy_init, "curl_easy_init");
        resolve(easy_cleanup, "curl_easy_cleanup");
        resolve(easy_reset, "curl_easy_reset");
        resolve(easy_setopt, "curl_easy_setopt");
        resolve(easy_perform, "curl_easy_perform");
        resolve(easy_getinfo, "curl_easy_getinfo");
        resolve(easy_strerror, "curl_easy_strerror");
        resolve(slist_append, "curl_slist_append");
        resolve(slist_free_all, "curl_slist_free_all");
        return ok;  // a library found lacking stays loaded, unused
    }
};

// Opened and curl_global_init'ed once for the process, before any worker starts; null when it cannot be.
const Curl* curlLibrary() {
    static const Curl* library = [] {
        auto* curl = new Curl;  // kept for the process, as the library is
        if (!curl->open()) {
            delete curl;
            return static_cast<const Curl*>(nullptr);
        }
        curl->global_init(CURL_GLOBAL_DEFAULT);
        return static_cast<const Curl*>(curl);
    }();
    return library;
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

    const Curl* lib = nullptr;

    void run() {
        CURL* curl = lib ? lib->easy_init() : nullptr;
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
        if (curl) lib->easy_cleanup(curl);
    }

    HttpResponse perform(CURL* curl, const HttpRequest& request) {
        HttpResponse out;
        if (!lib) {
            out.error = "the HTTP library (libcurl) is not installed";
            return out;
        }
        if (!curl) {
            out.error = "the HTTP library could not start";
            return out;
        }
        lib->easy_reset(curl);
        curl_slist* headers = nullptr;
        for (const auto& [name, value] : request.headers) headers = lib->slist_append(headers, (name + ": " + value).c_str());
        // No "Expect: 100-continue" pause before a large body.
        headers = lib->slist_append(headers, "Expect:");
        lib->easy_setopt(curl, CURLOPT_URL, request.url.c_str());
        lib->easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
        lib->easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        if (!request.body.empty() || request.method == "POST" || request.method == "PATCH") {
            lib->easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
            lib->easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        }
        // Only the server's own address: no redirects elsewhere (the token would follow), HTTP(S) only.
        lib->easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
        lib->easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        lib->easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeoutMs));
        lib->easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(std::min(request.timeoutMs, 5000)));
        lib->easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        lib->easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
        lib->easy_setopt(curl, CURLOPT_WRITEDATA, &out.body);
        lib->easy_setopt(curl, CURLOPT_HEADERFUNCTION, header);
        lib->easy_setopt(curl, CURLOPT_HEADERDATA, &out.retryAfter);
        lib->easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        lib->easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, progress);
        lib->easy_setopt(curl, CURLOPT_XFERINFODATA, &stop);
        const CURLcode rc = lib->easy_perform(curl);
        lib->slist_free_all(headers);
        if (rc != CURLE_OK) {
            out.body.clear();
            out.retryAfter = -1;
            out.error = lib->easy_strerror(rc);
            return out;
        }
        long status = 0;
        lib->easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        out.status = static_cast<int>(status);
        return out;
    }
};

HttpClient::HttpClient() : m_impl(std::make_shared<Impl>()) {
    m_impl->lib = curlLibrary();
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
