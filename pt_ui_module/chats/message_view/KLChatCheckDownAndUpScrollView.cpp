/*
 * Turns a wheel push at either edge of the document into a controller call in place of the scroll,
 * and passes other events to the base class.
 */
#include "chats/message_view/KLChatCheckDownAndUpScrollView.h"

#include "ns/Event.h"

void KLChatCheckDownAndUpScrollView::scrollWheel(ns::Event& event)
{
    // The controller's callback may drop the last reference to this view.
    auto protect = ns::protect(this);
    ns::View* document = documentView();
    const ns::Rect visible = document ? document->visibleRect() : ns::Rect{};
    const ns::Rect frame = document ? document->frame() : ns::Rect{};
    KLChatCheckDownAndUpScrollController* controller = myController_;
    if (controller && visible.size.height > 0 && visible.origin.y < 1 && event.deltaY() > 0 &&
        controller->respondsToScrolledToTheTop()) {
        controller->scrolledToTheTop(this);
        return;
    }
    // With a document 1000 high and 300 visible, the end begins above an origin of 699.
    if (controller && visible.size.height > 0 && visible.origin.y > frame.size.height - visible.size.height - 1 &&
        event.deltaY() < 0 && controller->respondsToScrolledToTheEnd()) {
        controller->scrolledToTheEnd(this);
        return;
    }
    ns::ScrollView::scrollWheel(event);
}
