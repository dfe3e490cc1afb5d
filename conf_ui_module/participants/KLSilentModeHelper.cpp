/*
 * Forwards waiting-room queries and commands to the shared conference helper, keeping no copy of
 * the held state; only the per-user switch adds work, before and after its forwarded call.
 */
#include "participants/KLSilentModeHelper.h"

#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "video/KLPinVideoMgr.h"

int KLSilentModeHelper::getSilentModeMenuType4User(int userId) const
{
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    // Tested first, so even a held user gets kMenuNone while silent mode is not enabled for him.
    if (!helper->isSilentModeEnabled4User(userId))
        return kMenuNone;
    return helper->isUserInSilentMode(userId) ? kMenuOnHold : kMenuPutOnHold;
}

void KLSilentModeHelper::switchSilentMode4User(int userId, bool action)
{
    auto protect = ns::protect(this);
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    if (action) {
        // Without a registry or pin manager only this cleanup is skipped; the switch below still
        // runs.
        if (auto pin = ns::protect(registry ? registry->pinVideoMgr() : nullptr)) {
            // Both unpins happen whoever is pinned; only the spotlight is checked against userId.
            pin->unpinFoucsWnd();
            pin->unpinAuxWnd();
            if (pin->isUserSpotlighted(uint32_t(userId)))
                pin->cancelSpotlightUser(uint32_t(userId));
        }
    }
    KXConfHelper::sharedConfHelper()->switchSilentMode4User(userId, action);
    // Requested after the switch, in both directions.
    if (auto main = ns::protect(KXConfUIMgr::sharedMainUIMgr()))
        main->updateMainWindowContent();
}

void KLSilentModeHelper::admitAllSilentUser()
{
    KXConfHelper::sharedConfHelper()->admitAllSilentUser();
}

bool KLSilentModeHelper::isInSilentMode() const
{
    return KXConfHelper::sharedConfHelper()->isInSilentMode();
}
