/*
 * Shows the picker's window and gathers bursts of joins and departures into one updateUI call. The
 * window is made on first show, hidden by close and released by cleanUp. A scheduled refresh holds
 * a raw pointer to the controller, so cleanUp must run before the controller is destroyed.
 */
#include "annotation/KLRemoteControlUserListWindowController.h"

#include "ns/Perform.h"
#include "ns/Window.h"

namespace {

constexpr const char* kRemoteControlUserListRefresh = "updateUI";

void remoteControlUserListScheduleRefresh(KLRemoteControlUserListWindowController* controller)
{
    // Dropping the waiting call restarts the delay: joins at 0 s and 0.1 s give one refresh at
    // about 0.3 s.
    ns::cancelPerforms(controller);
    ns::perform(controller, kRemoteControlUserListRefresh, KLRemoteControlUserListWindowController::kRefreshDelay,
                [controller] { controller->updateUI(); });
}

} // namespace

void KLRemoteControlUserListWindowController::userJoinedById(uint32_t)
{
    remoteControlUserListScheduleRefresh(this);
}

void KLRemoteControlUserListWindowController::userLeftById(uint32_t)
{
    remoteControlUserListScheduleRefresh(this);
}

void KLRemoteControlUserListWindowController::cleanUp()
{
    ns::cancelPerforms(this);
    close();
    window_.reset();
}

void KLRemoteControlUserListWindowController::showWindow()
{
    if (!window_) {
        window_ = ns::make<ns::Window>(ns::Rect(0, 0, 320, 360),
                                       ns::WindowStyleMask::Titled | ns::WindowStyleMask::Closable);
        // The title bar's close button must not release the window, because window_ is used again
        // on the next show.
        window_->setReleasedWhenClosed(false);
        window_->setLevel(ns::WindowLevel::Floating);
        window_->center();
    }
    window_->makeKeyAndOrderFront();
}

void KLRemoteControlUserListWindowController::close()
{
    if (window_)
        window_->orderOut();
}

bool KLRemoteControlUserListWindowController::isWindowVisible() const
{
    return window_ && window_->isVisible();
}
