// Sign-in and account.
#include "adapters/KXPTAppHelperAdapter.h"

#include "core/ICVPTAppAPI.h"

bool KXPTAppHelperAdapter::needDoAutoLogin()
{
    ICVPTAppAPI* app = getptAppHelper();
    return app ? app->NeedDoAutoLogin() : false;
}
