#pragma once
// KLMessageSessionAdapter: the user-interface handle of one conversation
// (a one-to-one chat, a group or a channel), handed out by the messenger
// adapter. Its messages are found by id.
//
// So far it keeps the messages the messenger bridge gives it; finding them
// in the core joins with that bridge.

#include "ns/Object.h"

#include <map>
#include <optional>
#include <string>

class KLMessageAdapter;

class KLMessageSessionAdapter : public ns::Object {
public:
    explicit KLMessageSessionAdapter(std::string sessionId, bool group = false,
                                     std::optional<std::string> title = std::nullopt)
        : sessionId_(std::move(sessionId)), group_(group), title_(std::move(title))
    {
    }

    const std::string& sessionId() const { return sessionId_; }
    bool isGroup() const { return group_; }
    // Nil when the conversation has no title.
    const std::optional<std::string>& getSessionTitle() const { return title_; }

    // The message with that id; null when the session has none.
    ns::Ref<KLMessageAdapter> getMessageByID(const std::string& messageId) const
    {
        const auto it = messages_.find(messageId);
        return it == messages_.end() ? nullptr : it->second;
    }
    void addMessage(const std::string& messageId, ns::Ref<KLMessageAdapter> message)
    {
        messages_[messageId] = std::move(message);
    }

private:
    std::string sessionId_;
    bool group_;
    std::optional<std::string> title_;
    std::map<std::string, ns::Ref<KLMessageAdapter>> messages_;
};
