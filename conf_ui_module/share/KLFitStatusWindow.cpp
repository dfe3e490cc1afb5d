#include "share/KLFitStatusWindow.h"

KLFitStatusWindow::KLFitStatusWindow(ns::Rect contentRect) : ns::Window(contentRect, ns::WindowStyleMask::Borderless)
{
    setReleasedWhenClosed(false);
}
