// What else one server address serves: the browser build's files (--web) and HTTPS (--tls-cert/--tls-key).
#include <gtest/gtest.h>

#include <fstream>

#include "ServerFixture.h"

namespace {

namespace fs = std::filesystem;

// Creates the folders on the way. The stream is a temporary that closes at the end of its
// statement, so the file is complete on return.
void write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// Takes its folder, servers and clients from ServerTest; the name is needed for the parameters
// below.
class ServedFiles : public ServerTest {};

// Fills a folder with files whose compressed copies hold different text from the originals, so the
// body of an answer shows which file was sent. Hidden files and paths that lead out of the folder
// must be refused with 403, while a name that does not exist gives 404.
TEST_P(ServedFiles, TheBrowserBuildIsServedFromInsideItsFolderOnly) {
    const fs::path web = dir / "web";
    write(web / "index.html", "<p>page</p>");
    write(web / "index.html.gz", "gzip copy");
    write(web / "index.js", "script");
    write(web / "index.js.br", "brotli copy");
    write(web / "index.js.gz", "gzip copy of the script");
    // Has no compressed copy: a request that accepts gzip must get the plain file with no
    // Content-Encoding.
    write(web / "index.wasm", "wasm");
    write(web / "introvideo.mp4", "0123456789");
    write(web / ".hidden", "no");
    write(dir / "secret.txt", "outside");
    // The link lies inside the folder but its target does not, so a check of the requested path
    // alone would let it through.
    fs::create_symlink(dir / "secret.txt", web / "link.txt");
    server::ServerOptions options;
    options.webDir = web.string();
    startServer(options);
    httplib::Client c = client();
    c.set_decompress(false);  // the precompressed copies are checked as sent

    // One request and its expected answer. For a status other than 200 the last three fields are
    // not compared.
    struct Case {
        std::string path;
        std::string acceptEncoding;
        int status;
        std::string type;
        std::string encoding;
        std::string body;
    };
    // With both copies present and accepted, br is preferred to gzip. The climb out of the folder
    // is tried with plain dots and with percent-encoded ones, which mean the same once decoded.
    const std::vector<Case> cases = {
        {"/", "", 200, "text/html; charset=utf-8", "", "<p>page</p>"},
        {"/index.html", "gzip, deflate", 200, "text/html; charset=utf-8", "gzip", "gzip copy"},
        {"/index.js", "gzip, br", 200, "text/javascript; charset=utf-8", "br", "brotli copy"},
        {"/index.js", "gzip", 200, "text/javascript; charset=utf-8", "gzip", "gzip copy of the script"},
        {"/index.js", "", 200, "text/javascript; charset=utf-8", "", "script"},
        {"/index.wasm", "gzip", 200, "application/wasm", "", "wasm"},
        {"/missing.js", "", 404, "", "", ""},
        {"/.hidden", "", 403, "", "", ""},
        {"/link.txt", "", 403, "", "", ""},
        {"/../secret.txt", "", 403, "", "", ""},
        {"/%2e%2e/secret.txt", "", 403, "", "", ""},
    };
    for (const Case& k : cases) {
        httplib::Headers headers;
        if (!k.acceptEncoding.empty()) headers.emplace("Accept-Encoding", k.acceptEncoding);
        httplib::Result r = c.Get(k.path.c_str(), headers);
        ASSERT_TRUE(r) << k.path << ": " << httplib::to_string(r.error());
        EXPECT_EQ(r->status, k.status) << k.path;
        if (k.status != 200) continue;
        EXPECT_EQ(r->get_header_value("Content-Type"), k.type) << k.path;
        EXPECT_EQ(r->get_header_value("Content-Encoding"), k.encoding) << k.path << " " << k.acceptEncoding;
        EXPECT_EQ(r->body, k.body) << k.path << " " << k.acceptEncoding;
    }
    // The movie is fetched in ranges; the services still answer beside the page.
    httplib::Result r = c.Get("/introvideo.mp4", {{"Range", "bytes=2-5"}});
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 206);
    EXPECT_EQ(r->body, "2345");
    EXPECT_EQ(c.Get("/v1/health")->status, 200);
}

// Makes a throwaway certificate with the openssl command and sends one request over TLS. Where the
// command does not succeed the test is skipped, not failed.
TEST_P(ServedFiles, WithACertificateTheServicesAreServedOverHttps) {
    const fs::path cert = dir / "cert.pem", key = dir / "key.pem";
    // -nodes leaves the key unencrypted, so the server can load it without a passphrase.
    const std::string make = "openssl req -x509 -newkey rsa:2048 -nodes -subj /CN=localhost -days 1 -keyout '" +
                             key.string() + "' -out '" + cert.string() + "' >/dev/null 2>&1";
    if (std::system(make.c_str()) != 0) GTEST_SKIP() << "the openssl command is missing; no certificate to test with";
    server::ServerOptions options;
    options.tlsCert = cert.string();
    options.tlsKey = key.string();
    server::ServicesServer& s = startServer(options);
    // Connects by address while the certificate names localhost and is signed by no authority, so
    // verification is off for this client.
    httplib::SSLClient tls("127.0.0.1", s.port());
    tls.enable_server_certificate_verification(false);  // self-signed for the test
    httplib::Result r = tls.Get("/v1/health");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);
    EXPECT_EQ(answer(r)["status"], "ok");
}

// One kind of database is enough, as the files and the certificate do not come from it.
INSTANTIATE_TEST_SUITE_P(Databases, ServedFiles, ::testing::Values("sqlite"), databaseName);

}  // namespace
