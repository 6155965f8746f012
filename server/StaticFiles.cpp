/*
 * Answers requests for files below one root folder, which the constructor resolves once and
 * `serve` only reads. A request passes through a chain of checks, each of which ends it with a
 * short plain-text answer: the raw name, its parts, the resolved place on disk, and whether a
 * regular file is there. What survives gets its caching headers, then perhaps a compressed sibling
 * in place of the file itself. The bytes go out last, through a callback that reads the open
 * stream piece by piece after `serve` has returned.
 */
#include "server/StaticFiles.h"

#include <httplib.h>

#include <fstream>
#include <map>
#include <memory>

namespace server {
namespace {

namespace fs = std::filesystem;

void plain(httplib::Response& res, int status, const std::string& text) {
    res.status = status;
    res.set_content(text, "text/plain; charset=utf-8");
}

// A hit counts only as a whole list item, with the start, a space or a comma before it and the
// end, a comma, a semicolon or a space after it. In "x-gzip, gzip" the hit at 2 follows a hyphen
// and is passed over; the one at 8 counts.
bool accepts(const std::string& header, const std::string& encoding) {
    for (std::size_t at = header.find(encoding); at != std::string::npos; at = header.find(encoding, at + 1)) {
        const bool startOk = at == 0 || header[at - 1] == ' ' || header[at - 1] == ',';
        const std::size_t end = at + encoding.size();
        const bool endOk = end == header.size() || header[end] == ',' || header[end] == ';' || header[end] == ' ';
        if (startOk && endOk) return true;
    }
    return false;
}

}  // namespace

StaticFiles::StaticFiles(const fs::path& root) {
    std::error_code ec;
    // Links and dot parts are resolved here because `serve` compares this path as text with a file
    // path resolved the same way.
    m_root = fs::weakly_canonical(fs::absolute(root), ec);
    if (ec) m_root = fs::absolute(root);
}

std::string StaticFiles::typeOf(const fs::path& file) {
    static const std::map<std::string, std::string> types = {
        {".html", "text/html; charset=utf-8"},  {".js", "text/javascript; charset=utf-8"},
        {".wasm", "application/wasm"},          {".data", "application/octet-stream"},
        {".json", "application/json"},          {".webmanifest", "application/manifest+json"},
        {".png", "image/png"},                  {".mp4", "video/mp4"},
        {".webm", "video/webm"},                {".txt", "text/plain; charset=utf-8"},
        {".css", "text/css; charset=utf-8"},    {".svg", "image/svg+xml"},
        {".ico", "image/x-icon"}};
    auto it = types.find(file.extension().string());
    return it == types.end() ? "application/octet-stream" : it->second;
}

void StaticFiles::serve(const httplib::Request& req, httplib::Response& res) const {
    std::string name = req.path;  // already percent-decoded
    // A NUL would end the name early in the system's file calls, so the file opened would not be
    // the name checked.
    if (name.empty() || name[0] != '/' || name.find('\0') != std::string::npos) return plain(res, 400, "bad address");
    if (name.back() == '/') name += "index.html";
    // No part may climb out or be hidden; what is left must resolve inside the root.
    for (const auto& part : fs::path(name))
        if (part == ".." || (part.string().size() > 1 && part.string()[0] == '.'))
            return plain(res, 403, "outside the page");
    std::error_code ec;
    // `relative_path` drops the leading slash; joining an absolute path would replace the root
    // instead of extending it. Links are followed here, so one that points outside fails the next
    // test.
    const fs::path file = fs::weakly_canonical(m_root / fs::path(name).relative_path(), ec);
    // The closing slash keeps a sibling out: with the root /srv/web, the file /srv/web-old/a must
    // not match.
    const std::string rootText = m_root.string() + "/";
    if (ec || file.string().compare(0, rootText.size(), rootText) != 0) return plain(res, 403, "outside the page");
    if (!fs::is_regular_file(file, ec)) return plain(res, 404, "not found: " + name);

    const std::string ext = file.extension().string();
    res.set_header("Cache-Control", ext == ".html" || file.filename() == "sw.js" ? "no-cache" : "public, max-age=60");
    // Sent with uncompressed answers too, so a shared cache does not hand one client's encoding to
    // another.
    res.set_header("Vary", "Accept-Encoding");
    fs::path body = file;
    const auto stamp = fs::last_write_time(file, ec);
    const std::string acceptEncoding = req.get_header_value("Accept-Encoding");
    // The order is the preference: br wins when both are accepted and both copies exist.
    for (const auto& [encoding, suffix] : {std::pair{"br", ".br"}, std::pair{"gzip", ".gz"}}) {
        if (!accepts(acceptEncoding, encoding)) continue;
        fs::path copy = file;
        // `+=` appends to the name itself, app.wasm to app.wasm.br, where `/=` would look inside a
        // folder.
        copy += suffix;
        std::error_code cec;
        // A copy up to one second older than the file still counts; one two seconds older is stale
        // and the next encoding is tried.
        if (!fs::is_regular_file(copy, cec) || fs::last_write_time(copy, cec) < stamp - std::chrono::seconds(1)) continue;
        // Only the bytes change. The type is still looked up from `file`, as .br and .gz are not
        // in the table.
        body = copy;
        res.set_header("Content-Encoding", encoding);
        break;
    }
    const auto size = static_cast<std::size_t>(fs::file_size(body, ec));
    if (ec) return plain(res, 404, "not found: " + name);
    // Shared, because the callback outlives this call and must be copyable, which a stream is not.
    auto stream = std::make_shared<std::ifstream>(body, std::ios::binary);
    if (!*stream) return plain(res, 404, "not found: " + name);
    // A sized provider: the library neither compresses it again nor reads it all at once, and it
    // answers ranges on it.
    res.set_content_provider(size, typeOf(file), [stream](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
        char buf[64 * 1024];
        // A short read leaves the stream failed, and `seekg` does nothing on a failed stream.
        stream->clear();
        stream->seekg(static_cast<std::streamoff>(offset));
        while (length > 0) {
            const std::size_t want = std::min(length, sizeof buf);
            stream->read(buf, static_cast<std::streamsize>(want));
            const auto got = static_cast<std::size_t>(stream->gcount());
            // Nothing read means the file is now shorter than the size announced; false gives up
            // the answer.
            if (got == 0 || !sink.write(buf, got)) return false;
            length -= got;
        }
        return true;
    });
}

}  // namespace server
