/*
 * Creates the view, gives it to the base controller and reaches it again through a typed cast.
 * Calls made before the view exists, or after clean-up has released it, do nothing because that
 * cast gives null.
 */
#include "frame/second_window/KLCompanionViewController.h"

#include "frame/second_window/KLCompanionView.h"

#include "ns/View.h"

void KLCompanionViewController::initWithParentView(ns::View* parent)
{
    auto view = ns::make<KLCompanionView>();
    view->initWithParentView(parent);
    setView(view);
    if (parent)
        parent->addSubview(view);
    // Starts hidden, so nothing covers the parent until the owner asks for it.
    view->hideCompanionView();
}

KLCompanionView* KLCompanionViewController::companionModeView() const
{
    return dynamic_cast<KLCompanionView*>(view());
}

void KLCompanionViewController::cleanUp()
{
    if (KLCompanionView* view = companionModeView())
        view->cleanUp();
    // Comes last, since the view is reached through the base, which lets go of it here.
    KXViewController::cleanUp();
}

void KLCompanionViewController::showCompanionView()
{
    if (auto view = ns::protect(companionModeView()))
        view->showCompanionView();
}

void KLCompanionViewController::hideCompanionView()
{
    if (KLCompanionView* view = companionModeView())
        view->hideCompanionView();
}

void KLCompanionViewController::resetTopic()
{
    if (KLCompanionView* view = companionModeView())
        view->resetTopic();
}

bool KLCompanionViewController::isCompanionViewShowing() const
{
    KLCompanionView* view = companionModeView();
    return view && !view->isHidden();
}
