/*
 * Turns a received share's user id and content status into core subscriptions and into either the
 * picture or the waiting page. A caller sets the user, which subscribes the view; later status
 * reports look up the source and choose the page. Once the picture has appeared for a user, a
 * sticky flag keeps the waiting page away until that user changes or is removed. Showing the
 * picture may also take the window to full screen or maximize it.
 */
#include "share/KXConfSharingRender.h"

#include "frame/helpers/KLConfHelper.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfUIMgr.h"
#include "participants/KLUserHelper.h"
#include "share/KLShareMgr.h"
#include "share/KXConfSharingView.h"

#include "core/IRnxShareAPI.h"
#include "core/IRnxShareSource.h"
#include "ns/Window.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

KLShareMgr* renderShareMgr()
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    return registry ? registry->shareMgr() : nullptr;
}

// In single-stream mode the core keys every received share as source 1.
uint32_t renderSubscriptionId(IRnxShareAPI& share, uint32_t userId)
{
    return share.IsSingleShareStream() != 0 ? 1u : userId;
}

} // namespace

void KXConfSharingRender::initWithView(KXConfSharingView* view)
{
    // Held weakly because the view owns this object, and a strong reference back would keep both
    // alive.
    view_ = view ? view->weak_from_this() : ns::Weak<ns::Object>();
}

KXConfSharingView* KXConfSharingRender::view() const
{
    return static_cast<KXConfSharingView*>(view_.lock().get());
}

void* KXConfSharingRender::coreView() const
{
    // The cast to the base view comes before the conversion to void*, which loses the type; the
    // core must get the same address in every call for one view.
    return static_cast<ns::View*>(view());
}

void KXConfSharingRender::cleanUp()
{
    // Must run before the reset below, after which coreView() gives null and no longer names the
    // drawing to destroy.
    if (IRnxShareAPI* share = KLConfHelper::getShareApi())
        share->DestroyShareRender(coreView());
    view_.reset();
}

// Unlike cleanUp, this keeps the view and the user id, so later calls still name the same view.
void KXConfSharingRender::destroyRender()
{
    if (IRnxShareAPI* share = KLConfHelper::getShareApi())
        share->DestroyShareRender(coreView());
}

void KXConfSharingRender::setUserID(uint32_t userId)
{
    const uint32_t old = userID_;
    // Only going from none to none is skipped; setting the same non-zero user again subscribes
    // again.
    if (old == 0 && userId == 0)
        return;
    // Going from user 5 to 7 clears the flag, so 7 can get a waiting page; setting 5 again keeps
    // it.
    if (old != 0 && userId != old)
        everShownSharingContent_ = false;
    userID_ = userId;
    if (IRnxShareAPI* share = KLConfHelper::getShareApi())
        share->SubscribeShareView(coreView(), renderSubscriptionId(*share, userID_), 1);
}

void KXConfSharingRender::removeUser()
{
    userID_ = 0;
    everShownSharingContent_ = false;
    if (IRnxShareAPI* share = KLConfHelper::getShareApi())
        share->SubscribeShareView(coreView(), renderSubscriptionId(*share, 0), 0);
}

// Writes status only when it returns true.
bool KXConfSharingRender::contentStatus(uint32_t userId, int32_t& status) const
{
    IRnxShareAPI* share = KLConfHelper::getShareApi();
    if (!share)
        return false;
    IRnxShareSource* source = share->GetShareSourceById(userId);
    if (!source || !KLUserHelper::getRnxUserById(int(userId)))
        return false;
    status = source->GetContentStatus();
    return true;
}

void KXConfSharingRender::showSharingRender(bool show)
{
    int32_t status = 0;
    if (!show || !contentStatus(userID_, status))
        return;
    // A status of 2 asks for the waiting page here, but for the picture in
    // onUserReceivingStatusChanged.
    if (status == 1)
        showRenderView();
    else
        showWaitingInformation();
}

void KXConfSharingRender::onUserReceivingStatusChanged(uint32_t userId)
{
    int32_t status = 0;
    if (userId != userID_ || !contentStatus(userId, status))
        return;
    if (status != 0)
        showRenderView();
    else
        showWaitingInformation();
}

void KXConfSharingRender::showRenderView()
{
    // Holds the view through the window changes below, which could otherwise release it midway.
    auto shown = ns::protect(view());
    everShownSharingContent_ = true;
    if (!shown)
        return;
    shown->setHidden(false);
    shown->stopWaitingPage();
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    KLShareMgr* shareMgr = renderShareMgr();
    // Full screen wins over maximizing, and a manual exit from either stops it being forced again.
    // Without a share manager, no manual exit is assumed.
    if (helper->isAutoFullscreenWhenViewShare() && !(shareMgr && shareMgr->isManualExitFullscreen())) {
        shown->enterFullScreen();
        return;
    }
    ns::Window* window = shown->window();
    if (window && !window->isFullScreen() && !(shareMgr && shareMgr->isManualExitMaxWindow()) &&
        helper->isAutoMaxWindowWhenViewShare())
        shown->enterMaxWindow();
}

void KXConfSharingRender::showWaitingInformation()
{
    // A later drop to status 0 therefore leaves the last picture up.
    if (everShownSharingContent_) {
        showRenderView();
        return;
    }
    if (auto shown = ns::protect(view()))
        shown->startWaitingPage();
}

void KXConfSharingRender::setViewMode(int32_t mode1, int32_t mode2)
{
    if (IRnxShareAPI* share = KLConfHelper::getShareApi())
        share->SetShareViewMode(coreView(), mode1, mode2);
}

void KXConfSharingRender::setShareViewFrameRate(int32_t level)
{
    if (IRnxShareAPI* share = KLConfHelper::getShareApi())
        share->SetShareViewFrameRate(coreView(), uint8_t(level));
}

int32_t KXConfSharingRender::coreCoordinate(double value)
{
    // Tested first because clamp lets NaN through, and converting NaN to an integer is undefined.
    if (std::isnan(value))
        return 0;
    constexpr double low = std::numeric_limits<int32_t>::min();
    constexpr double high = std::numeric_limits<int32_t>::max();
    // Clamping before the cast keeps it defined: 3e9 becomes 2147483647, and -3.7 becomes -3.
    return int32_t(std::trunc(std::clamp(value, low, high)));
}

void KXConfSharingRender::onViewSizeChanged(ns::Rect rect)
{
    // Each value is truncated alone, so x 10.6 with width 20.6 is sent as 10 and 20.
    if (IRnxShareAPI* share = KLConfHelper::getShareApi())
        share->SetShareViewRect(coreView(), coreCoordinate(rect.origin.x), coreCoordinate(rect.origin.y),
                                coreCoordinate(rect.size.width), coreCoordinate(rect.size.height), kRectFlags);
}

void KXConfSharingRender::onSharingWindowKeloing(ns::Rect rect)
{
    if (IRnxShareAPI* share = KLConfHelper::getShareApi())
        share->SetShareVisibleRect(coreView(), coreCoordinate(rect.origin.x), coreCoordinate(rect.origin.y),
                                   coreCoordinate(rect.size.width), coreCoordinate(rect.size.height), kRectFlags);
}
