#pragma once
// What the meeting core tells the client of attention tracking. Registered
// through the attention-tracking interface (slot 0) and withdrawn with null
// before the client goes. Slots 0 to 2, then the destructor pair (3, 4).

class IRnxAttentionTrackEventSink {
public:
    // Slot 0: participants' attention states changed.
    virtual void OnAttentionTrackStatusChanged(int reserved) = 0;
    // Slots 1, 2: the local user may see panelists' (attendees') attention.
    virtual bool IsEnableUpdatePanelistAttentionTrack() = 0;
    virtual bool IsEnableUpdateAttendeeAttentionTrack() = 0;
    // Slots 3, 4.
    virtual ~IRnxAttentionTrackEventSink() = default;
};
