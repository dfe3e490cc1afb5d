#pragma once
// KXIMSessionAdapter: wraps the core's older instant-message session
// record, which the core owns; the adapter never deletes it. Without a
// record every operation gives nil or 0. Main thread only.

#include "ns/Object.h"

#include <cstdint>
#include <optional>
#include <string>

class ISCVIMSession;
class KXIMMessageAdapter;

class KXIMSessionAdapter : public ns::Object {
public:
    explicit KXIMSessionAdapter(ISCVIMSession* session = nullptr) : m_imSession(session) {}
    static ns::Ref<KXIMSessionAdapter> initWithIMSession(ISCVIMSession* session);

    ISCVIMSession* getIMSesion() const { return m_imSession; }
    // nil when empty.
    std::optional<std::string> getSessionName() const;
    int32_t getIMMessageAccount() const;
    // A new adapter around the record at the index (used as 32 bits); null
    // without a session record.
    ns::Ref<KXIMMessageAdapter> getIMMessageByIndex(uint64_t index) const;
    int32_t getUnreadMessageAccount() const;

private:
    ISCVIMSession* m_imSession;
};
