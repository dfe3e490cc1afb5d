#pragma once
// A sub-interface of the meeting core: the scheduled meeting's item (topic, host, addresses). Owned by the core and
// handed out through IRnxConfContext slot 44; the modules hold it only for the call
// in progress. Its operations are declared, in slot order, as features
// first call them.

#include "core/CoreSlots.h"

class ICVMeetingItem {
public:
    CV_RESERVED_SLOT(0)

protected:
    ~ICVMeetingItem() = default;
};
