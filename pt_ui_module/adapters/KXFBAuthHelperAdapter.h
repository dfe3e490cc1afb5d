#pragma once
// KXFBAuthHelperAdapter: the core's social sign-in helper: the browser-based
// Facebook and Google sign-in window and the sign-in and sign-out
// addresses. Window handles are opaque and passed through untouched.
// Created once by KXPTAppInterfaceAdapter and held for the process's life;
// keeps no state and fetches the helper anew for every call, answering
// false, null or an empty text while the core has none. Main thread only.

#include "adapters/KXAppAdapterBase.h"

#include <string>

class IFBAuthHelper;

class KXFBAuthHelperAdapter : public KXAppAdapterBase {
public:
    KXFBAuthHelperAdapter();
    ~KXFBAuthHelperAdapter() override;

    // The core's social sign-in helper; null when the core has none.
    static IFBAuthHelper* getFBAuthHelper();

    // The sign-in window.
    bool initFacebookAuth(void* parentHandle);
    void updateAuthWindow(void* handle);
    void* getUIHandle();
    void term();
    bool navigateFBAuthURL();
    void showAuthWindow(bool show);

    // Addresses; empty when the core has none.
    std::string generateFBLoginURL();
    std::string generateFBLogoutURL();
    std::string generateGoogleLoginURL();
    std::string generateGoogleLogoutURL();
};
