/*
 * Runs the meeting UI when the meeting window is the only one. Each call looks up the main manager
 * afresh and passes the request on, doing nothing when there is none, so this strategy needs no
 * state or cleanup of its own. Both the gallery and the active-speaker frame come from that one
 * manager. The exception to plain forwarding is onConfReady, which may also schedule a delayed
 * change to full screen.
 */
#include "frame/loader/KLMeetingDisplaySingleStyle.h"

#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"

#include "ns/Perform.h"

void KLMeetingDisplaySingleStyle::initUI()
{
    // The second-monitor UI is not requested here; only the two-monitor strategy asks the registry
    // for it.
    if (KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr())
        registry->initMainUI();
}

void KLMeetingDisplaySingleStyle::onConfReady()
{
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    if (!main)
        return;
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    if (helper->isAutoFullscreenWhenStartingConferenceVideo() && !helper->isInSilentMode()) {
        // The block holds just a weak reference, so the delay does not prolong the manager's life:
        // if it is destroyed within the 0.1 s, lock() gives null and nothing is toggled.
        ns::perform(main, "toggleFullScreen", 0.1, [weak = main->weakSelf()] {
            if (auto target = std::static_pointer_cast<KLMainUIMgr>(weak.lock()))
                target->toggleFullScreen();
        });
    }
    // The toggle above is only scheduled, so the manager learns that the meeting is ready before
    // the window changes, the reverse of the two-monitor order.
    main->onConfReady();
}

void KLMeetingDisplaySingleStyle::destroyAllRenders()
{
    if (auto main = ns::protect(KXConfUIMgr::sharedMainUIMgr()))
        main->destroyAllRenders();
}

// --- View modes: everything goes to the meeting window's manager ---------------------------

void KLMeetingDisplaySingleStyle::switchMinimalVideoAction()
{
    if (auto main = ns::protect(KXConfUIMgr::sharedMainUIMgr()))
        main->switchMinimalVideoAction();
}

void KLMeetingDisplaySingleStyle::switchWallViewAction()
{
    if (auto main = ns::protect(KXConfUIMgr::sharedMainUIMgr()))
        main->switchWallViewAction();
}

void KLMeetingDisplaySingleStyle::onConfUserUpdated()
{
    if (auto main = ns::protect(KXConfUIMgr::sharedMainUIMgr()))
        main->onConfUserUpdated();
}

KLConfWallViewController* KLMeetingDisplaySingleStyle::getWallViewController() const
{
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    return main ? main->wallViewController() : nullptr;
}

KXConfVideoActiveFrameViewController* KLMeetingDisplaySingleStyle::getActiveVideoMgr() const
{
    // With no second window, the main manager supplies this frame as well as the gallery; callers
    // must be ready for null.
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    return main ? main->activeVideoController() : nullptr;
}

void KLMeetingDisplaySingleStyle::switch2SilentMode(bool silent)
{
    if (auto main = ns::protect(KXConfUIMgr::sharedMainUIMgr()))
        main->switch2SilentModeAction(silent);
}

void KLMeetingDisplaySingleStyle::forceUpdateAllVideos(unsigned long reason)
{
    if (auto main = ns::protect(KXConfUIMgr::sharedMainUIMgr()))
        main->forceUpdateAllVideos(reason);
}

void KLMeetingDisplaySingleStyle::onSwitch2VideoCompanionMode(bool on)
{
    if (auto main = ns::protect(KXConfUIMgr::sharedMainUIMgr()))
        main->onSwitch2VideoCompanionMode(on);
}

void KLMeetingDisplaySingleStyle::resetTopic()
{
    if (auto main = ns::protect(KXConfUIMgr::sharedMainUIMgr()))
        main->resetTopic();
}
