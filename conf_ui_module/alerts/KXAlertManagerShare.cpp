// KXAlertManager: the alerts that answer a request to start my share.
#include "alerts/KXAlertManager.h"

#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfUIMgr.h"
#include "share/KLShareMgr.h"
#include "share/KXShareSelectWindowController.h"
#include "share/KXShareSelectWindowModel.h"

#include "KCommonUI/KLAlertPanel.h"
#include "KCommonUI/KXAlert.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Screen.h"
#include "ns/Workspace.h"

namespace {

std::string shareAlertText(const char* key)
{
    return KXBundleHelper::localizedString(key);
}

// Gives null while there is no UI registry. The callers wrap the raw pointer in ns::protect and
// test it before use.
KLShareMgr* shareAlertsShareMgr()
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    return registry ? registry->shareMgr() : nullptr;
}

} // namespace

void KXAlertManager::showShareInProgressAlert4Attendee()
{
    showNormalAlertWithString(shareAlertText(kShareInProgressText));
}

bool KXAlertManager::isShareInProgressAlert4AttendeeShowing() const
{
    // normalAlert_ carries other plain messages too, so this one is recognised by comparing its
    // localized text. Both sides must come from the same key, or the test would never match.
    return normalAlert_ && normalAlert_->isVisible() && normalAlert_->alertContent() == shareAlertText(kShareInProgressText);
}

void KXAlertManager::showShareLockedAlert()
{
    // Built once and kept. Content and button never change, so later calls only show the same
    // alert again.
    if (!shareLockedAlert_) {
        shareLockedAlert_ = ns::make<KXAlert>();
        shareLockedAlert_->setType(kShareLockedAlertType);
        shareLockedAlert_->setDelegate(this);
        shareLockedAlert_->setAlertContent(shareAlertText(kShareLockedText));
        shareLockedAlert_->addButton(shareAlertText("OK"), KXAlert::kFirstButtonTag, true);
    }
    shareLockedAlert_->showAlert();
    // Centred after showAlert, and only if the alert has a window by then.
    if (ns::Window* window = shareLockedAlert_->window())
        window->center();
}

void KXAlertManager::closeShareLockedAlert()
{
    // The member stays set, unlike commonAlert_ in closeSharingErrorAlert, so the next
    // showShareLockedAlert does not build a new alert. The local copy keeps the object alive
    // during cleanUp.
    if (auto alert = shareLockedAlert_)
        alert->cleanUp();
}

bool KXAlertManager::isShareLockedAlertShowing() const
{
    return shareLockedAlert_ && shareLockedAlert_->isVisible();
}

// For a direct-share client the answer leaves the conference; for other clients it has no further
// effect.
void KXAlertManager::shareLockedAnswered()
{
    // A direct-share client has nothing to do in the meeting but share.
    if (!KXConfHelper::sharedConfHelper()->isDirectShareClient())
        return;
    if (auto registry = ns::protect(KXConfUIMgr::sharedUIMgr()))
        registry->onLeaveConference(false);
}

void KXAlertManager::alertCancelWithAlertType(int type)
{
    if (type == kShareLockedAlertType)
        shareLockedAnswered();
}

// Asks before a new share replaces the running one, and remembers what the user wanted to share
// until stopOtherShareAnswered picks it up. A second request overwrites the remembered item, so
// the latest one wins.
void KXAlertManager::showStopOtherShareAlert(ns::Ref<ns::Object> item)
{
    if (!stopOtherShareAlert_) {
        stopOtherShareAlert_ = ns::make<KXAlert>();
        stopOtherShareAlert_->setType(kStopOtherShareAlertType);
        stopOtherShareAlert_->setDelegate(this);
        stopOtherShareAlert_->setTitle(shareAlertText(kStopOtherShareTitle));
        stopOtherShareAlert_->addButton(shareAlertText("Continue"), KXAlert::kFirstButtonTag, true);
        stopOtherShareAlert_->addButton(shareAlertText("Cancel"), KXAlert::kSecondButtonTag, false);
    }
    // Chosen on every call, unlike the title and buttons, because the reused alert may have been
    // filled when computer audio was in a different state.
    const bool audio = KXConfHelper::sharedConfHelper()->isReceivingComputerAudio();
    stopOtherShareAlert_->setAlertContent(shareAlertText(audio ? kStopOtherAudioShareText : kStopOtherShareText));
    // Must be stored before the alert is shown, or an answer could find the item of an earlier
    // request.
    stopOtherShareItem_ = std::move(item);
    stopOtherShareAlert_->showAlert();
    if (ns::Window* window = stopOtherShareAlert_->window())
        window->center();
}

