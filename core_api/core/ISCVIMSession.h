#pragma once
// ISCVIMSession: the core's older instant-message session record: a
// conversation's name and its ISCVIMMessage records. Owned by the core;
// read during the call. One slot per line.

#include "core/CoreSlots.h"

#include "rnx/CStringT.h"

#include <cstdint>

class ISCVIMMessage;

class ISCVIMSession {
public:
    // Slot 0: the session's name; slot 1: how many messages it holds.
    virtual Rnx::CStringT<char> GetSessionName() = 0;
    virtual int32_t GetMessageCount() = 0;
    // Slot 2: the message at an index; null past the end.
    virtual ISCVIMMessage* GetMessageAt(uint32_t index) = 0;
    // Slot 3: how many are unread.
    virtual int32_t GetUnreadMessageCount() = 0;

protected:
    ~ISCVIMSession() = default;
};
