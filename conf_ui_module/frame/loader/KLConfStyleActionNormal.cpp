/*
 * Turns the meeting's style events into calls on the main window, the thumbnail strip, the share
 * manager and the toolbar. Nothing is cached: each event looks its targets up through KXConfUIMgr,
 * and a target that does not exist is skipped.
 */
#include "frame/loader/KLConfStyleActionNormal.h"

#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KLMeetingDisplayStrategyProtocol.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "share/KLShareMgr.h"
#include "share/KXConfSendingSharingController.h"
#include "toolbar/KXConfToolbarController.h"
#include "video/KXConfVideoThumbnailViewBarController.h"

#include "ns/Application.h"

void KLConfStyleActionNormal::showUI(bool show)
{
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    if (show) {
        // Activation comes before the window is shown, and only if an application object already
        // exists; hiding never activates.
        if (ns::Application* app = ns::Application::sharedIfExists())
            app->activateIgnoringOtherApps(true);
    }
    if (main)
        main->showMainWindow(show);
}

bool KLConfStyleActionNormal::isAble2ShowVideosInMeeting() const
{
    if (KXConfHelper::sharedConfHelper()->isNoVideoMeeting())
        return false;
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    KLMeetingDisplayStrategyProtocol* strategy = registry ? registry->displayStyle() : nullptr;
    // Without a registry or strategy nothing disables the floating videos, so the answer is true.
    return !(strategy && strategy->isFloatingVideosAllDisabled());
}

void KLConfStyleActionNormal::onConfReady()
{
    // The strip is held by a reference for the length of the call, in case the call itself leads
    // to its release.
    if (auto strip = ns::protect(KXConfUIMgr::sharedThumbnailController()))
        strip->onConfReady();
}

void KLConfStyleActionNormal::onFailed2StartSharing()
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    if (auto sending = ns::protect(registry ? registry->sharingSendingController() : nullptr))
        sending->onSharingStopped();
}

// Both flags are ignored: a normal meeting stops the share the same way whether or not it is being
// left.
void KLConfStyleActionNormal::onStopSharing(bool, bool)
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    if (auto sending = ns::protect(registry ? registry->sharingSendingController() : nullptr))
        sending->stopSharing();
}

void KLConfStyleActionNormal::onAnotherSharingActived()
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    if (auto share = ns::protect(registry ? registry->shareMgr() : nullptr))
        share->closeSelectShareWindow();
    // Independent of the step above: the tip is hidden even without a share manager.
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    if (auto toolbar = ns::protect(main ? main->toolbarController() : nullptr))
        toolbar->hideShareScreenTip();
}
