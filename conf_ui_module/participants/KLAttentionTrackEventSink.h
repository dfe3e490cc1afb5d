#pragma once
// KLAttentionTrackEventSink: the process's one listener for the meeting
// core's attention-tracking events, registered by the participants panel
// when the meeting is ready and withdrawn at its clean-up. Made on first
// use; it lives as long as the module.
//
// Least form: the core's attention events are not declared yet; the sink
// only stands registered until attention tracking adds them.

#include "core/IRnxAttentionTrackEventSink.h"

class KLAttentionTrackEventSink final : public IRnxAttentionTrackEventSink {
public:
    static KLAttentionTrackEventSink* sharedSink();
};
