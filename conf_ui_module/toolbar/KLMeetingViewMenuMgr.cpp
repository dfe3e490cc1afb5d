/*
 * Drives two menu managers through one meeting: the constructor creates both, onConfReady inserts
 * their menus, and cleanup releases them, after which onConfReady finds null and does nothing.
 */
#include "toolbar/KLMeetingViewMenuMgr.h"

#include "toolbar/KLMeetingMenuMgr.h"
#include "toolbar/KLViewMenuMgr.h"

#include <utility>

KLMeetingViewMenuMgr::KLMeetingViewMenuMgr()
    : meetingMenuMgr_(KLMeetingMenuMgr::create()), viewMenuMgr_(KLViewMenuMgr::create())
{
}

KLMeetingViewMenuMgr::~KLMeetingViewMenuMgr() = default;

void KLMeetingViewMenuMgr::onConfReady()
{
    auto protect = ns::protect(this);
    if (auto meeting = meetingMenuMgr_)
        meeting->appendMeetingMenu(1);
    if (auto view = viewMenuMgr_)
        view->appendViewMenu(2);
}

void KLMeetingViewMenuMgr::cleanup()
{
    auto protect = ns::protect(this);
    // The member is emptied before the call, so a repeated or nested cleanup skips it.
    if (auto view = std::exchange(viewMenuMgr_, nullptr))
        view->cleanup();
    if (auto meeting = std::exchange(meetingMenuMgr_, nullptr))
        meeting->cleanup();
}
