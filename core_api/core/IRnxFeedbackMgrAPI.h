#pragma once
// A sub-interface of the meeting core: nonverbal feedback. Owned by the core and
// handed out through IRnxConfMgrAPI; the modules hold it only for the call
// in progress. Its operations are declared, in slot order, as features
// first call them.

#include "core/CoreSlots.h"

#include <cstdint>

class IRnxFeedbackMgrAPI {
public:
    CV_RESERVED_SLOT(0)
    // Slot 1: clears everybody's feedback, raised hands included.
    virtual void ClearAllFeedback() = 0;
    // Slot 2: how many participants show that feedback type (11: any emoji
    // reaction).
    virtual uint32_t CountOfFeedback(int32_t type) = 0;

protected:
    ~IRnxFeedbackMgrAPI() = default;
};
