#pragma once
// KLCompanionMgr: companion mode (a meeting joined as a companion device),
// created by the registry. So far it has the lifecycle the registry calls;
// the companion views come with companion mode.

#include "ns/Object.h"

class KLCompanionMgr : public ns::Object {
public:
    virtual void onCompanionModeChanged() {}
    virtual void onConfReady() {}
    virtual void cleanUp() {}
};
