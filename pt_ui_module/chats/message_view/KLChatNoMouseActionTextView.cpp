/*
 * Forwards mouse presses to the superview, handling them itself only while unparented.
 */
#include "chats/message_view/KLChatNoMouseActionTextView.h"

void KLChatNoMouseActionTextView::mouseDown(ns::Event& event)
{
    if (ns::View* parent = superview()) {
        parent->mouseDown(event);
        return;
    }
    ns::TextView::mouseDown(event);
}
