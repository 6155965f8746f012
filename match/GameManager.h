#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Render.h"
#include "engine/Template.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

class CharacterMovement;

/// The fight scene's controller. Its class-wide match flags outlive the scene; every match start-up resets
/// them (buttonpressed excepted).
class GameManager : public engine::Component {
public:
    inline static bool gameEnd = false;
    inline static bool pause = false;
    inline static std::string winner = "none";
    inline static std::string buttonpressed;
    /// Called once a match, when its end is traced: the winner and the match time (the replay's result).
    inline static std::function<void(const std::string& winner, float time)> matchEnded;
    /// Plays the fight just ended on the watch screen, then loads `returnScene`; set by the game's
    /// recorder (the end panel's Watch does nothing without it).
    inline static std::function<void(const std::string& returnScene)> watchLastFight;

    engine::AudioSource* audioPl = nullptr;
    std::vector<engine::TemplateRef> fighters;
    engine::Handle playerspawn;
    engine::Handle aispawn;
    engine::Handle playerPic;
    engine::Handle aiPic;
    std::vector<engine::SpriteRef> sprites;
    engine::Handle player;
    engine::Handle ai;
    bool completefight = false;
    std::string ArcadeOrNormal;
    engine::Ref<engine::Text> timer;
    float starttime = 0.0f;
    float t = 0.0f;
    engine::Handle gameoverarcade;
    engine::Handle gameovernormal;
    std::array<engine::SpriteRef, 2> winOrlose;
    engine::Handle winOrlosepicArcade;
    engine::Handle winOrlosepicNormal;
    std::string volumeoffon;
    engine::Handle background;
    std::vector<engine::SpriteRef> backgrounds;
    engine::Ref<engine::Button> specialattackbtn;
    std::vector<engine::SpriteRef> specialpics;
    float timepaused = 0.0f;
    std::array<engine::SpriteRef, 2> playpause;
    engine::Handle pauseendpanel;
    engine::Handle pauseplaybtn;
    engine::Handle backButton;
    bool backgroundmusic = false;
    engine::Handle restartCampaignBattle;
    engine::Handle pausetext;
    engine::Handle arcadenextbtn;
    engine::Handle arcademenubtn;
    engine::Handle loadingtextarcade;
    engine::Handle loadingtextnormal;
    engine::Handle customAd;

    /// Registers the button handlers as operations by name.
    GameManager();

    /// What it shows or plays later in the match: the pause and end panels, their pictures, the pause
    /// button's two faces, the fight music of this pair, and the promotion panel when this match may show it (the lists of portraits, arenas and
    /// special pictures are left out: start-up shows one of each).
    void collectContent(engine::ContentList& out) const override;
    /// Match start-up: reads the stored choices, creates and wires both fighters, resets the match flags.
    /// Runs before the fighters' own start().
    void start() override;
    /// Fight music, end of match, clock, the special button's state and the paused time. Play interrupted
    /// (the page hidden, the phone turned upright, the window minimised) pauses the match with its pause
    /// panel, so none of its time passes unseen.
    void update() override;

    /// Updates `t` and the clock text from the fighting time. Called by update() only.
    void counttime();
    /// Shows the end panel of mode `x` ("Arcade"/"Normal") for winner `y` ("player"/"ai"); anything else: nothing.
    void activateEndGamePanel(const std::string& x, const std::string& y);
    /// The arcade background of the stored "FightNumber" for campaign fighter `player`; 0 when none matches.
    int getFightNumber(int player) const;

    // --- on-screen controls; each guards itself with the match state ---
    /// Attack button: a fist (4 in 7) or leg (3 in 7) attack when the player's fighter may attack.
    void FistAttackBtn();
    /// Special button: starts the special attack when charged and the fight runs.
    void SpecialAbilityAttackBtn();
    /// Block button pressed: the player's fighter blocks while standing still and the match is not over.
    void BlockOn();
    /// Block button released.
    void BlockOff();
    /// Pause button: pauses, or resumes unless the leave-match confirmation is showing.
    void pauseplayBtn();
    /// Leave-match button: shows the confirmation.
    void backBtn();
    /// Confirmation yes: back to the main menu, nothing stored.
    void PauseEndYes();
    /// Confirmation no: hides it; the match stays paused.
    void PauseEndNo();
    /// End panel retry: the same match again.
    void RestartBtn();
    /// Normal end panel menu: the main menu.
    void MenuBtn();
    /// Arcade end panel menu and next: records "arcade", shows the loading notice, offers the promotion panel.
    void arcadeMenuBtn();
    /// End panel watch: the fight just ended again on the watch screen, then the ladder (Arcade) or the menu.
    void WatchBtn();
    /// Shows the promotion panel once per installation, after the first arcade fight.
    void ShowCustomAds();
    /// The promotion panel's close hook: continues to the scene `buttonpressed` names.
    void OnCustomAdClosed();

    /// The clock text for `seconds` of fighting: minutes, ":", seconds with two decimals ("1:15.50").
    static std::string clockText(float seconds);
    /// The arcade background table: fight position 0..8 by campaign column (special fighter or not).
    static int arcadeBackground(int fightPosition, bool specialFighter);
    /// The match's fighters from the store: the ladder keys in mode "Arcade", the Normal keys otherwise.
    /// An index outside the roster logs once and becomes 0 (player) or 1 (opponent).
    static void matchFighters(const std::string& mode, int& p, int& o);

private:
    CharacterMovement* playerController() const;
    CharacterMovement* aiController() const;
    void endOfMatch();
    /// Has what the end panel of mode `x` shows for winner `y` and no other made ahead (its result's words),
    /// so the panel comes up without making it; once the result is known, while the closing lines play.
    void prepareEndGamePanel(const std::string& x, const std::string& y) const;
    void fightIndices(int& p, int& o) const;

    bool m_endTraced = false;
    bool m_resultsMusic = false;  // the end panels' loop has been started
    unsigned m_interruptionsSeen = 0;  ///< Device::interruptions() as of the last frame
};
