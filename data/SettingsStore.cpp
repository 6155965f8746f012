/*
 * Forwards typed reads and writes to whichever store is current at the time of the call, and reads
 * the two on/off switches on top of that.
 */
#include "data/SettingsStore.h"

#include "engine/Store.h"
#include "data/StoredKeys.h"

namespace {

bool switchOn(const char* key) {
    engine::Store& store = SettingsStore::store();
    // A missing key must be tested first, because it would read as "" and count as off; a key held
    // as an int does read "" and is off.
    return !store.hasKey(key) || store.getString(key) == StoredKeys::on;
}

}  // namespace

engine::Store& SettingsStore::store() {
    if (engine::Store* current = engine::Store::current()) return *current;
    // Built on first need and kept; its values are not carried over to a store registered later.
    static engine::Store standIn;
    return standIn;
}

bool SettingsStore::HasKey(const std::string& key) { return store().hasKey(key); }

int SettingsStore::GetInt(const std::string& key) { return store().getInt(key); }

float SettingsStore::GetFloat(const std::string& key) { return store().getFloat(key); }

std::string SettingsStore::GetString(const std::string& key) { return store().getString(key); }

void SettingsStore::SetInt(const std::string& key, int value) { store().setInt(key, value); }

void SettingsStore::SetFloat(const std::string& key, float value) { store().setFloat(key, value); }

void SettingsStore::SetString(const std::string& key, const std::string& value) { store().setString(key, value); }

bool SettingsStore::soundOn() { return switchOn(StoredKeys::soundOFFON); }

bool SettingsStore::vibrateOn() { return switchOn(StoredKeys::vibrateOFFON); }
