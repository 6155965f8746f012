#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Render.h"
#include "engine/UI.h"

/// The arcade ladder screen's controller: shows the campaign fighter, the nine opponents in fight order,
/// a mark on every won fight, an arrow at the next one and the running total; plays the next fight;
/// completes the campaign (achievements, best score, the completion panel, the win music); resets it.
/// Everything it shows is computed again from the store each time the screen loads.
class ArcadeManager : public engine::Component {
public:
    /// The nine slots in fight order, named "FightOne" .. "FightNine"; each has an Image for the
    /// opponent's portrait, as child 1 its won mark and as child 2 its watch button (both inactive in the
    /// scene).
    std::vector<engine::Handle> buttons;
    /// Fighter portraits by fighter index, each named by its roster name.
    std::vector<engine::SpriteRef> sprites;
    /// Shows the running total time.
    engine::Ref<engine::Text> totaltime;
    /// The reset confirmation; inactive in the scene.
    engine::Handle resetPanel;
    /// The campaign-complete panel, an object with an Image; inactive in the scene.
    engine::Handle completeCampaignPanel;
    /// The completion panel's picture: entry 1 for campaign fighter 14, else entry 0.
    std::array<engine::SpriteRef, 2> finishCampaignSprites;
    /// Ladder music while in progress, and once complete (the zarovia pieces for fighter 14).
    engine::ClipRef normal, zaroviaNormal, win, zaroviaWin;
    /// Entry i points at fight i+1; all inactive in the scene.
    std::vector<engine::Handle> arrows;
    /// Shows the campaign fighter's portrait (an object with an Image).
    engine::Handle FighterChosen;
    /// The next fight's key ("FightOne" .. "FightNine") or "Complete"; set by the ladder walk.
    std::string fightnumber;
    /// The roster name found by the last play press on this screen; "" until then.
    std::string fightoponent;
    /// Shown while the campaign is in progress.
    engine::Handle playbtn;
    /// Shown in place of playbtn once the campaign is complete.
    engine::Handle restartbtn;
    /// Shown from the play press until the match replaces this screen.
    engine::Handle loadingText;
    /// The campaign portrait (an object with an Image).
    engine::Handle presidential;
    /// The campaign portrait's picture: entry 1 for fighter 14, else entry 0.
    std::array<engine::SpriteRef, 2> presidentialImages;

    /// The completion panel's own total (a copy of totaltime's text); may be empty.
    engine::Ref<engine::Text> completeTotaltime;

    /// Load step: hides loadingText.
    void awake() override;
    /// Screen set-up: campaign portrait, opponents, fighter, the ladder walk and total, then the progress.
    void start() override;

    /// Puts the ladder opponents' portraits of campaign fighter m on the nine slots; nothing outside 0..14.
    void BtnImageSetUp(int m);
    /// The ladder walk: marks won fights up to the first one not won, puts the arrow there, sets
    /// fightnumber; returns the sum of the won fights' times before it (all nine when complete).
    float improvedButtonEnableOrDisable();
    /// The sum of the nine stored fight times in ladder order (0 for a missing key), won or not.
    float TotalTime();
    /// Completion (achievements, best score, panel, win music) or in-progress handling (play button, music).
    void CheckCampaignProgress();
    /// Play button: stores the fight and its opponent, shows the loading notice and loads the match.
    void improvedPlayArcadeButton();
    /// Opens the reset confirmation when it is hidden.
    void ResetBtn();
    /// A won slot's watch button: its kept fight on the watch screen, then this screen again.
    void WatchSlot(int index);
    /// Clears the ladder (present fight keys to 0; the campaign choice, completion and intro flags) and
    /// goes to the main menu; the best score stays.
    void ResetYES();
    /// Closes the reset confirmation.
    void ResetNo();
    /// Back to the main menu.
    void MenuBtn();
    /// Leaves the completion panel for good ("campaigncomplete" = 1) and goes to the main menu.
    void PanelMenuBtn();

    /// The default text of a single-precision number: general format, at most seven significant digits
    /// (12.5 -> "12.5", 0 -> "0").
    static std::string floatText(float value);
    /// A campaign total in seconds as leaderboard milliseconds: the thousandfold in single precision,
    /// truncated toward zero to 32 bits (0.2509 -> 250).
    static int milliseconds(float seconds);

private:
    void playMusic(const engine::ClipRef& clip);
};
