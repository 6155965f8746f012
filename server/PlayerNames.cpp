/*
 * Checks names that players type and makes up names for new ones. A typed name is decoded one code
 * point at a time, each tested against the refused ranges, then stripped of outer spaces and
 * measured in characters. A generated name takes its parts from one random 32-bit number and does
 * not pass through check.
 */
#include "server/PlayerNames.h"

#include <openssl/rand.h>

#include <array>
#include <cstdint>
#include <optional>

namespace server {
namespace {

// Decodes one UTF-8 sequence at `i`; nullopt for malformed, overlong or surrogate sequences.
std::optional<char32_t> next(std::string_view s, std::size_t& i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    // The top bits of the lead byte give the length: 0xC3 >> 5 is 6, so two bytes. A stray
    // continuation byte gets 0, and a sequence cut off by the end of the text is refused before
    // any read past it.
    int length = b0 < 0x80 ? 1 : (b0 >> 5) == 6 ? 2 : (b0 >> 4) == 14 ? 3 : (b0 >> 3) == 30 ? 4 : 0;
    if (length == 0 || i + static_cast<std::size_t>(length) > s.size()) return std::nullopt;
    char32_t c = length == 1 ? b0 : length == 2 ? (b0 & 0x1f) : length == 3 ? (b0 & 0x0f) : (b0 & 0x07);
    for (int k = 1; k < length; ++k) {
        const auto b = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
        if ((b >> 6) != 2) return std::nullopt;
        c = (c << 6) | (b & 0x3f);
    }
    // Smallest code point for each length: C0 80 decodes to 0, below 0x80, and is refused as
    // overlong, while C3 A9 gives 0xE9 and passes.
    static constexpr char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < least[length] || c > 0x10ffff || (c >= 0xd800 && c <= 0xdfff)) return std::nullopt;
    i += static_cast<std::size_t>(length);
    return c;
}

bool allowed(char32_t c) {
    if (c < 0x20 || (c >= 0x7f && c <= 0x9f)) return false;              // control characters
    if (c == 0x2028 || c == 0x2029) return false;                        // line and paragraph separators
    if ((c >= 0x200b && c <= 0x200f) || (c >= 0x202a && c <= 0x202e) ||  // zero-width and direction marks
        (c >= 0x2060 && c <= 0x206f) || c == 0xfeff)
        return false;
    if ((c >= 0xfff0 && c <= 0xffff) || (c >= 0xe000 && c <= 0xf8ff)) return false;  // specials, private use
    return true;
}

std::uint32_t randomNumber() {
    std::uint32_t n = 0;
    RAND_bytes(reinterpret_cast<unsigned char*>(&n), sizeof n);
    return n;
}

}  // namespace

PlayerNames::Verdict PlayerNames::check(std::string_view raw, std::string& name) {
    if (raw.size() > maxBytes) return Verdict::TooLong;
    std::size_t i = 0, count = 0;
    while (i < raw.size()) {
        const std::optional<char32_t> c = next(raw, i);
        if (!c || !allowed(*c)) return Verdict::Invalid;
        ++count;
    }
    const std::size_t first = raw.find_first_not_of(' ');
    // Empty input also ends here, since it skips the loop above.
    if (first == std::string_view::npos) return Verdict::Empty;
    const std::size_t last = raw.find_last_not_of(' ');
    const std::string_view kept = raw.substr(first, last - first + 1);
    // With " é ", 4 bytes and 3 characters, 2 bytes go and 1 character remains.
    count -= raw.size() - kept.size();  // the removed spaces are one byte each
    if (count > maxCharacters) return Verdict::TooLong;
    name.assign(kept);
    return Verdict::Ok;
}

std::string PlayerNames::generate() {
    static constexpr std::array<const char*, 16> adjectives = {
        "Swift", "Bold", "Quiet", "Iron", "Lucky", "Brave", "Silent", "Rapid",
        "Steady", "Fierce", "Clever", "Sly", "Mighty", "Nimble", "Stern", "Wild"};
    static constexpr std::array<const char*, 16> nouns = {
        "Falcon", "Tiger", "Wolf", "Comet", "Hammer", "Fox", "Viper", "Storm",
        "Bear", "Hawk", "Lion", "Raven", "Cobra", "Blade", "Otter", "Lynx"};
    // Each part uses its own share of n: for n = 1000, 1000 % 16 = 8, 62 % 16 = 14 and 1000 + 3
    // give "Steady Otter 1003". The number always has four digits; nothing here rules out
    // duplicates.
    const std::uint32_t n = randomNumber();
    return std::string(adjectives[n % adjectives.size()]) + " " + nouns[(n / 16) % nouns.size()] + " " +
           std::to_string(1000 + (n / 256) % 9000);
}

}  // namespace server
