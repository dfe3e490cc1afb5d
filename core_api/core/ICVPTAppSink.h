#pragma once
// The core's app sink: the object a module registers with ICVPTAppAPI
// (slot 8 of its first base) to receive the core's callbacks. Slots 0 to 6
// come from the presence base, 7 and 8 are the destructor; the event
// callbacks follow from slot 9 on.

#include "core/ICVPTAppSinkExt.h"
#include "core/IPTAppSink_KeloPresence.h"

class ICVPTAppSink : public IPTAppSink_KeloPresence, public ICVPTAppSinkExt {
public:
    virtual ~ICVPTAppSink() = default;  // slots 7, 8
};
