#pragma once
// KLLiveStreamMgr: live streaming of one meeting, created by the registry.
// So far it has the lifecycle the registry calls.

#include "ns/Object.h"

class KLLiveStreamMgr : public ns::Object {
public:
    virtual void liveStreamStatusChanged(int) {}
    virtual void liveStreamStartTimeOut(int) {}
    virtual void cleanUp() {}
    // The layout live streams show: 1 gallery, 0 the active speaker.
    virtual void setLayoutMode(int) {}
};
