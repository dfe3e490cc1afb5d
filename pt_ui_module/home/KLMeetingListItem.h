#pragma once
// KLMeetingListItem: one meeting of the meeting lists as the start helper
// starts or joins it: its number, its encoded password, its personal link
// name and whether it comes from the calendar (a reminder). A value object;
// a field never set reads as empty or 0.

#include "ns/Object.h"

#include <cstdint>
#include <string>

class KLMeetingListItem : public ns::Object {
public:
    // A calendar meeting with those values (a clicked reminder).
    static ns::Ref<KLMeetingListItem> reminderItemWithNumber(int64_t number, std::string encodedPassword,
                                                            std::string vanityMeetingID)
    {
        auto item = ns::make<KLMeetingListItem>();
        item->meetingNumber = number;
        item->encodedPassword = std::move(encodedPassword);
        item->vanityMeetingID = std::move(vanityMeetingID);
        item->isFromCalendar = true;
        return item;
    }

    int64_t meetingNumber = 0;
    std::string encodedPassword;
    std::string vanityMeetingID;
    bool isFromCalendar = false;
};
