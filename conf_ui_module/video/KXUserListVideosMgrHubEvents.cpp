// KXUserListVideosMgr: what the meeting's event hub asks of the strip's users.
#include "video/KXUserListVideosMgr.h"

void KXUserListVideosMgr::updateMigratingStatus()
{
    // The selectable and fixed states are read from the users as they are
    // rebuilt.
    updateVideoUsers();
}
