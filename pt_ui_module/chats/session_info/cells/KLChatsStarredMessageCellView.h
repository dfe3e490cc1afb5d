#pragma once
// KLChatsStarredMessageCellView: one starred message in the session
// information panel, the message row laid out for the narrow panel.
//
// Least form: the panel's compact layout is not applied; the message row's
// own layout shows.

#include "chats/message_view/KLChatMsgItemView.h"

class KLChatsStarredMessageCellView : public KLChatMsgItemView {
public:
    explicit KLChatsStarredMessageCellView(ns::Rect frame = {}) : KLChatMsgItemView(frame) {}
};
