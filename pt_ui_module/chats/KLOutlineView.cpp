#include "chats/KLOutlineView.h"

#include "chats/KLSysEmojCollectionView.h"

#include "ns/Event.h"
#include "ns/TrackingArea.h"

KLOutlineView::KLOutlineView(ns::Rect frame) : ns::OutlineView(frame) {}
KLOutlineView::~KLOutlineView() = default;

void KLOutlineView::keyAccessibility(unsigned short /*keyCode*/) {}

KLSysEmojCollectionView* KLOutlineView::emojiCountOnRow(int64_t /*row*/) const
{
    return nullptr;
}

void KLOutlineView::resetKeyAccessibiltyProperty()
{
    isNoFirstKeyOp_ = false;
    keyRowIdx_ = 0;
    keyEmojiIdx_ = 0;
}

void KLOutlineView::resetHoverStatusByRow(int64_t /*row*/) {}
void KLOutlineView::mouseOnRowChanged() {}
void KLOutlineView::cleanUp() {}

bool KLOutlineView::becomeFirstResponder()
{
    return ns::OutlineView::becomeFirstResponder();
}

void KLOutlineView::keyDown(ns::Event& event)
{
    ns::OutlineView::keyDown(event);
}

void KLOutlineView::keyUp(ns::Event& event)
{
    ns::OutlineView::keyUp(event);
}

void KLOutlineView::mouseMoved(ns::Event& event)
{
    ns::OutlineView::mouseMoved(event);
}

void KLOutlineView::mouseExited(ns::Event& event)
{
    ns::OutlineView::mouseExited(event);
}

void KLOutlineView::updateTrackingAreas()
{
    ns::OutlineView::updateTrackingAreas();
}

void KLOutlineView::viewWillMoveToWindow(ns::Window* window)
{
    ns::OutlineView::viewWillMoveToWindow(window);
}

void KLOutlineView::viewDidMoveToWindow()
{
    ns::OutlineView::viewDidMoveToWindow();
}
