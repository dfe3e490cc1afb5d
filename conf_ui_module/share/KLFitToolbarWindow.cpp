#include "share/KLFitToolbarWindow.h"

#include "toolbar/KXConfMainTouchBar.h"

#include "KCommonUI/KLTouchBarSupport.h"

namespace {
constexpr double kFitToolbarWidth = 640;
constexpr double kFitToolbarHeight = 52;
}

KLFitToolbarWindow::KLFitToolbarWindow()
    : ns::Window(ns::Rect(0, 0, kFitToolbarWidth, kFitToolbarHeight), ns::WindowStyleMask::Borderless)
{
    setReleasedWhenClosed(false);
    setLevel(ns::WindowLevel::Floating);
    if (NSTouchBarAvaliable()) {
        auto bar = ns::protect(KXConfMainTouchBar::sharedMainTouchBar());
        setTouchBar(bar);
        bar->update();
    }
}
