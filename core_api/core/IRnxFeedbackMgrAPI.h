#pragma once
// A sub-interface of the meeting core: nonverbal feedback. Owned by the core and
// handed out through IRnxConfMgrAPI; the modules hold it only for the call
// in progress. Its operations are declared, in slot order, as features
// first call them.

#include "core/CoreSlots.h"

#include <cstdint>

class IRnxFeedbackMgrAPI {
public:
    // Slot 0: sets my own feedback to that type (0 takes it back); non-zero
    // when the core took it.
    virtual int SendFeedback(int32_t type) = 0;
    // Slot 1: clears everybody's feedback, raised hands included; non-zero
    // when the core took the request.
    virtual int ClearAllFeedback() = 0;
    // Slot 2: how many participants show that feedback type (11: any emoji
    // reaction).
    virtual uint32_t CountOfFeedback(int32_t type) = 0;

protected:
    ~IRnxFeedbackMgrAPI() = default;
};
