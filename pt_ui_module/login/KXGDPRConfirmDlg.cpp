#include "login/KXGDPRConfirmDlg.h"

#include "ns/Application.h"

KXGDPRConfirmDlg::KXGDPRConfirmDlg() : ns::Window(ns::Rect(0, 0, 460, 300), ns::WindowStyleMask::Titled) {}

bool KXGDPRConfirmDlg::meetingGDPRlgHasOpened()
{
    for (const auto& window : ns::Application::shared().windowsOfClass("KXGDPRConfirmDlg")) {
        if (window->isVisible())
            return true;
    }
    return false;
}

void KXGDPRConfirmDlg::setGDPRStringValue(std::string text, std::string privacy)
{
    gdprString_ = std::move(text);
    privacyString_ = std::move(privacy);
}
