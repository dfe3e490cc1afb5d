#include "participants/KLAttentionTrackEventSink.h"

KLAttentionTrackEventSink* KLAttentionTrackEventSink::sharedSink()
{
    // Lives as long as the module; the panel withdraws it from the core at
    // its clean-up.
    static KLAttentionTrackEventSink sink;
    return &sink;
}
