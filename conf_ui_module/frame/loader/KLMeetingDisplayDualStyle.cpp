/*
 * Runs the meeting UI across a meeting window and a second-monitor window. It stores neither
 * manager: they are looked up through the registry at each call and an absent one is skipped, so
 * the other still gets its call. Refreshes, silent mode and the topic go to both, while the
 * gallery belongs to the main manager and the active-speaker frame to the second window's. The
 * only state is a flag that onConfReady sets and onOtherUserJoined uses up.
 */
#include "frame/loader/KLMeetingDisplayDualStyle.h"

#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KLUserMeetingPreferences.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "frame/second_window/KLAuxUIMgr.h"

void KLMeetingDisplayDualStyle::initUI()
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    if (!registry)
        return;
    registry->initMainUI();
    registry->initAuxUI();
}

void KLMeetingDisplayDualStyle::onConfReady()
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    if (main && KXConfHelper::sharedConfHelper()->isAutoFullscreenWhenStartingConferenceVideo()) {
        // Read before the toggle, because the value recorded is the state the toggle leads to: a
        // windowed start gives false here and stores true, while a window already in full screen
        // leaves it and stores false.
        const bool wasFullScreen = main->isFullScreen();
        main->toggleFullScreen();
        if (KLUserMeetingPreferences* preferences = registry ? registry->userMeetingPreferences() : nullptr)
            preferences->setMeetingMainWindowFullscreenStatusByUser(!wasFullScreen);
        if (auto aux = ns::protect(KXConfUIMgr::sharedAuxUIMgr()))
            aux->toggleFullScreen();
    }
    if (main)
        main->onConfReady();
    if (auto aux = ns::protect(KXConfUIMgr::sharedAuxUIMgr()))
        aux->onConfReady();
    // Set last, so on the first ready a join reported during the calls above cannot open the
    // gallery yet.
    shouldAutoEnterWallView_ = true;
}

void KLMeetingDisplayDualStyle::destroyAllRenders()
{
    if (auto main = ns::protect(KXConfUIMgr::sharedMainUIMgr()))
        main->destroyAllRenders();
    if (auto aux = ns::protect(KXConfUIMgr::sharedAuxUIMgr()))
        aux->destroyAllRenders();
}

// --- View modes: the meeting window's manager and, where both windows show
// videos, the second window's ----------------------------------------------------------------

void KLMeetingDisplayDualStyle::onOtherUserJoined()
{
    // With one other sender the method returns and the flag stays set, so the next join is tested
    // again; at a count of 2 the gallery opens. This is stricter than isLegalCount4WallView, which
    // already accepts 1.
    if (!shouldAutoEnterWallView_ || KXConfHelper::sharedConfHelper()->getVideoUserListCountWithoutMyself() < 2)
        return;
    // Cleared before the call, so a join reported from inside enterWallViewMode cannot enter a
    // second time. The chance is used up even when there is no main manager.
    shouldAutoEnterWallView_ = false;
    if (auto main = ns::protect(KXConfUIMgr::sharedMainUIMgr()))
        main->enterWallViewMode();
}

void KLMeetingDisplayDualStyle::switchMinimalVideoAction()
{
    if (auto aux = ns::protect(KXConfUIMgr::sharedAuxUIMgr()))
        aux->switchMinimalVideoAction();
    if (auto main = ns::protect(KXConfUIMgr::sharedMainUIMgr()))
        main->switchMinimalVideoAction();
}

void KLMeetingDisplayDualStyle::switchWallViewAction()
{
    // Only the main manager is asked, in step with getWallViewController, which takes the gallery
    // from there too.
    if (auto main = ns::protect(KXConfUIMgr::sharedMainUIMgr()))
        main->switchWallViewAction();
}

void KLMeetingDisplayDualStyle::onConfUserUpdated()
{
    if (auto main = ns::protect(KXConfUIMgr::sharedMainUIMgr()))
        main->onConfUserUpdated();
    if (auto aux = ns::protect(KXConfUIMgr::sharedAuxUIMgr()))
        aux->onConfUserUpdated();
}

KLConfWallViewController* KLMeetingDisplayDualStyle::getWallViewController() const
{
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    return main ? main->wallViewController() : nullptr;
}

KXConfVideoActiveFrameViewController* KLMeetingDisplayDualStyle::getActiveVideoMgr() const
{
    // Unlike the one-monitor strategy, which asks the main manager, this takes the frame from the
    // second window; callers get null while that window has no manager.
    KLAuxUIMgr* aux = KXConfUIMgr::sharedAuxUIMgr();
    return aux ? aux->activeVideoController() : nullptr;
}

void KLMeetingDisplayDualStyle::switch2SilentMode(bool silent)
{
    if (auto aux = ns::protect(KXConfUIMgr::sharedAuxUIMgr()))
        aux->switch2SilentModeAction(silent);
    if (auto main = ns::protect(KXConfUIMgr::sharedMainUIMgr()))
        main->switch2SilentModeAction(silent);
}

void KLMeetingDisplayDualStyle::forceUpdateAllVideos(unsigned long reason)
{
    if (auto main = ns::protect(KXConfUIMgr::sharedMainUIMgr()))
        main->forceUpdateAllVideos(reason);
    if (auto aux = ns::protect(KXConfUIMgr::sharedAuxUIMgr()))
        aux->forceUpdateAllVideos(reason);
}

void KLMeetingDisplayDualStyle::onSwitch2VideoCompanionMode(bool on)
{
    if (auto main = ns::protect(KXConfUIMgr::sharedMainUIMgr()))
        main->onSwitch2VideoCompanionMode(on);
    if (auto aux = ns::protect(KXConfUIMgr::sharedAuxUIMgr()))
        aux->onSwitch2VideoCompanionMode(on);
}

void KLMeetingDisplayDualStyle::resetTopic()
{
    if (auto main = ns::protect(KXConfUIMgr::sharedMainUIMgr()))
        main->resetTopic();
    if (auto aux = ns::protect(KXConfUIMgr::sharedAuxUIMgr()))
        aux->resetTopic();
}
