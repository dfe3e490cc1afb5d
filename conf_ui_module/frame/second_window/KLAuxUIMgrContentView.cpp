// KLAuxUIMgr: what the second window's content view asks of its manager for
// the full-screen and gallery buttons.
#include "frame/second_window/KLAuxUIMgr.h"

#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfUIMgr.h"
#include "share/KLShareMgr.h"
#include "share/KXConfSharingMainViewController.h"

#include "core/IRnxUser.h"
#include "ns/Window.h"

bool KLAuxUIMgr::enableEnterFullScreen() const
{
    ns::Window* window = auxWindow();
    // Tests one bit of the window's behavior mask, so other behaviors set beside it do not matter;
    // without a window the answer is false.
    return window && (window->collectionBehavior() & ns::WindowCollectionBehavior::FullScreenPrimary) != 0;
}

bool KLAuxUIMgr::shouldEnterWallVideoInSendingSharing() const
{
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    KXConfSharingMainViewController* sharing = viewSharingController();
    // A share shown in this window takes precedence over the gallery, so this is settled before
    // the sending state is looked at.
    if (sharing && sharing->getShareViewUserId() != 0)
        return false;
    if (!helper->isSendingSharing() || helper->isReceivingSharing())
        return false;
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    KLShareMgr* share = registry ? registry->shareMgr() : nullptr;
    if (share && share->isEnableShareKeloWindows())
        return false;
    const KXUserIDArray others = helper->generateVideoListWithoutMyself();
    if (!others)
        return false;
    // One sender is enough. With two others, the first without a video status and the second with
    // isSending 1, the loop passes over the first and returns true at the second.
    for (int userId : *others) {
        IRnxUser* user = helper->getUserByID(userId);
        const RnxUserVideoStatus* video = user ? user->GetVideoStatus() : nullptr;
        if (video && video->isSending != 0)
            return true;
    }
    return false;
}

void KLAuxUIMgr::switchWallViewMode()
{
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    KXConfSharingMainViewController* sharing = viewSharingController();
    if (sharing && sharing->getShareViewUserId() != 0)
        return;
    if (!helper->isSendingSharing())
        return;
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    KLShareMgr* share = registry ? registry->shareMgr() : nullptr;
    if (share && share->isEnableShareKeloWindows())
        return;
    // Leaving the gallery needs no further condition, while entering it needs another participant
    // who sends video. If there is none, the flag stays false and the button has no effect.
    if (isInWallVideo4SendingSharing())
        setIsShowingWallVideoWhenSendingSharing(false);
    else if (shouldEnterWallVideoInSendingSharing())
        setIsShowingWallVideoWhenSendingSharing(true);
}
