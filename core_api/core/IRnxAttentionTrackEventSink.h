#pragma once
// What the meeting core tells the client of attention tracking. Registered
// through the attention-tracking interface (slot 0) and withdrawn with null
// before the client goes. Its operations are declared, in slot order, as
// features first need them.

class IRnxAttentionTrackEventSink {
public:
    virtual ~IRnxAttentionTrackEventSink() = default;
};
