#pragma once
// KLInviteMgr: the invite window manager, made by the UI manager on the first
// invite (its inviteMgr) and kept until teardown or a system shutdown, which
// send cleanUp: it drops its delayed work and closes the window.
//
// So far the window is a plain titled window that knows which tab it shows
// and whether its contacts tab is present; the tabs' content joins with the
// invitations feature.

#include "frame/KLWindowMgr.h"

#include <string>

class KLInviteMgr : public KLWindowMgr {
public:
    static constexpr const char* kHangoutTab = "hangout";
    static constexpr const char* kCalloutTab = "callout";

    KLInviteMgr();
    ~KLInviteMgr() override;

    void manualLoadWindow() override;

    // Shows the window on its invite tab, or on its room-system call-out tab.
    void showHangoutWindow();
    void switchToCalloutTab();
    const std::string& selectedTab() const { return selectedTab_; }

    // The contacts tab: removed at sign-out, rebuilt once chat is connected.
    void hideFriendsTabView();
    void updateFriendsTabView();
    bool isFriendsTabShown() const { return friendsTabShown_; }

    void cleanUp();

private:
    std::string selectedTab_;
    bool friendsTabShown_ = false;
};
