/*
 * Draws the divider between the two panes and lights it while the pointer is over it. mouseMoved
 * keeps the pointer state in hover_ and marks the divider strip dirty, and the drawing combines
 * that flag with the toolbar and share state it asks for at each draw. Mouse moves arrive through
 * one tracking area, which the window hooks drop and rebuild when the view changes windows.
 */
#include "video/KLSplitView.h"

#include "annotation/KLAnnotationMgr.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "share/KXConfSharingMainViewController.h"
#include "toolbar/KXConfToolbarController.h"

#include "ns/Color.h"
#include "ns/GraphicsContext.h"
#include "ns/TrackingArea.h"
#include "ns/Window.h"

#include <cmath>

namespace {

// The band runs from just left of the first pane's edge to 10 points right.
constexpr double kBandLeft = 0.1;
constexpr double kBandRight = 10;
// Measured from left edge to left edge: the two 1-point grip lines have 2 points between them.
constexpr double kGripGap = 3;

} // namespace

bool KLSplitView::isOverDivider(double x, double firstPaneWidth)
{
    // Both ends count: a first pane 800 wide gives a band from 799.9 to 810, so it reaches 4
    // points past the 6-point divider into the second pane.
    return x >= firstPaneWidth - kBandLeft && x <= firstPaneWidth + kBandRight;
}

bool KLSplitView::isToolbarShown()
{
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    KXConfToolbarController* toolbar = main ? main->toolbarController() : nullptr;
    // Without a toolbar controller the answer is shown, so the divider keeps its grip.
    return !toolbar || !toolbar->isToolbarHidden();
}

bool KLSplitView::isOverlayMode() const
{
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    if (helper->isAccessibilityNotAllowAutoHidden())
        return false;
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    KLMainUIMgr* main = registry ? registry->mainUIMgr() : nullptr;
    // A share found here implies a registry, which is why the annotation lookup below uses
    // registry without another check.
    KXConfSharingMainViewController* share = main ? main->sharingViewController() : nullptr;
    if (!share)
        return false;
    // The annotation tools sit over the share: the divider draws with them.
    KLAnnotationMgr* annotation = registry->getAnnotationMgrWithShareView(share->sharingVideo());
    if (annotation && annotation->isAnnotating() && annotation->isAnnoToolWindowShowing())
        return true;
    return share->isInRemoteControllingOther() && !helper->isKeloRemoteControlAlwaysShowToolbar();
}

void KLSplitView::drawDividerInRect(ns::Rect rect)
{
    const bool overlay = isOverlayMode();
    const bool toolbarShown = isToolbarShown();
    // In overlay mode hovering alone lights the divider and brings up the grip. Otherwise the grip
    // stays as long as the toolbar shows, and hovering lights the divider only during that time.
    const bool light = overlay ? hover_ : (hover_ && toolbarShown);
    (light ? ns::Color::white(1, 0.4) : ns::Color::black())->setFill();
    ns::rectFillUsingOperation(rect, ns::CompositingOperation::SourceOver);
    const bool grip = overlay ? hover_ : toolbarShown;
    if (!grip)
        return;
    // The 4 is the grip's full width, the 3-point gap plus one line. In a rect 6 by 100, gx is 1
    // and gy is 37, so the lines stand at x 1 and 4 with one point free on either side.
    const double gx = std::floor(float((rect.size.width - 4) / 2));
    const double gy = std::floor(float((rect.size.height - kGripHeight) / 2));
    ns::Color::white(1, 0.96)->setFill();
    ns::rectFillUsingOperation(ns::Rect(rect.origin.x + gx, rect.origin.y + gy, 1, kGripHeight),
                               ns::CompositingOperation::SourceOver);
    ns::rectFillUsingOperation(ns::Rect(rect.origin.x + gx + kGripGap, rect.origin.y + gy, 1, kGripHeight),
                               ns::CompositingOperation::SourceOver);
}

void KLSplitView::mouseMoved(ns::Event& event)
{
    ns::SplitView::mouseMoved(event);
    ns::Window* window = this->window();
    if (!window || subviews().empty())
        return;
    // A null view means window coordinates. The point is the pointer's current place, not the one
    // stored in the event.
    const ns::Point point = convertPointFromView(window->mouseLocationOutsideOfEventStream(), nullptr);
    const double first = subviews().front()->frame().size.width;
    const bool over = isOverDivider(point.x, first);
    // Moves come in streams; only crossing the band's edge costs a redraw, and then only of the
    // divider strip.
    if (over == hover_)
        return;
    hover_ = over;
    setNeedsDisplayInRect(ns::Rect(first, bounds().origin.y, kDividerThickness, bounds().size.height));
}

void KLSplitView::updateTrackingAreas()
{
    ns::SplitView::updateTrackingAreas();
    if (window())
        createTrackingArea();
    else
        destroyTrackingArea();
}

void KLSplitView::viewWillMoveToWindow(ns::Window* window)
{
    ns::SplitView::viewWillMoveToWindow(window);
    // The area goes while the view is still in its old window; viewDidMoveToWindow makes a new one
    // if there is a next window.
    destroyTrackingArea();
}

void KLSplitView::viewDidMoveToWindow()
{
    ns::SplitView::viewDidMoveToWindow();
    if (window())
        createTrackingArea();
}

void KLSplitView::createTrackingArea()
{
    // InVisibleRect makes the area follow the visible part of the view, so an existing area is
    // kept across size changes.
    if (!trackingArea_)
        trackingArea_ = ns::make<ns::TrackingArea>(bounds(),
                                                   ns::TrackingAreaOption::MouseMoved |
                                                       ns::TrackingAreaOption::ActiveAlways |
                                                       ns::TrackingAreaOption::InVisibleRect,
                                                   this);
    // updateTrackingAreas can run many times in one window, and a second registration of the same
    // area must not be added.
    for (const auto& area : trackingAreas()) {
        if (area == trackingArea_)
            return;
    }
    addTrackingArea(trackingArea_);
}

void KLSplitView::destroyTrackingArea()
{
    if (!trackingArea_)
        return;
    removeTrackingArea(trackingArea_.get());
    trackingArea_.reset();
}
