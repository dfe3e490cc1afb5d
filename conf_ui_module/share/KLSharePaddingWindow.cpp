/*
 * Sets up a clear, non-activating panel that shows on all spaces and beside full-screen windows,
 * with mouse click-through fixed on.
 */
#include "share/KLSharePaddingWindow.h"

#include "ns/Color.h"

KLSharePaddingWindow::KLSharePaddingWindow(ns::Rect contentRect)
    : KLInvisibleWindow(contentRect, ns::WindowStyleMask::NonactivatingPanel)
{
    ns::Window::setIgnoresMouseEvents(true);
    setCollectionBehavior(ns::WindowCollectionBehavior::CanJoinAllSpaces |
                          ns::WindowCollectionBehavior::FullScreenAuxiliary);
    setBackgroundColor(ns::Color::clear());
    // Closing must not release the panel, because its owner reuses it.
    setReleasedWhenClosed(false);
    setAlphaValue(1.0);
    setOpaque(false);
    setAccessibilityElement(false);
}

void KLSharePaddingWindow::setIgnoresMouseEvents(bool)
{
    ns::Window::setIgnoresMouseEvents(true);
}
