// KXAlertManager: the alerts about my audio: unmuting refused, the host's
// request to unmute, the mute-all confirmation, and going on without audio.
#include "alerts/KXAlertManager.h"

#include "Audio/KLAudioMgr.h"
#include "Audio/KLCloseAudioWithoutJoinWindowController.h"
#include "frame/loader/KXConfUIMgr.h"
#include "participants/KXMuteAllWindowController.h"

#include "KCommonUI/KXAlert.h"
#include "KCommonUI/KXBundleHelper.h"
#include "ns/Window.h"

void KXAlertManager::showForbidUnmuteAudioWhenAudioSharingAlert()
{
    showNormalAlertWithString(KXBundleHelper::localizedString(kForbidUnmuteText));
}

// An empty message has to be stopped here: converted to the optional parameter of
// showNormalAlertWithString, an empty string still counts as a value, not as nil.
void KXAlertManager::showAudioDeviceErrorAlert(const std::string& message)
{
    if (!message.empty())
        showNormalAlertWithString(message);
}

void KXAlertManager::showSuggestTeleAlertWithString(const std::string& text)
{
    if (!text.empty())
        showNormalAlertWithString(text);
}

// The participant list's confirmations share participantAlert_, so its type must match as well; a
// held alert of another type, such as make-host, gives false.
bool KXAlertManager::isBindAduioBeforRaiseHandAlertShowed() const
{
    return participantAlert_ && participantAlert_->type() == kBindAudioBeforeRaiseHandAlertType;
}

// This goes through the general alert, so it replaces whichever one is held. The user id is 0
// because the request is not about a participant; type 39 is what closeHostAskUnmuteAlert later
// recognises it by.
void KXAlertManager::showHostAskUnmuteAlert()
{
    const std::string text = KXBundleHelper::localizedString(kHostAskUnmuteText);
    if (text.empty())
        return;
    showCommonAlertWithUserId(0, kHostAskUnmuteAlertType, std::nullopt, text, nullptr,
                              KXBundleHelper::localizedString(kUnmuteNow),
                              KXBundleHelper::localizedString(kStayMuted));
}

void KXAlertManager::closeHostAskUnmuteAlert()
{
    if (!commonAlert_ || commonAlert_->type() != kHostAskUnmuteAlertType)
        return;
    // The reference moves into a local first, so the alert stays alive through cleanUp while the
    // member has already let go of it.
    if (auto held = std::move(commonAlert_))
        held->cleanUp();
}

void KXAlertManager::hostAskUnmuteAnswered(int tag)
{
    // Any tag other than the first button's leaves the microphone as it is.
    if (tag != KXAlert::kFirstButtonTag)
        return;
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    if (auto audio = ns::protect(registry ? registry->audioMgr() : nullptr))
        audio->onUnmuteAudio();
}

// The mute-on-entry, audio-sharing, lead-mode and mute-all dialogs share one controller in
// muteAllAlert_. Whichever is asked for first creates it and runs init once; later calls only
// switch what it shows.
void KXAlertManager::showMuteOnEntryAlert()
{
    // Holds this manager until the method returns, even if its last other reference goes away
    // while the window is being created or shown.
    auto protect = ns::protect(this);
    if (!muteAllAlert_) {
        muteAllAlert_ = ns::make<KXMuteAllWindowController>();
        muteAllAlert_->init();
    }
    // The local reference keeps the controller alive through the call even if the member is reset
    // meanwhile.
    auto window = muteAllAlert_;
    window->showMuteOnEntryAlert();
}

void KXAlertManager::showAudioSharingWarning(bool start)
{
    auto protect = ns::protect(this);
    if (!muteAllAlert_) {
        muteAllAlert_ = ns::make<KXMuteAllWindowController>();
        muteAllAlert_->init();
    }
    auto window = muteAllAlert_;
    window->showAudioSharingWarning(start);
}

void KXAlertManager::showLeadModeWarningWithUserId(int32_t userId, bool isStart)
{
    auto protect = ns::protect(this);
    if (!muteAllAlert_) {
        muteAllAlert_ = ns::make<KXMuteAllWindowController>();
        muteAllAlert_->init();
    }
    auto window = muteAllAlert_;
    window->showLeadModeWarningWithUserId(userId, isStart);
}

void KXAlertManager::closeMuteAllAlert()
{
    // The member is kept after closing, unlike the general alert's, so the next show reuses the
    // same controller without another init.
    if (auto window = muteAllAlert_)
        window->close();
}

void KXAlertManager::showMuteAllAlert()
{
    auto protect = ns::protect(this);
    if (!muteAllAlert_) {
        muteAllAlert_ = ns::make<KXMuteAllWindowController>();
        muteAllAlert_->init();
    }
    auto window = muteAllAlert_;
    window->showMuteAllAlert();
}

void KXAlertManager::showCLoseAudioWithoutJoinAlertWithParentWindow(ns::Window* parent)
{
    auto protect = ns::protect(this);
    if (!closeAudioWithoutJoinAlert_) {
        closeAudioWithoutJoinAlert_ = ns::make<KLCloseAudioWithoutJoinWindowController>();
        closeAudioWithoutJoinAlert_->init();
    }
    auto sheet = closeAudioWithoutJoinAlert_;
    // Centring is repeated on every call, before the sheet is attached to its parent, and is
    // skipped when the controller has no window.
    if (ns::Window* window = sheet->window())
        window->center();
    sheet->showWindowWithParentWindow(parent);
}
