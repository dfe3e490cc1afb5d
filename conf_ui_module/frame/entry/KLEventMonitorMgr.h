#pragma once
// KLEventMonitorMgr: the meeting's mouse event monitors, created by the
// registry. So far it has the lifecycle the registry calls; the monitors
// come with the event monitors.

#include "ns/Object.h"

class KLEventMonitorMgr : public ns::Object {
public:
    virtual void onConfReady() {}
    virtual void cleanUp() {}
};
