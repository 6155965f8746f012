#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"

namespace engine {
class Text;
}  // namespace engine

/// How a match's opening reads: the two fighters' names with a versus mark while the opening lines play,
/// then FIGHT! in the frame the fight begins, growing in and fading out so the fighters are soon clear.
/// The opening sequence (CharacterSounds) drives it; it only shows.
class OpeningCue : public engine::Component {
public:
    engine::Handle names;  ///< the band with both names and the versus mark
    engine::Ref<engine::Text> playerName;
    engine::Ref<engine::Text> opponentName;
    engine::Handle fight;  ///< the FIGHT! caption

    /// How long FIGHT! stays on screen, in seconds.
    static constexpr float kFightSeconds = 0.9f;

    /// The opening lines begin: shows the names of fighters `p` (left) and `o` (right), fading in.
    void showNames(int p, int o);
    /// The fight begins: the names go and FIGHT! shows in this frame.
    void showFight();
    /// Sets FIGHT! to the size it first shows at and has its picture made ahead, on the frames after the
    /// load, rather than in the frame the fight begins.
    void awake() override;
    /// Advances the fades and the grow of FIGHT!; hides it once its time is over.
    void update() override;

private:
    void setAlpha(const engine::Handle& root, float alpha);

    float m_namesAge = -1.0f;  // seconds since the names showed; < 0 while hidden
    float m_fightAge = -1.0f;
};
