#include "participants/KLSilentModeHelper.h"

#include "frame/helpers/KXConfHelper.h"

int KLSilentModeHelper::getSilentModeMenuType4User(int userId) const
{
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    if (!helper->isSilentModeEnabled4User(userId))
        return kMenuNone;
    return helper->isUserInSilentMode(userId) ? kMenuOnHold : kMenuPutOnHold;
}

void KLSilentModeHelper::verifyMyGuestRoleResult(bool) {}

bool KLSilentModeHelper::isInSilentMode() const
{
    return KXConfHelper::sharedConfHelper()->isInSilentMode();
}
