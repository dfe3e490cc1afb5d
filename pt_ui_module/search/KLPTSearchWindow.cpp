/*
 * Sets up a transparent window and turns Tab presses into focus moves, leaving other keys to the
 * base window.
 */
#include "search/KLPTSearchWindow.h"

#include "KCommonUI/KLViewExtensions.h"

#include "ns/Color.h"
#include "ns/Event.h"

KLPTSearchWindow::KLPTSearchWindow(ns::Rect contentRect)
    : ns::Window(contentRect, ns::WindowStyleMask::Borderless)
{
    setHasShadow(false);
    setBackgroundColor(ns::Color::clear());
    setOpaque(false);
    // Out of screen sharing.
    setSharingType(ns::WindowSharingType::None);
}

void KLPTSearchWindow::keyDown(ns::Event& event)
{
    if (event.keyCode() == ns::KeyCode::Tab) {
        const bool back = (event.modifierFlags() & ns::EventModifier::Shift) != 0;
        // When the helper reports no move, the Tab falls through to the base window.
        if (back ? kl_view::klSelectPreviousKeyView(contentView()) : kl_view::klSelectNextKeyView(contentView()))
            return;
    }
    ns::Window::keyDown(event);
}
