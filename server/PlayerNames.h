#pragma once

#include <string>
#include <string_view>

namespace server {

/// Display names: what a player may call themselves, and the names given to new players.
class PlayerNames {
public:
    static constexpr std::size_t maxCharacters = 24;
    static constexpr std::size_t maxBytes = 96;

    enum class Verdict { Ok, Empty, TooLong, Invalid };
    /// Checks `raw` and writes the name to keep (surrounding spaces removed) into `name`. A name is
    /// 1..24 characters of valid UTF-8 with no control, format or line-separator characters; longer
    /// than 24 characters or 96 bytes is TooLong. Names are kept and sent as plain text.
    static Verdict check(std::string_view raw, std::string& name);
    /// A generated name such as "Swift Falcon 4821".
    static std::string generate();
};

}  // namespace server
