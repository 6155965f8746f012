#pragma once

#include <vector>

#include "engine/Audio.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Render.h"

/// The campaign introduction's controller, on an object with its own audio source that survives scene
/// loads: its music carries on over the ladder screen and ends when the main menu or the match opens.
/// Later copies remove themselves.
class IntroScene : public engine::Component {
public:
    engine::ClipRef menu;                   ///< music for every campaign fighter but 14
    engine::ClipRef zaroviaSong;            ///< music for campaign fighter 14
    engine::Handle image;                   ///< the introduction picture (an object with an Image)
    std::vector<engine::SpriteRef> images;  ///< entry 0 for every campaign fighter but 14, entry 1 for 14

    /// Load time: survives loads and takes the slot (or removes itself as a duplicate), then starts the
    /// music the stored sound setting and campaign fighter call for.
    void awake() override;
    /// Shows the campaign fighter's picture in `image`.
    void start() override;
    /// Ends the object when the main menu or the match is active, then follows "SoundOFFON".
    void update() override;

    /// The introduction's button: the campaign fighter is confirmed; on to the ladder.
    void IntroButton();

private:
    static bool specialFighter();
    engine::AudioSource* audio() const;

    inline static engine::Ref<IntroScene> instance;
    bool m_duplicate = false;
};
