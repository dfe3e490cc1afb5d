#pragma once
// IFBAuthHelper: the core's social sign-in helper, handed out by operation
// 35 of the app interface's first base (null when the core has none): the
// browser-based Facebook and Google sign-in and their addresses. Window
// handles are opaque to the module. One slot per line.

#include "core/CoreSlots.h"

#include "rnx/CStringT.h"

#include <cstdint>

class IFBAuthHelper {
public:
    CV_RESERVED_SLOT(0)
    // Slot 1: prepares the sign-in window under a parent window handle.
    virtual bool InitFacebookAuth(void* parentHandle) = 0;
    // Slot 2: moves the sign-in window to another window handle.
    virtual void UpdateAuthWindow(void* handle) = 0;
    // Slot 3: the sign-in window's handle; null when there is none.
    virtual void* GetUIHandle() = 0;
    // Slot 4: ends the sign-in and drops its window.
    virtual void Term() = 0;
    // Slot 5: loads the sign-in page.
    virtual bool NavigateFBAuthURL() = 0;
    // Slot 6: shows (1) or hides (0) the sign-in window.
    virtual void ShowAuthWindow(int32_t show) = 0;
    // Slot 7: the Facebook sign-in address (called with 1).
    virtual Rnx::CStringT<char> GenerateFBLoginURL(int32_t flag) = 0;
    // Slot 8: the Facebook sign-out address.
    virtual Rnx::CStringT<char> GenerateFBLogoutURL() = 0;
    // Slot 9: the Google sign-in address (called with 1).
    virtual Rnx::CStringT<char> GenerateGoogleLoginURL(int32_t flag) = 0;
    // Slot 10: the Google sign-out address.
    virtual Rnx::CStringT<char> GenerateGoogleLogoutURL() = 0;

protected:
    ~IFBAuthHelper() = default;
};
