/*
 * Chooses between the quick-start panel and the videos and asks the main UI manager to show the
 * choice. In a share-only meeting onConfReady starts observing the video on/off notification and
 * shows quick start if it may; each notification then decides afresh from the meeting's current
 * state. The choice itself is not stored here, only whether the observer is registered.
 */
#include "toolbar/KLQuickStartHelper.h"

#include "frame/entry/CCVConfUI.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "share/KLShareMgr.h"

#include "ns/NotificationCenter.h"

#include <utility>

KLQuickStartHelper::~KLQuickStartHelper()
{
    cleanup();
}

void KLQuickStartHelper::onConfReady()
{
    if (!KXConfHelper::sharedConfHelper()->isShareOnlyMeeting())
        return;
    auto protect = ns::protect(this);
    initComponents();
}

void KLQuickStartHelper::initComponents()
{
    initNotifications();
    initQuickStartStatus();
}

void KLQuickStartHelper::initNotifications()
{
    // Testing and setting the flag in one step keeps a second onConfReady from registering the
    // observer twice.
    if (std::exchange(observing_, true))
        return;
    // The handler captures a bare this, so it has to be removed before the object goes; the
    // destructor calls cleanup() for that.
    ns::NotificationCenter::defaultCenter().addObserver(
        this, kNotiVideoOnOffInSharingOnly, nullptr,
        [this](const ns::Notification& n) { onVideoOnOffInSharingOnlyMeeting(n); });
}

void KLQuickStartHelper::initQuickStartStatus()
{
    if (!isAble2ShowContentQS())
        return;
    if (auto main = ns::protect(KXConfUIMgr::sharedMainUIMgr()))
        main->showContentQuickStart();
}

void KLQuickStartHelper::cleanup()
{
    if (std::exchange(observing_, false))
        ns::NotificationCenter::defaultCenter().removeObserver(this);
}

void KLQuickStartHelper::onVideoOnOffInSharingOnlyMeeting(const ns::Notification&)
{
    auto protect = ns::protect(this);
    auto main = ns::protect(KXConfUIMgr::sharedMainUIMgr());
    if (!main)
        return;
    // When neither test holds the content stays as it is, for instance while a received share
    // fills the window and nobody sends video.
    if (isAble2ShowContentVideo())
        main->showContentVideo();
    else if (isAble2ShowContentQS())
        main->showContentQuickStart();
}

bool KLQuickStartHelper::isAble2ShowContentVideo() const
{
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    return !helper->isShareOnlyMeeting() || !helper->isNoOneSendingVideo();
}

bool KLQuickStartHelper::isAble2ShowContentQS() const
{
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    if (helper->isInVideoCompanionMode() || !helper->isShareOnlyMeeting() || helper->isViewOnly())
        return false;
    // My own share rules quick start out unless isEnableShareKeloWindows() answers yes; a missing
    // registry or share manager counts as no.
    if (helper->isSendingSharing()) {
        KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
        KLShareMgr* share = registry ? registry->shareMgr() : nullptr;
        if (!(share && share->isEnableShareKeloWindows()))
            return false;
    }
    return !helper->isReceivingSharing2MainWnd() && helper->isNoOneSendingVideo();
}

void KLQuickStartHelper::switchContentFromSharing()
{
    auto main = ns::protect(KXConfUIMgr::sharedMainUIMgr());
    if (!main)
        return;
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    // Companion mode and running shares are not consulted here, unlike in isAble2ShowContentQS(),
    // so the two answers can differ.
    main->switchContentFromSharing(!helper->isViewOnly() && helper->isShareOnlyMeeting() &&
                                   helper->isNoOneSendingVideo());
}
