#pragma once
// KLAttentionTrackMgr: attention tracking of one meeting, created by the
// registry when the meeting is ready. So far it has the lifecycle the
// registry calls.

#include "ns/Object.h"

class KLAttentionTrackMgr : public ns::Object {
public:
    virtual void cleanUp() {}
};
