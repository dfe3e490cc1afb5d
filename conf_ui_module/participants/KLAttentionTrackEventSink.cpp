#include "participants/KLAttentionTrackEventSink.h"

KLAttentionTrackEventSink* KLAttentionTrackEventSink::sharedSink()
{
    // Never freed: the core may still name it after the meeting.
    static KLAttentionTrackEventSink* const sink = new KLAttentionTrackEventSink();
    return sink;
}
