#include "share/KXConfSharingScrollView.h"

#include "share/KXConfSharingMainViewController.h"

#include "ns/ClipView.h"
#include "ns/Event.h"

void KXConfSharingScrollView::mouseDown(ns::Event& event)
{
    auto protect = ns::protect(this);
    KXConfSharingMainViewController* controller = shareMgr();
    if (auto root = ns::protect(controller ? controller->view() : nullptr))
        root->mouseDown(event);
}

void KXConfSharingScrollView::klScrollByOffset(int32_t dx, int32_t dy)
{
    ns::ClipView* clip = contentView();
    if (!clip)
        return;
    const ns::Point origin = clip->bounds().origin;
    clip->scrollToPoint(ns::Point(origin.x + dx, origin.y + dy));
    reflectScrolledClipView(clip);
}

KXConfSharingMainViewController* KXConfSharingScrollView::shareMgr() const
{
    return static_cast<KXConfSharingMainViewController*>(shareMgr_.lock().get());
}

void KXConfSharingScrollView::setShareMgr(KXConfSharingMainViewController* controller)
{
    shareMgr_ = controller ? controller->weak_from_this() : ns::Weak<ns::Object>();
}
