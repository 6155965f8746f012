/*
 * Answers HTTP requests on a loopback port with whatever the test's handler returns, and records
 * them. The constructor opens the socket and starts one thread, which takes a connection, reads
 * the request, replies and closes before it accepts the next. The handler and the recorded
 * requests are shared with the test under one mutex.
 */
#include "tests/support/FakeHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>

namespace {

// An unlisted status still gets a word, which keeps the status line complete.
const char* reasonPhrase(int status) {
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 202: return "Accepted";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 404: return "Not Found";
    case 409: return "Conflict";
    case 422: return "Unprocessable Content";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

}  // namespace

FakeHttpServer::FakeHttpServer(Handler handler) : m_handler(std::move(handler)) {
    m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
    int on = 1;
    ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free port; getsockname below reads back which one it was.
    addr.sin_port = 0;
    ::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(m_listen, 16);
    socklen_t len = sizeof addr;
    ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len);
    m_port = ntohs(addr.sin_port);
    // Started last, when the socket is listening and the port is known.
    m_thread = std::thread([this] { serve(); });
}

FakeHttpServer::~FakeHttpServer() {
    // The loop looks at this flag between connections, at most 20 ms apart when idle. The socket
    // is closed only after the join, so the thread never polls a closed descriptor.
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
    ::close(m_listen);
}

std::vector<FakeHttpServer::Request> FakeHttpServer::requests() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

// Takes effect from the next request that copies the handler; one already being answered keeps the
// old one.
void FakeHttpServer::setHandler(Handler handler) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_handler = std::move(handler);
}

void FakeHttpServer::serve() {
    while (!m_stop) {
        pollfd p{m_listen, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) continue;
        const int client = ::accept(m_listen, nullptr, nullptr);
        if (client < 0) continue;
        answer(client);
        ::close(client);
    }
}

void FakeHttpServer::answer(int client) {
    std::string data;
    char buf[65536];
    std::size_t headerEnd = std::string::npos;
    std::size_t length = 0;
    // Reads the head, then the body its Content-Length names.
    for (;;) {
        pollfd p{client, POLLIN, 0};
        // A client that stays silent for five seconds, or closes early, is dropped without a reply
        // and without being recorded.
        if (::poll(&p, 1, 5000) <= 0) return;
        const ssize_t n = ::recv(client, buf, sizeof buf, 0);
        if (n <= 0) return;
        data.append(buf, static_cast<std::size_t>(n));
        // The head may arrive in pieces, so the search runs on all data so far, and the length is
        // read once, when the blank line appears.
        if (headerEnd == std::string::npos) {
            headerEnd = data.find("\r\n\r\n");
            if (headerEnd == std::string::npos) continue;
            std::string lower = data.substr(0, headerEnd);
            for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            const std::size_t at = lower.find("content-length:");
            // 15 is the length of "content-length:", and strtoul skips the space after it. Without
            // the header the length stays 0.
            if (at != std::string::npos) length = std::strtoul(lower.c_str() + at + 15, nullptr, 10);
        }
        // With the blank line found at 100 and a length of 20, the request is complete at 100 + 4
        // + 20 = 124 bytes.
        if (data.size() >= headerEnd + 4 + length) break;
    }
    Request r;
    const std::string head = data.substr(0, headerEnd);
    std::size_t lineEnd = head.find("\r\n");
    const std::string first = head.substr(0, lineEnd);
    // The path lies between the first and last space: in "POST /v1/x HTTP/1.1" they are at 4 and
    // 10, which gives the five characters from 5.
    const std::size_t sp1 = first.find(' '), sp2 = first.rfind(' ');
    r.method = first.substr(0, sp1);
    r.path = first.substr(sp1 + 1, sp2 - sp1 - 1);
    // lineEnd marks the break before the line to read. The last header has no break after it, so
    // next becomes npos and ends the loop.
    while (lineEnd != std::string::npos && lineEnd < head.size()) {
        const std::size_t next = head.find("\r\n", lineEnd + 2);
        const std::string line = head.substr(lineEnd + 2, next == std::string::npos ? std::string::npos : next - lineEnd - 2);
        const std::size_t colon = line.find(':');
        if (colon != std::string::npos) {
            std::string name = line.substr(0, colon);
            // Names are stored in lower case, so tests must look them up that way; a repeated
            // header keeps its last value.
            for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            std::string value = line.substr(colon + 1);
            while (!value.empty() && value.front() == ' ') value.erase(value.begin());
            r.headers[name] = value;
        }
        lineEnd = next;
    }
    r.body = data.substr(headerEnd + 4, length);
    Handler handler;
    {
        // The handler is copied here and called after the lock is released, so it may itself call
        // requests or setHandler without a deadlock.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_requests.push_back(r);
        handler = m_handler;
    }
    const Answer a = handler ? handler(r) : Answer{404, "{\"error\":\"no handler\"}", {}, false};
    // Closes the connection without a reply, though the request has been recorded.
    if (a.hangUp) return;
    std::string out = "HTTP/1.1 " + std::to_string(a.status) + " " + reasonPhrase(a.status) + "\r\n";
    for (const auto& [name, value] : a.headers) out += name + ": " + value + "\r\n";
    out += "Content-Length: " + std::to_string(a.body.size()) + "\r\nConnection: close\r\n\r\n" + a.body;
    for (std::size_t sent = 0; sent < out.size();) {
        // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a closed peer
        // into an error return instead of a SIGPIPE that would end the test process.
        const ssize_t n = ::send(client, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;
        sent += static_cast<std::size_t>(n);
    }
}
