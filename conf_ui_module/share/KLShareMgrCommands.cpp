// The share manager's commands and the meeting's sharing rights: the share
// selection and settings windows, the share setting type, the user's stop
// and the floating controls' forwarders.
#include "share/KLShareMgr.h"

#include "alerts/KXAlertManager.h"
#include "frame/helpers/KLConfHelper.h"
#include "interpretation/KLClosedCaptionMgr.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfUIMgr.h"
#include "share/KLFitMgr.h"
#include "share/KLShareAudioMgr.h"
#include "share/KLShareSettingWnd.h"
#include "share/KXShareSelectWindowController.h"

#include "KCommonUI/KLSpeecher.h"
#include "KCommonUI/KXBundleHelper.h"

#include "core/IRnxConfContext.h"
#include "core/IRnxShareAPI.h"


namespace {

// Runs one yes/no query of the meeting context, passed as a member pointer, so the rights below
// share a single null check. Without a context each of them answers false: nothing then counts as
// disabled or locked, and nothing as allowed.
bool contextFlag(int (IRnxConfContext::*query)())
{
    IRnxConfContext* context = KLConfHelper::getConfContext();
    return context && (context->*query)() != 0;
}

} // namespace

bool KLShareMgr::isScreenShareDisabled() const
{
    return contextFlag(&IRnxConfContext::IsScreenShareDisabled);
}

bool KLShareMgr::isMultiShareDisabled() const
{
    return contextFlag(&IRnxConfContext::IsMultiShareDisabled);
}

bool KLShareMgr::canShareCamera() const
{
    return contextFlag(&IRnxConfContext::CanShareCamera);
}

bool KLShareMgr::canShareFrame() const
{
    return contextFlag(&IRnxConfContext::CanShareFrame);
}

bool KLShareMgr::canShareComputerAudioOnly() const
{
    return contextFlag(&IRnxConfContext::CanShareComputerAudioOnly);
}

bool KLShareMgr::isSharSettingTypeLocked() const
{
    return contextFlag(&IRnxConfContext::IsShareSettingTypeLocked);
}

// Sets the type without asking anyone. checkAndSetShareSettingType is the entry that first weighs
// what a change would end.
void KLShareMgr::setShareSettingType(int type)
{
    if (IRnxShareAPI* share = KLConfHelper::getShareApi())
        share->SetShareSettingType(type);
}

void KLShareMgr::checkAndSetShareSettingType(int type)
{
    // Only leaving multi-share can end running shares, so entering it, or moving between the other
    // types, goes straight to the setter.
    if (type != kShareSettingMultiShare && getShareSettingType() == kShareSettingMultiShare) {
        // The shares that leaving multi-share would stop: every source, and
        // mine counted once whether or not the core lists it.
        int stopped = getShareSourceCount() + 1;
        if (!KXConfHelper::sharedConfHelper()->isSendingSharing())
            --stopped;
        // Two or more shares need the user's consent. With two sources and no share of mine the
        // sum is 2 + 1 - 1 = 2 and the alert is asked for; with one source it is 1 and the type is
        // set at once.
        if (stopped >= 2) {
            // Never switched silently: the confirmation sets the type.
            KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
            // The requested type travels with the alert. If there is no alert manager the method
            // still returns, leaving the type as it was.
            if (auto alerts = ns::protect(registry ? registry->alertManager() : nullptr))
                alerts->showMulti2SingleShareAlert(type);
            return;
        }
    }
    setShareSettingType(type);
}

void KLShareMgr::stopShare()
{
    // Holds the manager for the whole call, since ending a share runs through other objects that
    // may release it.
    auto protect = ns::protect(this);
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    if (!helper->isSendingSharing()) {
        // Sharing only computer sound is not a screen share: the audio manager ends it, and
        // neither the interface's stop nor the spoken message below applies.
        if (helper->isSendingComputerAudio()) {
            if (auto audio = shareAudioMgr_)
                audio->stopPureComputerAudioShare();
        }
        return;
    }
    if (auto registry = ns::protect(KXConfUIMgr::sharedUIMgr())) {
        registry->onStopSharing(false, true);
        if (auto captions = ns::protect(registry->closedCaptionMgr()))
            captions->closeCCOptionWindow();
    }
    KLSpeecher::speakString(KXBundleHelper::localizedString("You have stopped screen share"));
}

// --- Selection and settings windows ------------------------------------------------------

void KLShareMgr::showSelectShareWindow()
{
    auto protect = ns::protect(this);
    // A direct share client goes straight to the selections, past both the disabled flag and the
    // check on sending.
    if (KXConfHelper::sharedConfHelper()->isDirectShareClient()) {
        selectShareMgr()->showSelections(0);
        return;
    }
    if (isScreenShareDisabled())
        return;
    auto select = ns::protect(selectShareMgr());
    if (!select->checkCanSendShare(nullptr))
        return;
    select->showSelections(0);
}

void KLShareMgr::closeSelectShareWindow()
{
    // The local copy keeps the controller alive while it hides, even if the member is cleared
    // during the call. The other forwarders here do the same.
    if (auto select = selectShareMgr_)
        select->hideSelections();
}

bool KLShareMgr::isSelectShareWindowShowing() const
{
    return selectShareMgr_ && selectShareMgr_->isWindowShowing();
}

void KLShareMgr::showShareSettingWindow()
{
    // Built and initialised on first use, then kept: closing leaves the member set, so a later
    // show reuses the same window without a second init.
    if (!shareSettingWindow_) {
        shareSettingWindow_ = ns::make<KLShareSettingWnd>();
        shareSettingWindow_->init();
    }
    auto settings = shareSettingWindow_;
    settings->showShareSettingWnd();
}

void KLShareMgr::closeShareSettingWindow()
{
    if (auto settings = shareSettingWindow_)
        settings->closeShareSettingWnd();
}

void KLShareMgr::updateShareSettingWindow()
{
    // Does nothing until the window has first been shown, so callers may report changes at any
    // time.
    if (auto settings = shareSettingWindow_)
        settings->updateUI();
}

bool KLShareMgr::isShareSettingWindowShowing() const
{
    return shareSettingWindow_ && shareSettingWindow_->isVisible();
}

// --- The floating share controls ----------------------------------------------------------

void KLShareMgr::showFitBar()
{
    if (auto fit = fitMgr_)
        fit->showToolbarWindow();
}

void KLShareMgr::showFitBarForNotify()
{
    if (auto fit = fitMgr_)
        fit->showToolbarWindowForNotify();
}

void KLShareMgr::hideFitBar()
{
    if (auto fit = fitMgr_)
        fit->hideToolbarWindow();
}

void KLShareMgr::updateBadge()
{
    if (auto fit = fitMgr_)
        fit->updateBadge();
}
