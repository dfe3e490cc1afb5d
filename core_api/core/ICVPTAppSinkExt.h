#pragma once
// The extension table of the core's app sink (second base of ICVPTAppSink).
// Slots 0 to 3 keep their empty defaults; the partner-app callbacks follow
// from slot 4 on.

#include "core/CoreSlots.h"

#include "rnx/CStringT.h"

#include <cstdint>

struct PartnerUserState_s;

class ICVPTAppSinkExt {
public:
    CV_RESERVED_SLOT(0) CV_RESERVED_SLOT(1) CV_RESERVED_SLOT(2) CV_RESERVED_SLOT(3)
    // Slot 4: the meeting's status changed (pointer to its number).
    virtual void OnMeetingStatusForPartner(int32_t /*nStatus*/, const int64_t* /*pMeetingNumber*/) {}
    // Slot 5: a participant's audio or video state changed.
    virtual void OnUserStateForPartner(const PartnerUserState_s& /*state*/) {}
    // Slot 6: the result of a meeting command the partner app sent.
    virtual void OnMeetingCmdResultForPartner(const Rnx::CStringT<char>& /*strResult*/) {}

protected:
    ~ICVPTAppSinkExt() = default;
};
