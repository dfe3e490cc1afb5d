/*
 * Routes Escape, miniaturise and full-screen requests to the window's own drawn buttons, so the
 * actions set on those buttons run.
 */
#include "share/KLShareSelectWindow.h"

#include "KCommonUI/KLInvisiblePlainWindow.h"

#include "ns/Button.h"
#include "ns/Event.h"

namespace {
constexpr double kShareSelectWidgetsInset = 12;
}

KLShareSelectWindow::KLShareSelectWindow(ns::Rect contentRect)
    : KLWidgetsWindow(contentRect, ns::WindowStyleMask::Closable | ns::WindowStyleMask::Miniaturizable,
                      kShareSelectWidgetsInset)
{
    widges()->setMaximizeEnabled(false);
}

KLShareSelectWindow::~KLShareSelectWindow() = default;

void KLShareSelectWindow::keyDown(ns::Event& event)
{
    // Escape with Command or Control goes to the base class; with Shift or Option it still closes.
    const bool modified = event.modifierFlags() & (ns::EventModifier::Command | ns::EventModifier::Control);
    if (!modified && event.keyCode() == ns::KeyCode::Escape) {
        performClose();
        return;
    }
    KLWidgetsWindow::keyDown(event);
}

void KLShareSelectWindow::performMiniaturize()
{
    // The click runs an action that may release this window, so a reference is held until it
    // returns.
    auto protect = ns::protect(this);
    if (ns::Button* button = widges()->miniaturizeButton())
        button->performClick();
}

void KLShareSelectWindow::toggleFullScreen()
{
    auto protect = ns::protect(this);
    if (ns::Button* button = widges()->maximizeButton())
        button->performClick();
}
