#pragma once
// KLAttentionTrackEventSink: the process's one listener for the meeting
// core's attention-tracking events, registered by the participants panel
// when the meeting is ready (attention API slot 0) and withdrawn at its
// clean-up. Made on first use; it lives as long as the module and holds
// nothing.

#include "core/IRnxAttentionTrackEventSink.h"

class KLAttentionTrackEventSink final : public IRnxAttentionTrackEventSink {
public:
    static KLAttentionTrackEventSink* sharedSink();

    // Hosts, co-hosts and breakout moderators see the rows' attention
    // clocks refresh; anyone else hears nothing.
    void OnAttentionTrackStatusChanged(int reserved) override;
    bool IsEnableUpdatePanelistAttentionTrack() override;
    bool IsEnableUpdateAttendeeAttentionTrack() override;
};
