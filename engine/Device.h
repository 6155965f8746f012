#pragma once

#include <string>

namespace engine {

/// The device services: vibration, opening an address, quitting.
class Device {
public:
    /// One vibration: controller rumble where there is one; traced as `vibrate`.
    static void vibrate();
    /// Opens the address in the system browser (not when headless); traced as `url`.
    static void openURL(const std::string& url);
    /// Asks the game to quit at the end of the frame; traced as `quit`.
    static void quit();
    /// Whether the game may quit itself (false in a web page, which the player closes): screens hide their
    /// exit control when it cannot.
    static bool canQuit();
};

}  // namespace engine
