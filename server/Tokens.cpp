/*
 * Makes random tokens and ids, and turns bytes into hex, base64 and SHA-256 text. Tokens and ids
 * draw on the same random source and differ in their encoding: base64 for tokens, hex for ids and
 * digests. No state is kept between calls. A failing random source throws, while malformed base64
 * is an ordinary outcome, reported as nullopt.
 */
#include "server/Tokens.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <stdexcept>

namespace server {
namespace {

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::vector<std::uint8_t> randomBytes(std::size_t n) {
    std::vector<std::uint8_t> bytes(n);
    // Without the throw, the zero-filled vector could go out as a token that anyone can predict.
    if (RAND_bytes(bytes.data(), static_cast<int>(n)) != 1) throw std::runtime_error("no random bytes available");
    return bytes;
}

std::string hex(std::span<const std::uint8_t> data) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(data.size() * 2);
    for (std::uint8_t b : data) {
        // High half first: 0xA5 gives "a5".
        out.push_back(digits[b >> 4]);
        out.push_back(digits[b & 15]);
    }
    return out;
}

int base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

std::string Tokens::newToken() {
    // 32 bytes are ten groups of three and two bytes over, so the text has 44 characters, the last
    // of them one '='.
    std::string text = encodeBase64(randomBytes(32));
    // '+' and '/' have meanings of their own in URLs. `decodeBase64` knows only the standard
    // alphabet and refuses the two replacements.
    for (char& c : text) c = c == '+' ? '-' : c == '/' ? '_' : c;
    while (!text.empty() && text.back() == '=') text.pop_back();
    return text;
}

std::string Tokens::newId(std::size_t bytes) { return hex(randomBytes(bytes)); }

std::string Tokens::sha256(std::span<const std::uint8_t> data) {
    std::uint8_t digest[SHA256_DIGEST_LENGTH];
    SHA256(data.data(), data.size(), digest);
    return hex(digest);
}

std::string Tokens::sha256(std::string_view text) {
    return sha256(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

std::optional<std::vector<std::uint8_t>> Tokens::decodeBase64(std::string_view text) {
    while (!text.empty() && text.back() == '=') text.remove_suffix(1);
    // One character over a group of four carries 6 bits, too few for a byte; two give one byte and
    // three give two.
    if (text.size() % 4 == 1) return std::nullopt;
    std::vector<std::uint8_t> out;
    out.reserve(text.size() * 3 / 4);
    std::uint32_t acc = 0;
    int bits = 0;
    for (char c : text) {
        const int v = base64Value(c);
        if (v < 0) return std::nullopt;
        // Old bits are never cleared: they shift out at the top, and the cast below keeps just the
        // 8 wanted. "TWE=" gives 19, 22, 4, hence the bytes 0x4D and 0x61 with two zero bits left;
        // "TWF=" leaves 01 and is refused.
        acc = (acc << 6) | static_cast<std::uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<std::uint8_t>(acc >> bits));
        }
    }
    // Leftover bits must be zero: one text, one byte string.
    if (bits > 0 && (acc & ((1u << bits) - 1)) != 0) return std::nullopt;
    return out;
}

std::string Tokens::encodeBase64(std::span<const std::uint8_t> data) {
    std::string out;
    out.reserve((data.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 2 < data.size(); i += 3) {
        const std::uint32_t v = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
        out += {kBase64[v >> 18], kBase64[(v >> 12) & 63], kBase64[(v >> 6) & 63], kBase64[v & 63]};
    }
    // One byte over gives two characters and two '=': 0x4D becomes "TQ==". With nothing over,
    // neither branch runs.
    if (i + 1 == data.size()) {
        const std::uint32_t v = data[i] << 16;
        out += {kBase64[v >> 18], kBase64[(v >> 12) & 63], '=', '='};
    } else if (i + 2 == data.size()) {
        const std::uint32_t v = (data[i] << 16) | (data[i + 1] << 8);
        out += {kBase64[v >> 18], kBase64[(v >> 12) & 63], kBase64[(v >> 6) & 63], '='};
    }
    return out;
}

bool Tokens::same(std::string_view a, std::string_view b) {
    // The sizes must match first, since `CRYPTO_memcmp` reads `a.size()` bytes from both.
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace server
