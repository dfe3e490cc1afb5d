/*
 * Hands a new frame to the linked controller once the base view has applied it; with no
 * controller, there is no Touch Bar.
 */
#include "home/KLHomeView.h"

#include "home/KLHomeMgr.h"

#include "tb/TouchBar.h"

KLHomeView::KLHomeView(ns::Rect frame) : ns::View(frame)
{
}

void KLHomeView::setFrame(ns::Rect frame)
{
    ns::View::setFrame(frame);
    if (viewController_)
        viewController_->viewFrameChanged(this);
}

ns::Ref<tb::TouchBar> KLHomeView::makeTouchBar()
{
    return viewController_ ? viewController_->makeTouchBar() : nullptr;
}
