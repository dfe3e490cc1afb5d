#pragma once
// The records the core hands to the app sink with its callbacks. Fields are
// in the core's order; texts are the common library's narrow strings
// (UTF-8). The core owns every record and every item pointer in one, unless
// the callback's description says it hands the item over.

#include "rnx/CStringT.h"

#include <cstdint>

class ICVMeetingItem;

// A launch request of a deep link (app sink slot 12).
struct DataLunchRequest_s {
    Rnx::CStringT<char> strSessionID;
    Rnx::CStringT<char> strUserID;
    Rnx::CStringT<char> strEmail;
    int32_t nSnsType = 0;  // the sign-in type the link asks for
    Rnx::CStringT<char> strTargetEmail;
};

// One contact of a directory search result (slot 16). Only the first five
// texts mean something to the modules.
struct SearchDomainUser_s {
    Rnx::CStringT<char> strUserID;
    Rnx::CStringT<char> strEmail;
    Rnx::CStringT<char> strFirstName;
    Rnx::CStringT<char> strLastName;
    Rnx::CStringT<char> strPicURL;
    Rnx::CStringT<char> strReserved6;
    Rnx::CStringT<char> strReserved7;
    Rnx::CStringT<char> strReserved8;
    Rnx::CStringT<char> strReserved9;
    int32_t nReserved10 = 0;
    Rnx::CStringT<char> strReserved11;
    int32_t nReserved12 = 0;
};

// The certificate the core could not verify (slot 33): six texts of the
// certificate, then the request that waits for the user's decision. Every
// text is UTF-8.
struct KeloCertItem_s {
    Rnx::CStringT<char> serial_number_;
    Rnx::CStringT<char> finger_print_;
    Rnx::CStringT<char> ca_finger_print_;
    Rnx::CStringT<char> dns_name_;
    Rnx::CStringT<char> issuer_;
    Rnx::CStringT<char> host_name_;
};
struct CertificateEvent_s {
    KeloCertItem_s cert_item_;
    // The core's id of the request waiting for the decision, and its address.
    Rnx::CStringT<char> pending_requestid_;
    Rnx::CStringT<char> request_url_;
};

// A forced update (slot 55).
struct ForceUpdate_s {
    int64_t nMeetingNumber = 0;
    int32_t bIsJoin = 0;
    int32_t bIsForceUpdateByWeb = 0;
    Rnx::CStringT<char> strWebClientLink;
    Rnx::CStringT<char> strMinClientVersion;
    Rnx::CStringT<char> strMeetingPassword;
};

// A user's state for the partner application (extension slot 5).
struct PartnerUserState_s {
    int32_t nUserID = 0;
    int32_t nState = 0;
};

// An upcoming-meeting reminder (buddy and chat event 24).
struct MeetingReminder_s {
    Rnx::CStringT<char> strReminderID;
    int32_t nReminderType = 0;
    Rnx::CStringT<char> strMeetingLocation;
    Rnx::CStringT<char> strMeetingNumber;
    Rnx::CStringT<char> strMeetingTitle;
    int32_t nReminderTime = 0;
    int32_t nReminderActionType = 0;
    Rnx::CStringT<char> strVanityMeetingID;
    Rnx::CStringT<char> strEncodedPassword;
};

// An invitation asked for from inside a meeting (meeting-process event 0).
struct InviteBuddyFromConf_s {
    Rnx::CStringT<char> strMeetingID;
    int64_t nMeetingNumber = 0;
};

// A keyed message from the meeting process (meeting-process event 11).
struct IPCKeyValue_s {
    Rnx::CStringT<char> strKey;
    Rnx::CStringT<char> strValue;
};

// The result of a schedule request (schedule events 0, 2, 9, 10).
struct ScheduleResult_s {
    static constexpr int32_t kKindMeetingItem = 0;
    static constexpr int32_t kKindErrorText = 1;

    int32_t nKind = kKindMeetingItem;
    ICVMeetingItem* pMeetingItem = nullptr;  // with kKindMeetingItem
    Rnx::CStringT<char> strErrorText;        // with kKindErrorText
};

// A room-system call-out node (schedule event 22).
struct H323CalloutNode_s {
    int32_t nUserID = 0;
    const char* pszUserName = nullptr;
};

// A meeting's details (schedule events 24 and 25). A module that keeps a
// clone of the item deletes the core's item (its slot 1); otherwise the
// core keeps it.
struct MeetingDetail_s {
    int32_t nReserved = 0;
    ICVMeetingItem* pMeetingItem = nullptr;
};
