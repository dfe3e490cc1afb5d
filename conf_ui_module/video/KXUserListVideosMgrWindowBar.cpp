/*
 * Lends out the held floating video manager, null while there is none.
 */
#include "video/KXUserListVideosMgr.h"

#include "video/KLFloatingVideoMgr.h"

KLFloatingVideoMgr* KXUserListVideosMgr::getControlBarDelegate() const
{
    return floatingVideoMgr();
}
