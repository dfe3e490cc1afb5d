#include "chat/KXConfChatTipView.h"

#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "toolbar/KXConfToolbarController.h"

#include "ns/Event.h"
#include "ns/Image.h"

KXConfChatTipView::KXConfChatTipView(ns::Rect frame) : ns::View(frame) {}

void KXConfChatTipView::mouseUp(ns::Event& event)
{
    auto protect = ns::protect(this);
    const ns::Point point = convertPointFromView(event.locationInWindow(), nullptr);
    if (!ns::mouseInRect(point, bounds(), isFlipped()))
        return;
    auto main = ns::protect(KXConfUIMgr::sharedMainUIMgr());
    if (!main)
        return;
    // A message to everyone opens the conversation with everyone.
    main->openChatWithChatId(toUserId_ == 0 ? 0 : uint32_t(fromUserId_));
    if (auto toolbar = ns::protect(main->toolbarController()))
        toolbar->hideChatTip();
}
