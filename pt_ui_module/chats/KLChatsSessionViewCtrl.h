#pragma once
// KLChatsSessionViewCtrl: the container of one open conversation: its
// composer (inputViewCtrl) and its message list (msgContentViewCtrl). The
// Chats tab controller makes one per open conversation and finds it again
// by id (KLChatsMgr::getSessionCtrlByID). Main thread only.
//
// Least form: only the conversation id and the two parts it holds; the
// view, the information panel and the forwarded messenger events join with
// the chat window.

#include "ns/Object.h"

#include <string>

class KLChatSessionContentViewCtrl;
class KLChatsInputContainerViewCtrl;

class KLChatsSessionViewCtrl : public ns::Object {
public:
    explicit KLChatsSessionViewCtrl(std::string sessionId);
    ~KLChatsSessionViewCtrl() override;

    const std::string& sessionID() const { return sessionId_; }
    // The composer; null for a conversation that has none (a read-only one).
    KLChatsInputContainerViewCtrl* inputViewCtrl() const { return inputViewCtrl_.get(); }
    void setInputViewCtrl(ns::Ref<KLChatsInputContainerViewCtrl> ctrl);
    // The message list.
    KLChatSessionContentViewCtrl* msgContentViewCtrl() const { return msgContentViewCtrl_.get(); }

private:
    std::string sessionId_;
    ns::Ref<KLChatsInputContainerViewCtrl> inputViewCtrl_;
    ns::Ref<KLChatSessionContentViewCtrl> msgContentViewCtrl_;
};
