#include "share/KLShareMgr.h"

#include "annotation/KLRemoteControlMgr.h"

bool KLShareMgr::isEnableShareKeloWindows() const
{
    return false;
}
