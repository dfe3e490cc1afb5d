#pragma once
// ICVPTSettingHelper: the core's setting helper, handed out by operation 11
// of the app interface's first base (null when the core has none): the
// sign-in methods the account allows, start-up and presence options and
// the idle time. One slot per line, so the numbering never shifts.

#include "core/CoreSlots.h"

#include "rnx/CStringT.h"

#include <cstdint>

class ICVPTSettingHelper {
public:
    CV_RESERVED_SLOT(0)
    // Slot 1: whether the client starts with the system.
    virtual bool GetStartWhenLaunchWindows() = 0;
    // Slot 2: whether contacts show who is online.
    virtual bool GetShowOnlineUser() = 0;
    CV_RESERVED_SLOT(3)
    CV_RESERVED_SLOT(4)
    CV_RESERVED_SLOT(5)
    CV_RESERVED_SLOT(6)
    CV_RESERVED_SLOT(7)
    // Slot 8: whether profile pictures are shown.
    virtual bool GetShowProfilePicture() = 0;
    CV_RESERVED_SLOT(9)
    CV_RESERVED_SLOT(10)
    CV_RESERVED_SLOT(11)
    CV_RESERVED_SLOT(12)
    CV_RESERVED_SLOT(13)
    CV_RESERVED_SLOT(14)
    CV_RESERVED_SLOT(15)
    CV_RESERVED_SLOT(16)
    CV_RESERVED_SLOT(17)
    CV_RESERVED_SLOT(18)
    CV_RESERVED_SLOT(19)
    CV_RESERVED_SLOT(20)
    CV_RESERVED_SLOT(21)
    // Slot 22: whether the account forbids signing in with Google.
    virtual bool IsGoogleLoginDisabled() = 0;
    // Slot 23: whether the account forbids signing in with Facebook.
    virtual bool IsFacebookLoginDisabled() = 0;
    // Slot 24: whether the account forbids single sign-on.
    virtual bool IsSSOLoginDisabled() = 0;
    // Slot 25: whether the account forbids signing in with a work e-mail.
    virtual bool IsWorkEmailLoginDisabled() = 0;
    CV_RESERVED_SLOT(26)
    // Slot 27: minutes without input before the messenger shows the user idle.
    virtual int32_t GetMessengerGoIdleInMinutes() = 0;
    // Slot 28: the domains sign-in is restricted to, joined by "&" or ";"; empty when any.
    virtual Rnx::CStringT<char> GetRestrictedLoginDomains() = 0;

protected:
    ~ICVPTSettingHelper() = default;
};
