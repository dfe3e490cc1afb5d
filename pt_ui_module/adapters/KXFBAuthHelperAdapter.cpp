/*
 * Forwards the sign-in window steps and the address requests to the core's helper, converting
 * types on the way: the show flag goes in as 1 or 0 and addresses come back as UTF-8 text. Because
 * the helper is looked up per call, nothing here remembers whether a window is open, so the order
 * of setting up, navigating and ending is up to the caller.
 */
#include "adapters/KXFBAuthHelperAdapter.h"

#include "core/ICVPTAppAPI.h"
#include "core/IFBAuthHelper.h"

KXFBAuthHelperAdapter::KXFBAuthHelperAdapter() = default;

KXFBAuthHelperAdapter::~KXFBAuthHelperAdapter() = default;

IFBAuthHelper* KXFBAuthHelperAdapter::getFBAuthHelper()
{
    ICVPTAppAPI* app = getptAppAPI();
    return app ? app->GetFBAuthHelper() : nullptr;
}

bool KXFBAuthHelperAdapter::initFacebookAuth(void* parentHandle)
{
    IFBAuthHelper* helper = getFBAuthHelper();
    // False means either that there is no helper or that the helper itself answered false; the
    // caller cannot tell which.
    return helper ? helper->InitFacebookAuth(parentHandle) : false;
}

void KXFBAuthHelperAdapter::updateAuthWindow(void* handle)
{
    if (IFBAuthHelper* helper = getFBAuthHelper())
        helper->UpdateAuthWindow(handle);
}

void* KXFBAuthHelperAdapter::getUIHandle()
{
    IFBAuthHelper* helper = getFBAuthHelper();
    return helper ? helper->GetUIHandle() : nullptr;
}

void KXFBAuthHelperAdapter::term()
{
    if (IFBAuthHelper* helper = getFBAuthHelper())
        helper->Term();
}

bool KXFBAuthHelperAdapter::navigateFBAuthURL()
{
    IFBAuthHelper* helper = getFBAuthHelper();
    return helper ? helper->NavigateFBAuthURL() : false;
}

void KXFBAuthHelperAdapter::showAuthWindow(bool show)
{
    if (IFBAuthHelper* helper = getFBAuthHelper())
        helper->ShowAuthWindow(show ? 1 : 0);
}

std::string KXFBAuthHelperAdapter::generateFBLoginURL()
{
    IFBAuthHelper* helper = getFBAuthHelper();
    // The conversion copies the text, so the returned address does not depend on the helper
    // staying alive.
    return helper ? fromCoreString(helper->GenerateFBLoginURL(1)) : std::string();
}

std::string KXFBAuthHelperAdapter::generateFBLogoutURL()
{
    IFBAuthHelper* helper = getFBAuthHelper();
    return helper ? fromCoreString(helper->GenerateFBLogoutURL()) : std::string();
}

std::string KXFBAuthHelperAdapter::generateGoogleLoginURL()
{
    IFBAuthHelper* helper = getFBAuthHelper();
    return helper ? fromCoreString(helper->GenerateGoogleLoginURL(1)) : std::string();
}

std::string KXFBAuthHelperAdapter::generateGoogleLogoutURL()
{
    IFBAuthHelper* helper = getFBAuthHelper();
    return helper ? fromCoreString(helper->GenerateGoogleLogoutURL()) : std::string();
}
