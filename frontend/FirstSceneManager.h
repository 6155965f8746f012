#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Render.h"
#include "engine/UI.h"

/// The main menu's controller: Arcade and one-versus-one, settings, about, the leaderboard and achievements
/// panel and the exit confirmation. One-versus-one stays closed until a campaign total is stored; until
/// then its button answers with a notice for five seconds. The exit panel and the leaderboard panel are
/// never open together.
class FirstSceneManager : public engine::Component {
public:
    engine::Handle exitpanel;                    ///< exit confirmation; hidden at load
    engine::SpriteRef campaignnotcomplete;       ///< a picture the scene assigns; nothing reads it
    engine::Ref<engine::Button> onevsonebutton;  ///< the one-versus-one button
    engine::Handle onevsonetext;                 ///< the notice while Normal mode is closed; hidden at load
    engine::Handle leaderAchivPanel;             ///< leaderboard and achievements panel; hidden at load
    engine::Handle leaderbord;                   ///< shown when the menu loads
    engine::Ref<engine::Button> japaneseF;       ///< flag button; no behaviour
    engine::Ref<engine::Button> usaF;            ///< flag button; no behaviour
    engine::Handle loadingText;                  ///< hidden at load, shown when Arcade is pressed

    /// Hides the loading notice, shows `leaderbord`, reads whether a campaign fighter is confirmed.
    void start() override;
    /// Runs the one-versus-one notice: shown for `textenabletime` seconds, then the button is given back.
    void update() override;

    /// Arcade mode: on to the ladder when a campaign fighter is confirmed, else to fighter selection.
    void ArcadeBtn();
    /// Normal mode when a campaign total is stored; otherwise the notice, the button closed meanwhile.
    void OneVsOneBTN();
    /// No effect.
    void RecordsBtn();
    /// Opens the exit confirmation (closing the leaderboard panel).
    void exitBtn();
    /// Quits the application.
    void YesExitBtn();
    /// Closes the exit confirmation.
    void NoExitBtn();
    void AboutUsBtn();
    void SettingsBtn();
    /// Opens the leaderboard and achievements panel (closing the exit confirmation).
    void openLeaderAchivPanel();
    void closeLeaderAchivPanel();

    /// Whether the one-versus-one notice is running (for tests and the trace reader).
    bool noticeShowing() const { return onevsoneenabletext; }

private:
    static void show(const engine::Handle& o, bool shown);
    static bool shown(const engine::Handle& o);

    bool onevsoneenabletext = false;
    float textenabletime = 5.0f;
    float starttextenable = 0.0f;
    bool arcadeChosenBool = false;
};
