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

    /// Notes that play was interrupted (the page hidden, the window minimised); a fight pauses at the next
    /// frame. Traced as `interrupted`.
    static void noteInterruption();
    /// How many interruptions there have been: a screen that pauses compares it with the count it saw.
    static unsigned interruptions();
    /// Whether something covers the game now (the page's turn hint on an upright phone); noting it covered
    /// is an interruption too.
    static void setCovered(bool covered);
    static bool covered();
};

}  // namespace engine
