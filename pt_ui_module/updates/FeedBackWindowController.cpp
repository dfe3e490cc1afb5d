/*
 * Keeps one window from construction to destruction: close only orders it out, so showWindow can
 * bring the same window back with its state.
 */
#include "updates/FeedBackWindowController.h"

#include "ns/Window.h"

FeedBackWindowController::FeedBackWindowController()
    : window_(ns::make<ns::Window>(ns::Rect(0, 0, 480, 360), ns::WindowStyleMask::Titled))
{
    window_->setClassName("FeedBackWindow");
}

FeedBackWindowController::~FeedBackWindowController()
{
    window_->orderOut();
}

void FeedBackWindowController::showWindow()
{
    window_->makeKeyAndOrderFront();
}

void FeedBackWindowController::close()
{
    window_->orderOut();
}
