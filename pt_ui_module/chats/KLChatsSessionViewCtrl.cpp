/*
 * Holds one conversation's composer and message list, building both when it is constructed.
 */
#include "chats/KLChatsSessionViewCtrl.h"

#include "chats/KLChatSessionContentViewCtrl.h"
#include "chats/KLChatsInputContainerViewCtrl.h"

// The list is given sessionId_ because the parameter is already moved from; this needs sessionId_
// declared first.
KLChatsSessionViewCtrl::KLChatsSessionViewCtrl(std::string sessionId)
    : sessionId_(std::move(sessionId)), inputViewCtrl_(ns::make<KLChatsInputContainerViewCtrl>()),
      msgContentViewCtrl_(ns::make<KLChatSessionContentViewCtrl>(sessionId_))
{
}

KLChatsSessionViewCtrl::~KLChatsSessionViewCtrl() = default;

void KLChatsSessionViewCtrl::setInputViewCtrl(ns::Ref<KLChatsInputContainerViewCtrl> ctrl)
{
    inputViewCtrl_ = std::move(ctrl);
}
