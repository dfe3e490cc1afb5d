// What the session container asks of its message list: the header's
// information button, the automatic scrolling after the composer grew, and
// the header and tip after a block.

#include "chats/message_view/KLChatSessionContentViewCtrl.h"

#include "chats/message_view/KLChatsSessionViewCtrl.h"
#include "chats/message_view/KLPTMessagesOutlineView.h"
#include "im_bridge/KLMessageSessionAdapter.h"
#include "main_window/widgets/KLIMOnlyImageButton.h"

void KLChatSessionContentViewCtrl::showSessionInfo(ns::Object* /*sender*/)
{
    if (showSessionInfo_) {
        const ShowSessionInfo block = showSessionInfo_;
        block(true, false);
    }
}

void KLChatSessionContentViewCtrl::setButtonHidden(bool hidden)
{
    if (sessionId_ == KLChatsSessionViewCtrl::kNewChatSessionID || !showSessionInfoButton_)
        return;
    showSessionInfoButton_->setHidden(memberPicker_ ? true : hidden);
    updateDragButtonLayout();
}

void KLChatSessionContentViewCtrl::checkAutoScroll()
{
    if (outline_ && outline_->shouldAutoScroll())
        scrollToEndOfDocument();
}

void KLChatSessionContentViewCtrl::updateUIForBlock(bool blocked)
{
    steps_.record("updateUIForBlock", {KLChatCallLog::flag(blocked)});
    if (!sessionAdapter_ || sessionAdapter_->isGroup())
        return;
    updateVideoButton();
    updateSipcallBtn();
    updateBuddyPresenceView();
}
