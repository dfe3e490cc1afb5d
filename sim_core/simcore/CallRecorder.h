#pragma once
// CallRecorder: every call the modules made on the simulated core, in call
// order, with its interface, slot and arguments, for tests and the host's
// demo to read. Pointers are recorded as objects that compare by address and
// read as the interface they were registered as ("<ICVPTAppSink>") or as
// hexadecimal ("0x5581c2a0"); a null pointer is nil. Main thread only.

#include "ns/Value.h"

#include <cstddef>
#include <string>
#include <vector>

namespace simcore {

struct RecordedCall {
    // The interface ("ICVPTAppAPI", "IRnxConfMgrAPI") or, for interface
    // look-ups, the core module's name.
    std::string interface;
    // The base (1 to 7) of ICVPTAppAPI; 0 for interfaces of one table.
    int base = 0;
    int slot = 0;
    // The operation's name, for reading.
    std::string name;
    ns::Array arguments;

    // "ICVPTAppAPI base 1 slot 114 EnergizeIdleProcess()".
    std::string description() const;
};

class CallRecorder {
public:
    void record(RecordedCall call);

    const std::vector<RecordedCall>& calls() const { return calls_; }
    // The calls of one operation, in order.
    std::vector<RecordedCall> callsTo(const std::string& interface, int base, int slot) const;
    size_t count(const std::string& interface, int base, int slot) const;
    void clear() { calls_.clear(); }

private:
    std::vector<RecordedCall> calls_;
};

// A pointer as the recorder keeps it: equal to every recorded value of the
// same address, whatever it reads as.
ns::Value pointerValue(const void* pointer);
// A sink or callback object the modules hand the core, read as the name of
// the interface it is registered as.
ns::Value sinkValue(const void* pointer, const char* interfaceName);

} // namespace simcore
