#pragma once
// KXCVPTUIHelper: follows the meeting object of the core (binding the meeting
// interface while one exists), shows meeting failures and writes event
// records. Made by the loader (its ptCVUIHelper), which releases it without a
// message: its destruction runs cleanup.
//
// So far it observes nothing and writes event records; the meeting failures
// join with the conference state helpers.

#include "ns/Object.h"
#include "ns/Value.h"

#include <cstdint>

class KXCVPTUIHelper : public ns::Object {
public:
    KXCVPTUIHelper();
    ~KXCVPTUIHelper() override;

    virtual void cleanup();

    // Sends one event-tracking record to the core's web service: the event,
    // then the numbered fields of param (keys are field numbers; keys that
    // are not numbers are skipped). Nothing without the service, or when the
    // core finds the record invalid.
    static void eventLogWithType(int32_t type, int32_t location, int32_t event, int32_t subEvent,
                                 const ns::Dict* param = nullptr);
    // The record described by a dictionary of the meeting module and other
    // features: the four "KeloParam_EventTrack_…" numbers (defaults 11, 11,
    // 40 and 62) and the extra fields. Nothing for null.
    static void eventLogWithParam(const ns::Dict* param);
};
