#pragma once
// KLBandWidthLimitMgr: the meeting's bandwidth limits, created by the
// registry. So far it has the lifecycle the registry calls; reading the
// limits and telling the main-window module come with the video manager.

#include "ns/Object.h"

class KLBandWidthLimitMgr : public ns::Object {
public:
    virtual void onConfReady() {}
    virtual void cleanUp() {}
};
