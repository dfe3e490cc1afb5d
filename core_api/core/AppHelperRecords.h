#pragma once
// Records and small interfaces that the app interface's sign-in, call and
// joining operations take or hand back. A fresh record has every text empty
// and every number 0 unless a field says otherwise; records are copied
// member by member. Objects handed back by pointer belong to the core and
// stay valid only for the main-thread call in progress.

#include "core/CoreSlots.h"
#include "core/ICVPTCallOutObject.h"

#include "rnx/CStringT.h"

#include <cstdint>
#include <string>
#include <vector>

class ICVBuddyItem;
class ICVMeetingItem;
struct InvitationItem;

// The partner sign-in by phone number or e-mail (base 6, operations 9, 12).
struct PartnerLoginRecord {
    static constexpr int32_t kKindPhone = 0;
    static constexpr int32_t kKindEmail = 1;

    int32_t nLoginKind = kKindPhone;
    Rnx::CStringT<char> strPhoneNumber;
    Rnx::CStringT<char> strExtension;
    Rnx::CStringT<char> strCountryCode = "US";
    Rnx::CStringT<char> strEmail;
    Rnx::CStringT<char> strPassword;
    int32_t nRemember = 0;
};

// The partner sign-in by authorization code (base 6, operation 35).
struct AuthCodeLoginRecord {
    static constexpr int32_t kKindWithCode = 1;
    static constexpr int32_t kKindWithSavedToken = 2;

    int32_t nKind = 0;
    Rnx::CStringT<char> strCode;  // empty for the saved token
};

// The sign-in with Google tokens (base 1, operation 78).
struct GoogleTokenLoginRecord {
    Rnx::CStringT<char> strAccessToken;
    Rnx::CStringT<char> strRefreshToken;
    Rnx::CStringT<char> strReserved3;
    int32_t nReserved4 = 0;
    Rnx::CStringT<char> strReserved5;
    Rnx::CStringT<char> strReserved6;
};

// What the core knows of the partner's payment option (base 6, operation 23).
struct PondoInfoRecord {
    Rnx::CStringT<char> strReserved1;
    Rnx::CStringT<char> strReserved2;
    Rnx::CStringT<char> strReserved3;
    Rnx::CStringT<char> strReserved4;
    int32_t nEnabled = 0;  // 1 when enabled
};

// The last failure of the authorization-code sign-in (base 6, operation 36).
struct AuthCodeLoginError {
    int32_t nCode = 0;
    Rnx::CStringT<char> strMessage;
};

// One country the partner sign-in offers (base 6, operation 8).
class ICVHALCountryInfo {
public:
    // Slot 0: the country code ("US").
    virtual const Rnx::CStringT<char>& GetCountryCode() = 0;
    // Slot 1: the country's display name.
    virtual const Rnx::CStringT<char>& GetCountryName() = 0;

protected:
    ~ICVHALCountryInfo() = default;
};


// An H.323/SIP room system.
struct roomdevice_s {
    Rnx::CStringT<char> strName;
    Rnx::CStringT<char> strIP;
    Rnx::CStringT<char> strE164Num;
    int32_t nType = 1;
    int32_t nEncrypt = 2;
};

// Joining by a personal link name (base 3, operation 29).
struct JoinByVanityRecord {
    Rnx::CStringT<char> strReserved1;
    int64_t nReserved2 = 0;
    Rnx::CStringT<char> strPassword;
    int64_t nReserved4 = 0;
    Rnx::CStringT<char> strVanityID;
    int32_t nReserved6 = 0;
    Rnx::CStringT<char> strReserved7;
    Rnx::CStringT<char> strReserved8;
    int64_t nReserved9 = 0;
};

// Joining from the menu-bar icon in the partner edition (base 6, operation 34).
struct MenuBarJoinRecord {
    Rnx::CStringT<char> strUserName;
    int64_t nMeetingNumber = 0;
    Rnx::CStringT<char> strReserved3;
    int64_t nReserved4 = 0;
    Rnx::CStringT<char> strReserved5;
    int32_t nReserved6 = 0;
    Rnx::CStringT<char> strReserved7;
    int32_t nDirectShare = 0;
};

// Leaving the current meeting for another (base 6, operation 27).
struct SwitchMeetingRecord {
    int64_t nMeetingNumber = 0;
    Rnx::CStringT<char> strUserName;
    Rnx::CStringT<char> strPassword;
};
