/*
 * Checks a scene name by comparing its text with each listed name.
 */
#include "data/SceneNames.h"

bool SceneNames::isKnown(std::string_view name) {
    for (const char* scene : all)
        if (name == scene) return true;
    return false;
}
