/*
 * Paints the item black and turns a right click into the per-user menu. Pressing the button
 * cancels a pending menu event and releasing it posts a new one, so the two handlers work as a
 * pair on the shared menu window controller, after the base item has acted. Whether the menu may
 * show is worked out at each release from the meeting's state and is not kept in the item.
 */
#include "video/KXConfVideoActiveViewItem.h"

#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfUIMgr.h"
#include "participants/KXMenuWindowController.h"
#include "video/KLCameraControlHelper.h"
#include "video/KXConfVideoMgr.h"
#include "video/KXConfVideoRender.h"

#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Event.h"

int KXConfVideoActiveViewItem::initialRenderType() const
{
    return KXConfVideoRender::kRenderTypeActive;
}

void KXConfVideoActiveViewItem::drawRect(ns::Rect)
{
    ns::Color::black()->setFill();
    ns::BezierPath::fillRect(bounds());
}

void KXConfVideoActiveViewItem::rightMouseDown(ns::Event& event)
{
    auto protect = ns::protect(this);
    KXConfVideoViewItem::rightMouseDown(event);
    if (auto menu = ns::protect(KXMenuWindowController::sharedMenuWindowController()))
        menu->cancelMenuEvent();
}

void KXConfVideoActiveViewItem::rightMouseUp(ns::Event& event)
{
    auto protect = ns::protect(this);
    KXConfVideoViewItem::rightMouseUp(event);
    if (!shouldShowMenu())
        return;
    // The event's location is in window coordinates, and a null view means converting from the
    // window. A press that began here but is released outside the bounds opens nothing.
    const ns::Point inView = convertPointFromView(event.locationInWindow(), nullptr);
    if (!ns::pointInRect(inView, bounds()))
        return;
    if (auto menu = ns::protect(KXMenuWindowController::sharedMenuWindowController())) {
        // The participant is set before the event is posted, so the menu is for the one shown now.
        menu->setUserId(userID());
        menu->postMenuEvent(ns::Event::mouseLocation());
    }
}

bool KXConfVideoActiveViewItem::shouldShowMenu() const
{
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    if (helper->isViewOnly() || helper->isInVideoCompanionMode())
        return false;
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    KXConfVideoMgr* videos = registry ? registry->videoMgr() : nullptr;
    KLCameraControlHelper* camera = videos ? videos->cameraControlHelper() : nullptr;
    // A missing registry, video manager or camera helper counts as no camera control.
    return camera && camera->isMeetingSupportCameraControl() && helper->getUserCount() == 2;
}
