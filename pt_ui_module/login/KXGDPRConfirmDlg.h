#pragma once
// KXGDPRConfirmDlg: the privacy consent window. At most one is open at a
// time: a new one asks meetingGDPRlgHasOpened() first. Once shown, the
// application's window list keeps it; it counts as open until closed.
//
// So far a plain window that carries its two texts; the links and buttons
// join with the privacy feature.

#include "ns/Window.h"

#include <string>

class KXGDPRConfirmDlg : public ns::Window {
public:
    KXGDPRConfirmDlg();
    std::string className() const override { return "KXGDPRConfirmDlg"; }

    // Whether a consent window is already open.
    static bool meetingGDPRlgHasOpened();
    // The consent text (its terms of service) and the privacy policy text.
    void setGDPRStringValue(std::string text, std::string privacy);
    const std::string& gdprString() const { return gdprString_; }
    const std::string& privacyString() const { return privacyString_; }

private:
    std::string gdprString_;
    std::string privacyString_;
};
