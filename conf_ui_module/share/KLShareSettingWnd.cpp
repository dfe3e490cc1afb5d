#include "share/KLShareSettingWnd.h"

namespace {
constexpr double kShareSettingWndWidth = 420;
constexpr double kShareSettingWndHeight = 360;
}

KLShareSettingWnd::KLShareSettingWnd()
    : ns::Window(ns::Rect(0, 0, kShareSettingWndWidth, kShareSettingWndHeight),
                 ns::WindowStyleMask::Titled | ns::WindowStyleMask::Closable)
{
    setReleasedWhenClosed(false);
}

void KLShareSettingWnd::showShareSettingWnd()
{
    if (!isVisible())
        center();
    makeKeyAndOrderFront();
}

void KLShareSettingWnd::closeShareSettingWnd()
{
    orderOut();
}
