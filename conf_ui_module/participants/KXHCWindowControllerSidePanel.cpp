// The participants list's container and own window: the side panel docks the
// container, the main UI manager shows it in the list's own window instead.
#include "participants/KXHCWindowController.h"

#include "frame/entry/KLTimerMgr.h"

#include "ns/View.h"
#include "ns/Window.h"

namespace {
constexpr double kKXHCWindowContentWidth = 320;
constexpr double kKXHCWindowContentHeight = 600;
}

ns::View* KXHCWindowController::containerView()
{
    if (!containerView_) {
        containerView_ = ns::make<ns::View>(ns::Rect(0, 0, kKXHCWindowContentWidth,
                                                     kKXHCWindowContentHeight));
        containerView_->setAutoresizingMask(ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::HeightSizable);
    }
    return containerView_.get();
}

void KXHCWindowController::moveViewToSuperView(ns::View* view)
{
    ns::Ref<ns::View> container = ns::protect(containerView());
    if (view && container->superview() == view)
        return;
    container->removeFromSuperview();
    if (!view)
        return;
    view->addSubview(container);
    container->setFrame(view->bounds());
    relayout();
}

ns::Window* KXHCWindowController::window()
{
    if (!window_) {
        window_ = ns::make<ns::Window>(ns::Rect(0, 0, kKXHCWindowContentWidth, kKXHCWindowContentHeight),
                                       ns::WindowStyleMask::Titled | ns::WindowStyleMask::Closable |
                                           ns::WindowStyleMask::Resizable);
        window_->setReleasedWhenClosed(false);
    }
    return window_.get();
}

void KXHCWindowController::showWindow()
{
    window()->makeKeyAndOrderFront();
}

void KXHCWindowController::close()
{
    if (window_)
        window_->close();
}

bool KXHCWindowController::isPlistWindowShowing() const
{
    return window_ && window_->isVisible();
}

bool KXHCWindowController::isPlistViewShowing() const
{
    if (isPlistWindowShowing())
        return true;
    // Docked: the container sits somewhere other than the list's own window.
    return containerView_ && containerView_->superview() &&
           (!window_ || containerView_->window() != window_.get());
}

void KXHCWindowController::cleanUp()
{
    KLTimerMgr::removeTimerWithTarget(this);
    if (containerView_)
        containerView_->removeFromSuperview();
    if (auto window = window_) {
        window->close();
        window_.reset();
    }
}
