/*
 * Configures a borderless, see-through window that closing does not release, since its owner holds
 * a reference.
 */
#include "main_window/widgets/KLChatToolTipWindow.h"


KLChatToolTipWindow::KLChatToolTipWindow(ns::Rect contentRect)
    : ns::Window(contentRect, ns::WindowStyleMask::Borderless)
{
    setHasShadow(true);
    setOpaque(false);
    setLevel(kLevel);
    setReleasedWhenClosed(false);
}
