#pragma once
// The simulated core's named events for the app sink: one event per
// callback the core makes on a module's ICVPTAppSink, IRnxDeviceUIAPI and
// IKeloUserServiceSink, so that scenarios (the host's "core EVENT" step)
// and tests fire them as the core would. Each event builds the records and
// items its callback carries and keeps them alive for the call; a meeting
// item the core hands over and the module does not take is released after
// the call.
//
// Arguments are words: numbers in decimal, "-" for an empty text. The
// usage of every event is in appSinkEventUsage().

#include <string>
#include <vector>

namespace simcore {

class SimCore;

// Adds the events to the core (SimCore's constructor does).
void installAppSinkEvents(SimCore& core);

// "name arguments" lines, one per event, sorted by name.
std::vector<std::string> appSinkEventUsage();
// For the events that carry a record (im-event, ipc-event,
// schedule-event), one line per record with the event numbers that carry
// it: "ipc-event 7|8 VALUE meeting:NUMBER".
std::vector<std::string> appSinkRecordUsage();

} // namespace simcore
