#include "frame/KLWaitingPromoteWindowController.h"

#include "ns/Window.h"

KLWaitingPromoteWindowController::KLWaitingPromoteWindowController()
    : window_(ns::make<ns::Window>(ns::Rect(0, 0, 360, 160), ns::WindowStyleMask::Titled))
{
    window_->setClassName("KLWaitingPromoteWindow");
}

KLWaitingPromoteWindowController::~KLWaitingPromoteWindowController()
{
    window_->orderOut();
}

void KLWaitingPromoteWindowController::showWaitingUIWithPromote(bool promote)
{
    promote_ = promote;
    window_->center();
    window_->makeKeyAndOrderFront();
}

void KLWaitingPromoteWindowController::close()
{
    window_->orderOut();
}
