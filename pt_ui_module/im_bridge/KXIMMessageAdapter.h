#pragma once
// KXIMMessageAdapter: wraps the core's older instant-message record, which
// the core owns and frees once the event that carried it returns; the
// adapter never deletes it. Without a record the getters give nil or 0
// (an offline answer of YES) and the setters do nothing. Main thread only.

#include "ns/Date.h"
#include "ns/Object.h"

#include <cstdint>
#include <optional>
#include <string>

class ISCVIMMessage;

class KXIMMessageAdapter : public ns::Object {
public:
    // An adapter for the message; null when there is no message.
    static ns::Ref<KXIMMessageAdapter> adapterWithIMMessage(ISCVIMMessage* message);

    explicit KXIMMessageAdapter(ISCVIMMessage* message = nullptr) : m_imMessage(message) {}
    ISCVIMMessage* getIMMessage() const { return m_imMessage; }

    // Texts are nullopt when empty.
    std::optional<std::string> getFromScreenName() const;
    std::optional<std::string> getToScreenName() const;
    std::optional<std::string> getMessage() const;
    std::optional<ns::Date> getMessageTime() const;
    int32_t getMessageType() const;
    bool isOfflineMessage() const;

    void setUnread(bool unread);
    void setFromScreenName(const std::string& name);
    void setToScreenName(const std::string& name);
    void setMessage(const std::string& text);
    // Whole seconds since 1970, truncated.
    void setMessageTime(const ns::Date& time);
    void setMessageType(int32_t type);

private:
    ISCVIMMessage* m_imMessage;
};
