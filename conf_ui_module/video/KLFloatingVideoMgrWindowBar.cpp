#include "video/KLFloatingVideoMgr.h"

#include "video/KXFloatVideoPanel.h"

// The bar's requests go through showWindowType, so that the meeting's
// corrections apply (the talking line, no videos, a single user) and the
// list's videos stop and start with the list.

void KLFloatingVideoMgr::onFloatingToggleMinimize()
{
    showWindowType(kFloatingMinimal, false);
}

void KLFloatingVideoMgr::onFloatingToggleSingleSmall()
{
    showWindowType(kFloatingSingleSmall, false);
}

void KLFloatingVideoMgr::onFloatingToggleSingleLarge()
{
    showWindowType(kFloatingSingleLarge, false);
}

void KLFloatingVideoMgr::onFloatingToggleUserList()
{
    showWindowType(kFloatingUserList, false);
}

void KLFloatingVideoMgr::onFloatingToggleLeft()
{
    if (userList_)
        ns::protect(userList_)->switchUserList2PreviousPage();
}

void KLFloatingVideoMgr::onFloatingToggleRight()
{
    if (userList_)
        ns::protect(userList_)->switchUserList2NextPage();
}
