#pragma once
// ISCVIMMessage: the core's older instant-message record, carried by the
// app sink's message event. Owned by the core; valid while the event is
// being delivered. Texts are UTF-8. One slot per line.

#include "core/CoreSlots.h"

#include "rnx/CStringT.h"

#include <cstdint>

class ISCVIMMessage {
public:
    CV_RESERVED_SLOT(0)
    // Slots 1 to 3: the sender's and receiver's screen names, the text.
    virtual Rnx::CStringT<char> GetFromScreenName() = 0;
    virtual Rnx::CStringT<char> GetToScreenName() = 0;
    virtual Rnx::CStringT<char> GetMessage() = 0;
    // Slot 4: seconds since 1970; slot 5: the message type.
    virtual int64_t GetMessageTime() = 0;
    virtual int32_t GetMessageType() = 0;
    // Slots 6 to 11: the setters.
    virtual void SetUnread(bool unread) = 0;
    virtual void SetFromScreenName(const char* name) = 0;
    virtual void SetToScreenName(const char* name) = 0;
    virtual void SetMessage(const char* text) = 0;
    virtual void SetMessageTime(int64_t seconds) = 0;
    virtual void SetMessageType(int32_t type) = 0;
    // Slot 12: 1 for a message received while offline.
    virtual int32_t IsOfflineMessage() = 0;

protected:
    ~ISCVIMMessage() = default;
};
