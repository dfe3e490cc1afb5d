#include "annotation/KLRemoteControlWindowController.h"

#include "ns/Window.h"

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
