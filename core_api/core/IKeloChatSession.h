#pragma once
// IKeloChatSession: one conversation of the core's messenger (a one-to-one
// chat, a group or a channel), holding its messages. Pointers to it and to
// its messages belong to the core: read during the call, never kept. One
// slot per line.

#include "core/CoreSlots.h"

#include "rnx/CStringT.h"

#include <cstdint>

class IKeloMessage;

class IKeloChatSession {
public:
    CV_RESERVED_SLOTS_10()
    CV_RESERVED_SLOTS_10(1)
    CV_RESERVED_SLOTS_10(2)
    CV_RESERVED_SLOTS_10(3)
    CV_RESERVED_SLOT(40)
    CV_RESERVED_SLOT(41)
    CV_RESERVED_SLOT(42)
    CV_RESERVED_SLOT(43)
    // Slot 44: the message of that id; null when the conversation has none.
    virtual IKeloMessage* GetMessageByID(const Rnx::CStringT<char>& messageId) = 0;
    CV_RESERVED_SLOT(45)
    CV_RESERVED_SLOT(46)
    CV_RESERVED_SLOT(47)
    CV_RESERVED_SLOT(48)
    CV_RESERVED_SLOT(49)
    CV_RESERVED_SLOTS_10(5)
    CV_RESERVED_SLOTS_10(6)
    CV_RESERVED_SLOT(70)
    CV_RESERVED_SLOT(71)
    CV_RESERVED_SLOT(72)
    // Slot 73: the score of the last local search match.
    virtual uint32_t GetLastMatchScore() = 0;

protected:
    ~IKeloChatSession() = default;
};
