#pragma once
// KLChatSessionContentViewCtrl: the message list of one open conversation,
// owned by its KLChatsSessionViewCtrl. Main thread only.
//
// Least form: only the conversation id; the messages, their rows and the
// list's events join with the message view.

#include "ns/Object.h"

#include <string>

class KLChatSessionContentViewCtrl : public ns::Object {
public:
    explicit KLChatSessionContentViewCtrl(std::string sessionId) : sessionId_(std::move(sessionId)) {}

    const std::string& sessionID() const { return sessionId_; }

private:
    std::string sessionId_;
};
