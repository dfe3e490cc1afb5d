#include "chats/menu/KLAddGroupView.h"

#include "ns/Event.h"

void KLAddGroupView::keyDown(ns::Event& event)
{
    if (interceptKeyDownBlock_) {
        const InterceptKeyDown block = interceptKeyDownBlock_;
        if (block(event))
            return;
    }
    KLButton::keyDown(event);
}

void KLAddGroupView::cleanUp()
{
    interceptKeyDownBlock_ = nullptr;
    setActionHandler(nullptr);
    cleanup();
}
