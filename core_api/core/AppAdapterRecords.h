#pragma once
// Records that cross the core app interface and its helper objects for the
// web, profile, settings and user-service operations. They are plain
// structures: the core fills or reads them field by field, and a caller that
// builds one leaves every field it does not name empty or zero.

#include "rnx/CStringT.h"

#include <cstdint>
#include <map>
#include <vector>

using CVStringList = std::vector<Rnx::CStringT<char>>;

// What a forced update blocks (base 3 slot 49 of the app interface).
struct CVForceUpdateRecord {
    int64_t meetingNumber = 0;
    int64_t reserved = 0;
    Rnx::CStringT<char> reservedText1;
    Rnx::CStringT<char> reservedText2;
    Rnx::CStringT<char> meetingPassword;
};

// Extra fields of a feedback report (base 1 slot 115); the client sends none.
struct CVFeedbackExtras {
    std::map<Rnx::CStringT<char>, Rnx::CStringT<char>> fields;
};

// One teleconference account of the user profile (profile slot 116).
struct CVTspAccountRecord {
    Rnx::CStringT<char> accountIndex;
    Rnx::CStringT<char> hostPasscode;
    Rnx::CStringT<char> participantPasscode;
    int32_t passcodeType = 0;
    CVStringList tspNumbers;
};

// One tracking field the account asks meetings to carry (profile slot 92).
struct CVTrackingFieldRecord {
    Rnx::CStringT<char> id;
    Rnx::CStringT<char> fieldName;
    Rnx::CStringT<char> allowedValues;
    Rnx::CStringT<char> value;
    bool required = false;
};

// One host the user may schedule for (base 1 slot 150 of the app interface).
struct CVScheduleForHostRecord {
    Rnx::CStringT<char> hostId;
    Rnx::CStringT<char> email;
    Rnx::CStringT<char> firstName;
    Rnx::CStringT<char> lastName;
    Rnx::CStringT<char> reservedText1;
    int64_t personalMeetingId = 0;
    // The host's dial-in countries: the selection's hash, the chosen and
    // the offered country codes, and the toll-free choices.
    Rnx::CStringT<char> dialinHash;
    CVStringList dialinSelectedCountries;
    CVStringList dialinAllCountries;
    bool dialinIncludeTollfree = false;
    bool dialinShowIncludeTollfree = false;
};

// The dial-in countries of the account (profile slot 102).
struct CVDialinCountryRecord {
    Rnx::CStringT<char> hash;
    bool includeTollfree = false;
    CVStringList selectedCountries;
    CVStringList allCountries;
    bool showIncludeTollfree = false;
};

// One single-sign-on provider offered to the user (user service slot 0).
struct CVSSOProviderRecord {
    Rnx::CStringT<char> site;
    Rnx::CStringT<char> name;
};
