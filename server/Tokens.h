#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace server {

/// Secrets and digests: random tokens and ids from OpenSSL's generator, SHA-256, base64.
class Tokens {
public:
    /// A new bearer token: 32 random bytes as unpadded base64url (43 characters).
    static std::string newToken();
    /// A new public id: `bytes` random bytes as lowercase hex.
    static std::string newId(std::size_t bytes = 8);
    /// The lowercase hex SHA-256 of `data`: how tokens are stored and replays are known.
    static std::string sha256(std::span<const std::uint8_t> data);
    static std::string sha256(std::string_view text);
    /// Standard base64 (padding optional, no whitespace); nullopt for anything else.
    static std::optional<std::vector<std::uint8_t>> decodeBase64(std::string_view text);
    static std::string encodeBase64(std::span<const std::uint8_t> data);
    /// Constant-time comparison of two equal-length strings.
    static bool same(std::string_view a, std::string_view b);
};

}  // namespace server
