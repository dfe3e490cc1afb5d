#pragma once
// ICVPTScheduleSink: a second receiver of the core's schedule events. The
// calendar integration sets one as the app sink's forward target; the sink
// then passes every schedule event on to it, unchanged, after handling it.

#include <cstdint>

class ICVPTScheduleSink {
public:
    // Slot 0: a schedule event as the core reported it.
    virtual void OnScheduleEvent(int32_t nEvent, int32_t nValue, void* pRecord) = 0;

protected:
    ~ICVPTScheduleSink() = default;
};
