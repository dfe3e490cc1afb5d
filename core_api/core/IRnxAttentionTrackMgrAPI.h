#pragma once
// A sub-interface of the meeting core: attention tracking. Owned by the core and
// handed out through IRnxConfMgrAPI; the modules hold it only for the call
// in progress. Its operations are declared, in slot order, as features
// first call them.

#include "core/CoreSlots.h"

#include <cstdint>

class IRnxAttentionTrackEventSink;

class IRnxAttentionTrackMgrAPI {
public:
    // Slot 0: the object that hears of attention changes; null withdraws it.
    virtual void SetEventSink(IRnxAttentionTrackEventSink* sink) = 0;
    // Slots 1, 2: attention tracking is on for the web account, for this meeting.
    virtual int IsWebAttentionTrackEnabled() = 0;
    virtual int IsConfAttentionTrackEnabled() = 0;
    // Slot 3: my own attention (1 attending, 0 not); non-zero when the core
    // took it.
    virtual int UpdateMyAttentionStatus(int attending) = 0;

protected:
    ~IRnxAttentionTrackMgrAPI() = default;
};
