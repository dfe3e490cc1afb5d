/*
 * Tracks the pointer over the view and passes enter and exit to a weak delegate through
 * reportHover. The tracking area follows the window: it is dropped before a move and made again
 * once the view has arrived. updateTrackingAreas makes the same choice from window(), so repeated
 * calls leave a single area in place.
 */
#include "main_window/widgets/KLImageContainerView.h"

#include "main_window/widgets/KLMouseEventDelegate.h"

#include "ca/Layer.h"
#include "ns/TrackingArea.h"

#include <algorithm>

KLImageContainerView::KLImageContainerView(ns::Rect frame) : KLBaseView(frame) {}

KLImageContainerView::~KLImageContainerView()
{
    destroyTrackingArea();
    delegate_.set(nullptr);
}

ns::Ref<ca::Layer> KLImageContainerView::makeBackingLayer()
{
    auto layer = KLBaseView::makeBackingLayer();
    if (layer)
        layer->setMasksToBounds(true);
    return layer;
}

void KLImageContainerView::createTrackingArea()
{
    if (!trackingArea_) {
        namespace opt = ns::TrackingAreaOption;
        // InVisibleRect ties the area to the visible part of the view, so a resize needs no new
        // one.
        trackingArea_ = ns::make<ns::TrackingArea>(
            bounds(), opt::MouseEnteredAndExited | opt::CursorUpdate | opt::ActiveAlways | opt::InVisibleRect, this);
    }
    const auto& areas = trackingAreas();
    // Checked apart from creation, so an existing area missing from the view's list is added
    // again, and one already there is not added twice.
    if (std::find(areas.begin(), areas.end(), trackingArea_) == areas.end())
        addTrackingArea(trackingArea_);
}

void KLImageContainerView::destroyTrackingArea()
{
    if (!trackingArea_)
        return;
    removeTrackingArea(trackingArea_.get());
    trackingArea_.reset();
}

void KLImageContainerView::updateTrackingAreas()
{
    KLBaseView::updateTrackingAreas();
    if (window())
        createTrackingArea();
    else
        destroyTrackingArea();
}

void KLImageContainerView::viewWillMoveToWindow(ns::Window* newWindow)
{
    KLBaseView::viewWillMoveToWindow(newWindow);
    destroyTrackingArea();
}

void KLImageContainerView::viewDidMoveToWindow()
{
    KLBaseView::viewDidMoveToWindow();
    if (window())
        createTrackingArea();
}

void KLImageContainerView::reportHover(bool hovered)
{
    // Holds the delegate during the call; if it has gone, the hover is dropped.
    if (auto delegate = ns::protect(delegate_))
        delegate->senderMouseHover(this, hovered);
}

void KLImageContainerView::mouseEntered(ns::Event&)
{
    reportHover(true);
}

void KLImageContainerView::mouseExited(ns::Event&)
{
    reportHover(false);
}
