// The participants panel's root view and own window: the side panel docks
// the root view, the main UI manager shows it in the panel's own window.
#include "participants/KXHCWindowController.h"

#include "frame/loader/KLInvisibleWindow.h"
#include "participants/KLHCContainView.h"

#include "ns/View.h"
#include "ns/Window.h"

ns::View* KXHCWindowController::containerView()
{
    init();
    return containerView_.get();
}

void KXHCWindowController::moveViewToSuperView(ns::View* view)
{
    ns::Ref<ns::View> container = ns::protect(containerView());
    if (!container || container->superview() == view)
        return;
    container->removeFromSuperview();
    if (!view)
        return;
    view->addSubview(container);
    container->setFrame(view->bounds());
    relayout();
    if (viewsStale_)
        updateUI();
}

ns::Window* KXHCWindowController::window()
{
    init();
    return window_.get();
}

void KXHCWindowController::showWindow()
{
    ns::Window* own = window();
    if (!own)
        return;
    if (viewsStale_)
        updateUI();
    own->makeKeyAndOrderFront();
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
    // Docked: the root view sits in a window other than the panel's own.
    return containerView_ && containerView_->superview() && containerView_->window() &&
           containerView_->window() != window_.get();
}
