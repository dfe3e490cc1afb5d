#pragma once
// KLAttentionTrackMgr: attention tracking of one meeting, created by the
// registry when the meeting is ready. So far it has the lifecycle the
// registry calls.

#include "ns/Object.h"

class KLAttentionTrackMgr : public ns::Object {
public:
    // Attention mode follows whether the meeting is the active application.
    virtual void updateMyAttentionMode() {}
    virtual void cleanUp() {}
};
