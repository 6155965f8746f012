#pragma once

#include <functional>

#include "engine/Component.h"
#include "engine/Handle.h"

/// The one-time promotion panel for the companion app: a poster that opens its store page and a close
/// button shown after a few seconds. Sits on the panel object, so it updates only while the panel shows.
class CustomAdScript : public engine::Component {
public:
    /// The close hook's type: no arguments, no result.
    using OnCustomAdClose = std::function<void()>;

    /// The companion app's page in the platform's app store.
    static constexpr const char* kCompanionStoreUrl = "https://play.google.com/store/apps/details?id=com.zanfray.coach";

    engine::Handle closeButton;
    float showCloseBtnSeconds = 5.0f;
    float timeCounting = 0.0f;
    bool isAdShowing = false;
    OnCustomAdClose OnCustomAdClosed;

    /// Registers ShowAd, CloseAd and Redirect as operations by name.
    CustomAdScript();

    /// Starts a showing (the caller has made the panel visible): the close button hides and the count restarts.
    void ShowAd();
    /// Close button: hides the button and the panel, then calls the close hook if one is set.
    /// Warning: the hook may load another scene.
    void CloseAd();
    /// The poster: opens the companion app's store page; the panel stays up.
    void Redirect();
    /// Counts frame time while the close button is hidden and shows it after showCloseBtnSeconds.
    void update() override;
};
