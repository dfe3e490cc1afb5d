/*
 * Owns a borderless window, hidden until shown from elsewhere, and places it directly below an
 * anchor rectangle. The placement uses the window's current size, so it has to be repeated after a
 * resize.
 */
#include "annotation/KLRemoteControlWindowController.h"

#include "ns/Screen.h"
#include "ns/Window.h"

#include <algorithm>

namespace {
constexpr double kRemoteControlWindowWidth = 260;
}

KLRemoteControlWindowController::KLRemoteControlWindowController()
    : window_(ns::make<ns::Window>(ns::Rect(0, 0, kRemoteControlWindowWidth, 0), ns::WindowStyleMask::Borderless))
{
    window_->setReleasedWhenClosed(false);
}

KLRemoteControlWindowController::~KLRemoteControlWindowController()
{
    cleanUp();
}

void KLRemoteControlWindowController::cleanUp()
{
    if (window_)
        window_->orderOut();
}

void KLRemoteControlWindowController::updateWindowFrame(ns::Rect anchor, const ns::Ref<ns::Screen>& screen)
{
    if (!window_)
        return;
    const ns::Size size = window_->frame().size;
    double x = anchor.origin.x;
    if (screen) {
        const ns::Rect area = screen->visibleFrame();
        // With a visible area from 0 to 1440 and a width of 260, an anchor at 1300 gives 1180. If
        // the area is narrower than the window, the left edge wins.
        x = std::max(area.origin.x, std::min(x, area.origin.x + area.size.width - size.width));
    }
    window_->setFrameOrigin(ns::Point(x, anchor.origin.y - size.height));
}
