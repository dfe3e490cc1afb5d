/*
 * Answers the sharing questions for a single window. The caller's flag alone decides between share
 * and videos, with no counting of sources as on two monitors.
 */
#include "frame/loader/KLMeetingDisplaySingleStyle.h"

#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"

void KLMeetingDisplaySingleStyle::switch2Sharing(bool share)
{
    if (auto main = ns::protect(KXConfUIMgr::sharedMainUIMgr()))
        main->switchWindowVideo2Sharing(share);
}

int KLMeetingDisplaySingleStyle::getFloatingSingleVideoID() const
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    // 0 stands for no registry to ask.
    return registry ? registry->getFloatSingleVideoID() : 0;
}

bool KLMeetingDisplaySingleStyle::isFloatingVideosAllDisabled() const
{
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    return helper->shouldHideFloating4ProjectorMode() || helper->isInSilentMode();
}
