#include "share/KLFitStatusWindow.h"

#include "toolbar/KXConfMainTouchBar.h"

#include "KCommonUI/KLTouchBarSupport.h"

KLFitStatusWindow::KLFitStatusWindow(ns::Rect contentRect)
    : ns::Window(contentRect, ns::WindowStyleMask::Borderless),
      statusView_(ns::make<KLFitStatusView>(ns::Rect(0, 0, contentRect.size.width, contentRect.size.height)))
{
    setReleasedWhenClosed(false);
    statusView_->setAutoresizingMask(ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::HeightSizable);
    contentView()->addSubview(statusView_);
    if (NSTouchBarAvaliable())
        setTouchBar(ns::protect(KXConfMainTouchBar::sharedMainTouchBar()));
}
