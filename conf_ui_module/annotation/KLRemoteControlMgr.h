#pragma once
// KLRemoteControlMgr: remote control of a received share. So far it answers
// whether this client holds remote-control privilege over a share; the
// request, grant and control windows are not built yet.

#include "ns/Object.h"

#include <cstdint>

class KLRemoteControlMgr : public ns::Object {
public:
    // NO for a view-only client or without the core's share interface;
    // otherwise the core's answer (share slot 114 with the source and my id).
    bool amIHasPrivilegeWithShareSourceId(uint32_t sourceUserId) const;
};