void KXAlertManager::stopOtherShareAnswered(int tag)
{
    // Taken out before the tag is looked at, so a refusal drops the item too and it cannot leak
    // into a later request.
    auto item = std::move(stopOtherShareItem_);
    if (tag != KXAlert::kFirstButtonTag)
        return;
    auto share = ns::protect(shareAlertsShareMgr());
    if (!share)
        return;
    auto select = ns::protect(share->selectShareMgr());
    if (!select)
        return;
    // A share model goes straight to preparing that share. A null item or an object of another
    // class fails the cast and opens the selection window instead, so passing nullptr and pressing
    // Continue ends in showSelections.
    if (auto model = std::dynamic_pointer_cast<KXShareSelectWindowModel>(item)) {
        select->prepareScreenShareWithModel(model);
        return;
    }
    select->showSelections(kShareSelectModeNormal);
}

void KXAlertManager::showSharingErrorAlert(int kind)
{
    // Only computer sound during a received share has a text.
    if (kind != 1)
        return;
    // User id 0 because the message concerns nobody in particular, and no title for a second
    // button. The alert lands in commonAlert_, where the type tells it from the temporary talk
    // alert.
    showCommonAlertWithUserId(0, kComputerAudioErrorAlertType, std::nullopt, shareAlertText(kComputerAudioErrorText),
                              nullptr, shareAlertText("OK"), std::nullopt);
}

void KXAlertManager::closeSharingErrorAlert()
{
    if (!commonAlert_ || commonAlert_->type() != kComputerAudioErrorAlertType)
        return;
    if (auto held = std::move(commonAlert_))
        held->cleanUp();
}

bool KXAlertManager::isSharingErrorAlertShowing() const
{
    return commonAlert_ && commonAlert_->type() == kComputerAudioErrorAlertType && commonAlert_->isVisible();
}

void KXAlertManager::showUnableScreenRecordingAlert()
{
    // The panel is created on first use and kept; Cancel and Escape only hide it, so its texts and
    // handlers are set up a single time.
    if (!unableScreenRecordingAlert_) {
        // Captures nothing, so the copies held by the buttons and the escape action stay valid
        // after this function returns. The close flag is set before the panel is ordered out.
        const auto closePanel = [](KLAlertPanel* shown) {
            if (!shown)
                return;
            shown->setCloseFlag(true);
            shown->orderOut();
        };
        auto panel = ns::make<KLAlertPanel>();
        panel->setImageIcon(nullptr);
        panel->setMessageText(shareAlertText("LN_Share_Screen_NoAccess_Alert_Title_105449"));
        panel->setInformativeText(shareAlertText("LN_Share_Screen_NoAccess_Alert_Content_105449"));
        panel->addButton(shareAlertText("LN_Share_Screen_NoAccess_Alert_Confirm_105449"), true, 1,
                         [closePanel](KLAlertPanel* shown) {
                             // The share manager is looked up when the button is pressed, not when
                             // the panel is built, since the panel can outlive the manager that
                             // existed then.
                             if (auto share = ns::protect(shareAlertsShareMgr())) {
                                 if (auto select = ns::protect(share->selectShareMgr()))
                                     select->close();
                             }
                             // A settings address the system refuses opens nothing; the panel
                             // still closes.
                             ns::Workspace::shared().openURL(kScreenRecordingSettingsURL);
                             closePanel(shown);
                         });
        panel->addButton(shareAlertText("Cancel"), false, 1, closePanel);
        panel->setEscapeAction(closePanel);
        unableScreenRecordingAlert_ = std::move(panel);
    }
    auto panel = unableScreenRecordingAlert_;
    // Layout comes before centring, so the centre is applied to the panel at its laid-out size. A
    // panel without a screen keeps its position.
    panel->layoutPanel();
    if (auto screen = panel->screen())
        panel->setFrameCenter(ns::center(screen->frame()));
    panel->makeKeyAndOrderFront();
}
