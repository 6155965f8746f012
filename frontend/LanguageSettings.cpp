/*
 * Reads the stored language number, storing 0 on first use so the key exists afterwards.
 */
#include "frontend/LanguageSettings.h"

#include "data/SettingsStore.h"
#include "data/StoredKeys.h"

std::int32_t LanguageSettings::langCheck() {
    if (SettingsStore::HasKey(StoredKeys::lang)) return SettingsStore::GetInt(StoredKeys::lang);
    SettingsStore::SetInt(StoredKeys::lang, 0);
    return 0;
}
