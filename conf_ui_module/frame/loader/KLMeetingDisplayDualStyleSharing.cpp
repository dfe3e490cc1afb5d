/*
 * Decides what each of the two windows shows during sharing and whether floating videos appear.
 * The windows follow the number of share sources at the moment of the call, not the caller's
 * argument; the floating videos follow the conference helper's state, the share manager and what
 * the second window currently shows.
 */
#include "frame/loader/KLMeetingDisplayDualStyle.h"

#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "frame/second_window/KLAuxUIMgr.h"
#include "share/KLShareMgr.h"

void KLMeetingDisplayDualStyle::switch2Sharing(bool)
{
    // Each window shows a share of its own: the second window the first,
    // the meeting window a second one.
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    KLShareMgr* share = registry ? registry->shareMgr() : nullptr;
    const int sources = share ? share->getShareSourceCount() : 0;
    // No source puts both windows on videos, one switches only the second window, two or more
    // switch both. Both managers are told each time, so a drop from 2 to 1 returns the meeting
    // window to videos. A missing share manager counts as 0.
    if (auto aux = ns::protect(KXConfUIMgr::sharedAuxUIMgr()))
        aux->switchWindowVideo2Sharing(sources >= 1);
    if (auto main = ns::protect(KXConfUIMgr::sharedMainUIMgr()))
        main->switchWindowVideo2Sharing(sources >= 2);
}

void KLMeetingDisplayDualStyle::onSendingSharingStopped()
{
    if (auto main = ns::protect(KXConfUIMgr::sharedMainUIMgr()))
        main->onSendingSharingStoppedOnAuxWindow();
}

int KLMeetingDisplayDualStyle::getFloatingSingleVideoID() const
{
    KLAuxUIMgr* aux = KXConfUIMgr::sharedAuxUIMgr();
    if (aux && aux->isCurrentActiveVideoInSendingSharing())
        return KXConfHelper::sharedConfHelper()->getMyUserID();
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    return registry ? registry->getFloatSingleVideoID() : 0;
}

bool KLMeetingDisplayDualStyle::isFloatingVideosAllDisabled() const
{
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    const int others = helper->getVideoUserListCountWithoutMyself();
    if (others < 1)
        return true;
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    KLShareMgr* share = registry ? registry->shareMgr() : nullptr;
    // A missing share manager counts as not enabled, so sending a share is then enough to make
    // this true.
    const bool sendingAlone = helper->isSendingSharing() && !(share && share->isEnableShareKeloWindows());
    const bool projector = helper->shouldHideFloating4ProjectorMode();
    // Example: one other sender, no share sent or received, gives true. If a share is being
    // received and projector mode is off, the test falls through to silent mode.
    if (!sendingAlone && others == 1 && (projector || !helper->isReceivingSharing()))
        return true;
    // Projector mode is already known to be off for this case, so silent mode alone decides.
    if (!sendingAlone && others == 1)
        return helper->isInSilentMode();
    return projector || helper->isInSilentMode();
}
