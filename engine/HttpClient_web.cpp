/*
 * Sends queued HTTP requests through the browser, one fetch at a time. send() files the handler
 * under a fresh id, queues the request and calls start(), which launches the front of the queue if
 * nothing is running. When the fetch ends, finished() turns it into a response, stores it in done
 * and calls start() again, so the queue drains without waiting for poll(). poll() later matches
 * the stored answers to their handlers by id.
 */
#include "engine/HttpClient.h"

#include <emscripten/fetch.h>

#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>

namespace engine {

// The browser's requests with the Fetch API: its callbacks come on the main thread between frames; the
// answers wait for poll() so both builds hand them over at the same point of a frame.
struct HttpClient::Impl {
    // Lives on the heap from start() until finished() deletes it, so it can outlast the Impl. It
    // owns the text and body the running fetch points into.
    struct Flight {
        Impl* owner = nullptr;
        std::uint64_t id = 0;
        HttpRequest request;
        std::vector<std::string> headerText;
        std::vector<const char*> headerPointers;
    };

    std::deque<std::pair<std::uint64_t, HttpRequest>> queue;
    std::deque<std::pair<std::uint64_t, HttpResponse>> done;
    std::map<std::uint64_t, Handler> handlers;
    // Non-null while a fetch runs; start() returns at once then, which keeps requests one at a
    // time.
    emscripten_fetch_t* current = nullptr;
    Flight* flight = nullptr;
    std::uint64_t next = 1;

    // Serves both success and failure, so an answer such as 404 still delivers its status and
    // body.
    static void finished(emscripten_fetch_t* fetch) {
        auto* f = static_cast<Flight*>(fetch->userData);
        HttpResponse out;
        out.status = fetch->status;
        if (fetch->numBytes > 0 && fetch->data) out.body.assign(fetch->data, static_cast<std::size_t>(fetch->numBytes));
        if (out.status == 0) out.error = fetch->statusText[0] ? fetch->statusText : "no answer";
        char value[32] = {};
        const size_t length = emscripten_fetch_get_response_headers_length(fetch);
        if (length > 0) {
            std::string all(length + 1, '\0');
            emscripten_fetch_get_response_headers(fetch, all.data(), all.size());
            for (char& c : all) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            const std::size_t at = all.find("retry-after:");
            if (at != std::string::npos) {
                // Skips the 12 characters of "retry-after:" and copies at most 31, leaving the
                // last zero as terminator. "Retry-After: 120" gives 120; a date has no leading
                // number, so end equals value and retryAfter stays -1, as it does for a day or
                // more.
                std::strncpy(value, all.c_str() + at + 12, sizeof value - 1);
                char* end = nullptr;
                const long seconds = std::strtol(value, &end, 10);
                if (end != value && seconds >= 0 && seconds < 86400) out.retryAfter = static_cast<int>(seconds);
            }
        }
        Impl* owner = f->owner;
        if (owner) {
            owner->done.emplace_back(f->id, std::move(out));
            // Cleared before start() below, which would otherwise see a running fetch and leave
            // the queue stalled.
            owner->current = nullptr;
            owner->flight = nullptr;
        }
        emscripten_fetch_close(fetch);
        delete f;
        if (owner) owner->start();
    }

    void start() {
        if (current || queue.empty()) return;
        auto* f = new Flight;
        f->owner = this;
        f->id = queue.front().first;
        f->request = std::move(queue.front().second);
        queue.pop_front();
        for (const auto& [name, value] : f->request.headers) {
            f->headerText.push_back(name);
            f->headerText.push_back(value);
        }
        // Pointers are taken only once headerText is complete, because growing the vector can move
        // its strings. One header yields name, value and the closing null.
        for (const std::string& s : f->headerText) f->headerPointers.push_back(s.c_str());
        f->headerPointers.push_back(nullptr);

        emscripten_fetch_attr_t attr;
        emscripten_fetch_attr_init(&attr);
        std::strncpy(attr.requestMethod, f->request.method.c_str(), sizeof attr.requestMethod - 1);
        attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
        attr.requestHeaders = f->headerPointers.data();
        if (!f->request.body.empty()) {
            attr.requestData = f->request.body.data();
            attr.requestDataSize = f->request.body.size();
        }
        attr.timeoutMSecs = static_cast<unsigned long>(f->request.timeoutMs);
        attr.userData = f;
        attr.onsuccess = finished;
        attr.onerror = finished;
        flight = f;
        current = emscripten_fetch(&attr, f->request.url.c_str());
    }
};

HttpClient::HttpClient() : m_impl(std::make_shared<Impl>()) {}

HttpClient::~HttpClient() {
    // The fetch in flight may still call back: it finds no owner and only frees itself.
    if (m_impl->flight) m_impl->flight->owner = nullptr;
}

void HttpClient::send(HttpRequest request, Handler handler) {
    const std::uint64_t id = m_impl->next++;
    m_impl->handlers[id] = std::move(handler);
    ++m_pending;
    m_impl->queue.emplace_back(id, std::move(request));
    m_impl->start();
}

void HttpClient::poll() {
    std::deque<std::pair<std::uint64_t, HttpResponse>> done;
    // Takes the whole batch first, so deliver() walks a deque that no new answer can be added to.
    done.swap(m_impl->done);
    deliver(std::move(done), m_impl->handlers);
}

}  // namespace engine
