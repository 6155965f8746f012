#pragma once

#include <filesystem>
#include <string>

namespace httplib {
struct Request;
struct Response;
}  // namespace httplib

namespace server {

/// Serves the browser build's files from one folder: only regular files inside it, with their MIME
/// types, the precompressed copy (.br, else .gz) the browser accepts when it is not older than the
/// file, and ranges on uncompressed files (the movie).
class StaticFiles {
public:
    explicit StaticFiles(const std::filesystem::path& root);
    void serve(const httplib::Request& req, httplib::Response& res) const;
    /// The MIME type of a file name by its extension.
    static std::string typeOf(const std::filesystem::path& file);

private:
    std::filesystem::path m_root;
};

}  // namespace server
