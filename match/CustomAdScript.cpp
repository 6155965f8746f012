/*
 * Times the promotion panel's close button: ShowAd() restarts the count, update() advances it
 * until the button is due, and CloseAd() ends the showing and hands control to OnCustomAdClosed.
 */
#include "match/CustomAdScript.h"

#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"

CustomAdScript::CustomAdScript() {
    registerOperation("ShowAd", [this] { ShowAd(); });
    registerOperation("CloseAd", [this] { CloseAd(); });
    registerOperation("Redirect", [this] { Redirect(); });
}

void CustomAdScript::ShowAd() {
    if (closeButton) closeButton->setActive(false);
    timeCounting = 0.0f;
    isAdShowing = true;
}

void CustomAdScript::CloseAd() {
    if (closeButton) closeButton->setActive(false);
    gameObject().setActive(false);
    timeCounting = 0.0f;
    isAdShowing = false;
    // Comes last because the hook may load another scene; the panel and its state are settled by
    // then.
    if (OnCustomAdClosed) OnCustomAdClosed();
}

void CustomAdScript::Redirect() { engine::Device::openURL(kCompanionStoreUrl); }

void CustomAdScript::update() {
    if (!isAdShowing || !closeButton || closeButton->activeSelf()) return;
    timeCounting += engine::Time::deltaTime();
    if (timeCounting >= showCloseBtnSeconds) closeButton->setActive(true);
}
