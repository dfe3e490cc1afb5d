/*
 * Ties a video view to the floating window around it. Releases and drags go on to the window, the
 * window's hover comes in and is passed to the parent for the dragging area, and a new active
 * speaker marks the video item as newly active. The parent is held weakly, and initWithUserID must
 * run first to set it and add the quality observer.
 */
#include "video/KLFloatingSingleVideoView.h"

#include "frame/entry/ConfUIEventNames.h"
#include "frame/entry/KXConfEventHandler.h"
#include "frame/helpers/KXConfHelper.h"
#include "video/KLFloatingVideoResetProtocol.h"
#include "video/KXConfVideoViewItem.h"

#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/NotificationCenter.h"
#include "ns/Window.h"

KLFloatingSingleVideoView::~KLFloatingSingleVideoView()
{
    // The observer's handler holds a bare this, so it must be gone before the view is, even if
    // cleanup never ran.
    ns::NotificationCenter::defaultCenter().removeObserver(this);
}

void KLFloatingSingleVideoView::initWithUserID(uint32_t userId, KLFloatingVideoResetProtocol* parentWnd)
{
    KLConfBaseVideoView::initWithUserID(userId);
    parentWnd_.set(parentWnd);
    oldUserID_ = 0;
    focused_ = false;
    if (KXConfVideoViewItem* item = videoItem())
        item->setRenderType(kFloatingRenderType);
    ns::NotificationCenter::defaultCenter().addObserver(
        this, kNotiVideoQualityChanged, nullptr, [this](const ns::Notification& n) {
            updateImageOnVideo(uint32_t(KXConfEventHandler::parseNotify(n).toInt64()));
        });
}

void KLFloatingSingleVideoView::cleanup()
{
    parentWnd_.set(nullptr);
    ns::NotificationCenter::defaultCenter().removeObserver(this);
    KLConfBaseVideoView::cleanup();
}

void KLFloatingSingleVideoView::setFocused(bool focused)
{
    if (focused == focused_)
        return;
    focused_ = focused;
    setNeedsDisplay(true);
}

void KLFloatingSingleVideoView::setHoveredbyWindow(bool hovered)
{
    auto protect = ns::protect(this);
    setHovered(hovered);
    if (auto parent = parentWnd_.lock())
        parent->showDraggingArea(hovered);
}

void KLFloatingSingleVideoView::activeVideoChanged()
{
    KXConfVideoViewItem* item = videoItem();
    // The item keeps user 1 while the real speaker's ID comes from the helper. A hidden view
    // returns before oldUserID_ changes, so the new speaker still counts as new at the next call
    // once the view is visible.
    if (!item || item->userID() != 1 || isHiddenOrHasHiddenAncestor())
        return;
    KXConfHelper& helper = *KXConfHelper::sharedConfHelper();
    const int active = int(helper.getActiveVideoID());
    if (helper.isSameUser(active, oldUserID_))
        return;
    oldUserID_ = active;
    auto keep = ns::protect(item);
    keep->setInfoShowedBefore(false);
    keep->setIsActive(true);
    keep->setActiveChanged(true);
    // The flags are set before this call so that the update runs with them in place. It passes the
    // item's own ID, still 1, not the speaker's.
    keep->updateWithUserId(keep->userID());
}

void KLFloatingSingleVideoView::drawRect(ns::Rect)
{
    ns::Color::calibratedRGB(0.14, 0.19, 0.23, 1)->setFill();
    ns::BezierPath::withRoundedRect(bounds(), 2, 2)->fill();
}

void KLFloatingSingleVideoView::mouseDown(ns::Event& event)
{
    // The base passes the press up the views to the window, which starts
    // moving; passing it again would start twice.
    KLConfBaseVideoView::mouseDown(event);
}

void KLFloatingSingleVideoView::mouseUp(ns::Event& event)
{
    auto protect = ns::protect(this);
    KLConfBaseVideoView::mouseUp(event);
    // The window is looked up after the base's release, which may have changed it, and kept alive
    // while it handles the event.
    if (auto w = ns::protect(window()))
        w->mouseUp(event);
}

void KLFloatingSingleVideoView::mouseDragged(ns::Event& event)
{
    if (auto w = ns::protect(window()))
        w->mouseDragged(event);
}
