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
    /// frame. Traced as `interrupted`. Input to the game like a press: the engine's input tap hears it
    /// (InputTap::device), and while a recording plays it reaches only the tap (liveInterruption).
    static void noteInterruption();
    /// How many interruptions there have been: a screen that pauses compares it with the count it saw.
    /// While a recording plays, the count the recording made.
    static unsigned interruptions();
    /// Whether something covers the game now (the page's turn hint on an upright phone); noting it covered
    /// is an interruption too. Heard by the input tap like noteInterruption.
    static void setCovered(bool covered);
    /// While a recording plays, whether the recording's game was covered.
    static bool covered();

    /// What InputTap::device reports, and what a player plays back with replayDevice.
    enum class Event { Interrupted, Covered, Uncovered };
    /// Plays a recorded interruption or cover into the game (the platform's own state stays as it is).
    static void replayDevice(Event event);
    /// Forgets what a recording made (its end): the game reads the platform's state again.
    static void endReplayedDevice();
};

}  // namespace engine
