#pragma once
// KLShareEventSink: the object the meeting core reports sharing events to.
// It keeps no state: each event is handed to the share manager of the
// current meeting, looked up again every time, so an event that comes while
// the meeting has no share manager does nothing. The share manager creates
// it, registers it with the core and removes it before deleting it.

#include "core/IRnxShareEventSink.h"

class KLShareEventSink final : public IRnxShareEventSink {
public:
    void OnNewShareSourceStarted(uint32_t userId) override;
    void OnShareSourceStopped(uint32_t userId) override;
};
