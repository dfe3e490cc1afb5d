#pragma once
// InvitationItem: the core's record of a call or meeting invitation. A new
// record has every text empty and every number 0; it is copied member by
// member. The buddy and chat events of the app sink carry a pointer to one
// that the core owns.

#include "rnx/CStringT.h"
#include "rnx/Time.h"

#include <cstdint>
#include <vector>

struct kGroupInfoForCallAction {
    Rnx::CStringT<char> strGroupID;
    Rnx::CStringT<char> strGroupName;
    uint32_t nGroupCount = 0;  // 0 for a one-to-one call
};

struct InvitationItem {
    Rnx::CStringT<char> strSenderJID;
    Rnx::CStringT<char> strReceiverJID;
    Rnx::CStringT<char> strMeetingID;
    Rnx::CStringT<char> strPassword;
    Rnx::CStringT<char> strReserved5;
    int64_t nMeetingOption = 0;
    int64_t nMeetingNumber = 0;
    int64_t nReserved8 = 0;
    Rnx::CStringT<char> strReserved9;
    Rnx::CStringT<char> strReserved10;
    Rnx::CStringT<char> strSenderUserName;
    Rnx::CStringT<char> strReserved12;
    int32_t bReserved13 = 0;
    kGroupInfoForCallAction groupInfo;
    std::vector<int64_t> numbers;
    Rnx::Time time{0};
};
