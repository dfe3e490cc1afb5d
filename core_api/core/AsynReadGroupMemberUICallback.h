#pragma once
// AsynReadGroupMemberUICallback: the channel member reader's callback, a
// base of the module's messenger callback object; registered with the
// reader's slot 2. Slots 0 and 1 are the destructor pair.

#include "rnx/CStringT.h"

namespace ns_kelo_messager {

class AsynReadGroupMemberUICallback {
public:
    virtual ~AsynReadGroupMemberUICallback() = default;
    // Slot 2: a channel's member list was read.
    virtual void OnGroupMembersRead(const Rnx::CStringT<char>& groupId) = 0;
};

} // namespace ns_kelo_messager
