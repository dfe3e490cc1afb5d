/*
 * Sets up and draws the search list's borderless window, its white rounded panel and the text of
 * its rows.
 */
#include "schedule/KLAlternateHostSearchListWindow.h"

#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/GraphicsContext.h"

KLAlternateHostSearchListWindow::KLAlternateHostSearchListWindow(ns::Rect contentRect)
    : ns::Window(contentRect, ns::WindowStyleMask::Borderless)
{
    setOpaque(false);
    setBackgroundColor(ns::Color::clear());
    setLevel(kLevel);
    // The controller holds the window by reference, so closing it must not release it as well.
    setReleasedWhenClosed(false);
}

void KLAlternateHostSearchListWindowContentView::drawRect(ns::Rect)
{
    ns::Color::clear()->setFill();
    ns::rectFill(bounds());
    ns::Color::white()->setFill();
    ns::BezierPath::withRoundedRect(bounds(), 3, 3)->fill();
}

void KLAlternateHostSearchNameCell::drawInteriorWithFrame(ns::Rect frame, ns::View* view)
{
    // In a row 24 points high the band starts 2 points down.
    ns::TextFieldCell::drawInteriorWithFrame(
        ns::Rect(frame.origin.x + 5, frame.origin.y + (frame.size.height - 20) / 2, frame.size.width - 2, 20), view);
}
