#pragma once

#include <string>

namespace engine {
class Store;
}

/// The game's persistent key-value store: ints, floats and strings by key, over the engine's current
/// store. A write is visible at once to every later read and survives a restart. Missing keys, or keys
/// held as another type, read 0, 0.0 or "". With no store registered it acts as an empty store in
/// memory for the rest of the run.
class SettingsStore {
public:
    /// True when the key holds a value of any type.
    static bool HasKey(const std::string& key);
    /// The key's int; 0 when missing or held as another type.
    static int GetInt(const std::string& key);
    /// The key's float; 0.0 when missing or held as another type.
    static float GetFloat(const std::string& key);
    /// The key's string; "" when missing or held as another type.
    static std::string GetString(const std::string& key);
    /// Stores an int, replacing a value of any type; saved before returning.
    static void SetInt(const std::string& key, int value);
    /// Stores a float, replacing a value of any type; saved before returning.
    static void SetFloat(const std::string& key, float value);
    /// Stores a string verbatim, replacing a value of any type; saved before returning.
    static void SetString(const std::string& key, const std::string& value);

    /// Sound is on unless "SoundOFFON" holds something other than "ON" (missing counts as "ON").
    static bool soundOn();
    /// Vibration is on unless "VibrateOFFON" holds something other than "ON" (missing counts as "ON").
    static bool vibrateOn();

    /// The store in use: engine::Store::current(), or the in-memory stand-in when none is registered.
    static engine::Store& store();
};
