#pragma once

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Render.h"

/// The settings screen's controller: the sound and vibration switches, each a button whose picture shows
/// the stored state ("ON", or missing, shows entry 0; "OFF" entry 1). A press stores the new state before
/// the picture changes; any other stored value makes the switch inert.
class SettingsManager : public engine::Component {
public:
    std::vector<engine::SpriteRef> sprites;  ///< entry 0 the on picture, entry 1 the off picture
    engine::Handle volumebtn;                ///< the sound switch (an object with an Image)
    engine::Handle vibratebtn;               ///< the vibration switch (an object with an Image)

    /// Shows both stored states and writes the language number to the debug log.
    void start() override;

    /// Switches sound: "ON" (or missing) to "OFF", "OFF" to "ON"; other values: nothing.
    void VolumeBTN();
    /// Switches vibration the same way.
    void VibrateBTN();
    /// Back to the main menu.
    void MenuBtn();
    /// Opens the touch controls layout screen.
    void ControlsBtn();

    /// The scene of the touch controls layout screen.
    static constexpr const char* controlsLayoutScene = "ControlsLayout";

private:
    void showState(const engine::Handle& button, const std::string& key);
    void toggle(const engine::Handle& button, const std::string& key);
    void setPicture(const engine::Handle& button, size_t entry);
};
