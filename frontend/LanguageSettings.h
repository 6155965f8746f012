#pragma once

#include <cstdint>

/// The stored language number. Only ever created as 0; the settings screen writes it to the debug log.
class LanguageSettings {
public:
    /// The stored "lang"; when it is missing, stores "lang" = 0 first and returns 0.
    static std::int32_t langCheck();
};
