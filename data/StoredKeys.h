#pragma once

#include <array>
#include <string_view>

/// Every key the game keeps in the store, and the fixed string values some of them hold.
/// Values are compared exactly, case included.
class StoredKeys {
public:
    // --- keys; the comment gives the stored type ---
    static constexpr const char* arcadeOrNormal = "ArcadeOrNormal";            ///< string: "Arcade" or "Normal"
    static constexpr const char* fighterChoose = "FighterChoose";              ///< int: player's fighter, Normal mode
    static constexpr const char* fighterOponent = "FighterOponent";            ///< int: opponent, Normal mode
    static constexpr const char* background = "Background";                    ///< int: background, Normal mode
    static constexpr const char* arcadeFighterChoose = "ArcadeFighterChoose";  ///< int: campaign fighter
    static constexpr const char* arcadeOponent = "ArcadeOponent";              ///< int: next arcade opponent
    static constexpr const char* fightNumber = "FightNumber";                  ///< string: a fight key or "Complete"
    static constexpr const char* fightOne = "FightOne";                        ///< float: seconds to win; 0 not won
    static constexpr const char* fightTwo = "FightTwo";
    static constexpr const char* fightThree = "FightThree";
    static constexpr const char* fightFour = "FightFour";
    static constexpr const char* fightFive = "FightFive";
    static constexpr const char* fightSix = "FightSix";
    static constexpr const char* fightSeven = "FightSeven";
    static constexpr const char* fightEight = "FightEight";
    static constexpr const char* fightNine = "FightNine";
    static constexpr const char* bestscore = "bestscore";                      ///< float: campaign total, seconds
    static constexpr const char* campaigncomplete = "campaigncomplete";        ///< int: 1 once the complete panel was left
    static constexpr const char* firstCampaignScreen = "FirstCampaignScreen";  ///< int: 1 when coming from the intro
    static constexpr const char* arcadeChosen = "ArcadeChosen";                ///< int: 1 once a campaign fighter is confirmed
    static constexpr const char* soundOFFON = "SoundOFFON";                    ///< string: "ON"/"OFF", missing = "ON"
    static constexpr const char* vibrateOFFON = "VibrateOFFON";                ///< string: "ON"/"OFF", missing = "ON"
    static constexpr const char* tutorial = "tutorial";                        ///< int: 1 once the tutorial was finished
    static constexpr const char* lang = "lang";                                ///< int: language number
    static constexpr const char* customAdPlayed = "CustomAdPlayed";            ///< string: "Yes" once shown
    static constexpr const char* controlsLayout = "ControlsLayout";            ///< string: touch controls' places; "" default
    /// string: campaign totals the services client has not kept yet, one "board<TAB>ms<TAB>fighter" a line
    static constexpr const char* unsentScores = "UnsentScores";
    static constexpr const char* servicesURL = "ServicesURL";                  ///< string: the game server's address; "" none

    /// The nine per-fight keys in ladder order; "FightNumber" holds one of these or "Complete".
    static constexpr std::array<const char*, 9> fightKeys = {fightOne,  fightTwo,   fightThree,
                                                             fightFour, fightFive,  fightSix,
                                                             fightSeven, fightEight, fightNine};

    // --- values ---
    static constexpr const char* on = "ON";
    static constexpr const char* off = "OFF";
    static constexpr const char* arcade = "Arcade";
    static constexpr const char* normal = "Normal";
    static constexpr const char* complete = "Complete";
    static constexpr const char* yes = "Yes";

    /// The position 0..8 of a per-fight key in the ladder; -1 for any other string ("Complete" included).
    static int fightIndex(std::string_view key);
    /// The per-fight key at ladder position 0..8; "" outside that range.
    static const char* fightKey(int index);
};
