#pragma once
// Records the core's meeting helper and meeting items exchange by value
// (room devices are roomdevice_s of AppHelperRecords.h): calendar events and the list-valued fields of a meeting
// item. Texts are UTF-8.

#include "rnx/CStringT.h"

#include <cstdint>
#include <set>
#include <vector>

// One event of the connected calendar, its times as the calendar service
// writes them ("2020-05-01T09:30:00+08:00" or "…Z").
struct GOOGCalendarEvent_s {
    Rnx::CStringT<char> eventID;
    Rnx::CStringT<char> changeKey;
    int64_t meetingNumber = 0;
    Rnx::CStringT<char> summary;
    Rnx::CStringT<char> startTime;
    Rnx::CStringT<char> endTime;
    Rnx::CStringT<char> creatorEmail;
    Rnx::CStringT<char> creatorName;
    int32_t isPrivate = 0;
    int64_t scheduledFrom = 0;
    Rnx::CStringT<char> meetingPassword;
    int32_t extMeetingServiceProvider = 0;
    int64_t extMeetingNumber = 0;
    std::set<Rnx::CStringT<char>> extDialNumbers;
    Rnx::CStringT<char> extSipAddress;
    Rnx::CStringT<char> extH323Address;
    Rnx::CStringT<char> accessRole;
    std::set<Rnx::CStringT<char>> effectiveRights;
    Rnx::CStringT<char> checkInStatus;
    Rnx::CStringT<char> location;
    Rnx::CStringT<char> personalLink;
    Rnx::CStringT<char> organizerEmail;
    Rnx::CStringT<char> organizerName;
    Rnx::CStringT<char> itemType;
    Rnx::CStringT<char> recurringEventID;
    Rnx::CStringT<char> recurringAbsentTimes;
    Rnx::CStringT<char> freeBusyStatus;
    int32_t isAllDay = 0;
    Rnx::CStringT<char> lastModifiedTime;
};

// List-valued fields of a meeting item.
struct MeetingTrackingField_s {
    Rnx::CStringT<char> id;
    Rnx::CStringT<char> trackingField;
    Rnx::CStringT<char> trackingValue;
    Rnx::CStringT<char> mtValue;
    int32_t required = 0;
};

// An alternative host; the module reads and writes only the e-mail.
struct MeetingAlternateHost_s {
    Rnx::CStringT<char> text1;
    Rnx::CStringT<char> email;
    Rnx::CStringT<char> text3;
    Rnx::CStringT<char> text4;
    Rnx::CStringT<char> text5;
    int64_t value = 0;
};

struct MeetingInterpreter_s {
    Rnx::CStringT<char> email;
    int32_t firstLanguage = 0;
    int32_t secondLanguage = 0;
};

struct MeetingDialinCountries_s {
    Rnx::CStringT<char> hash;
    int32_t includeTollfree = 0;
    std::vector<Rnx::CStringT<char>> selectedCountries;
    // Not read by the module; left empty when it writes.
    std::vector<Rnx::CStringT<char>> otherCountries;
    int32_t enableShowIncludeTollfree = 0;
};
