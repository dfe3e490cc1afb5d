// Sign-in and account.
#include "adapters/KXPTAppHelperAdapter.h"

#include "core/ICVPTAppAPI.h"

bool KXPTAppHelperAdapter::needDoAutoLogin()
{
    ICVPTAppAPI* app = getptAppHelper();
    return app ? app->NeedDoAutoLogin() : false;
}

int32_t KXPTAppHelperAdapter::GetPTLoginType()
{
    ICVPTAppAPI* app = getptAppHelper();
    return app ? app->GetPTLoginType() : kLoginTypeNoCore;
}

int32_t KXPTAppHelperAdapter::LoginKeloWithLocalToken()
{
    ICVPTAppAPI* app = getptAppHelper();
    return app ? app->LoginKeloWithLocalToken() : 0;
}
