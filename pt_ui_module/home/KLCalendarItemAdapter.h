#pragma once
// KLCalendarItemAdapter: one event of the user's connected calendar, as a
// copy of the core's record (owned, read only), and the questions the
// meetings list asks of it: its texts, and its start and end as dates.
//
// Calendar times arrive as year-month-dayThour:minute:second followed by
// "Z" (UTC) or an offset "+hh:mm"; they are read strictly, and a text that
// is not such a time gives no date.

#include "ns/Date.h"
#include "ns/Object.h"

#include "core/MeetingRecords.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

class KLMeetingListItem;

class KLCalendarItemAdapter : public ns::Object {
public:
    KLCalendarItemAdapter();
    void initWithCalendarItem(const GOOGCalendarEvent_s* event);
    // The same for a record nobody changes any more: it is shared, not
    // copied (a list of thousands of events is wrapped on every delivery).
    void initWithCalendarItem(std::shared_ptr<const GOOGCalendarEvent_s> event);
    const GOOGCalendarEvent_s* getCalendarItem() const { return event_.get(); }
    // A new meetings-list entry for this event.
    ns::Ref<KLMeetingListItem> item();

    // Texts of the record; empty when the record's text is.
    std::string getEventID() const;
    std::string getEventChangeKey() const;
    std::string getSummary() const;
    std::string getStartTime() const;
    std::string getEndTime() const;
    std::string getCreatorEmail() const;
    std::string getCreatorName() const;
    std::string getMeetingPassword() const;
    std::string getPMIVanityMeetingID() const;
    std::string getOrganizerEmail() const;
    std::string getOrganizerName() const;
    // The number in decimal; "0" for an event without one.
    std::string getMeetingNumber() const;
    int32_t getScheduledFromFlag() const;
    bool isPrivateMeeting() const;
    bool isAllDayEvent() const;

    std::optional<ns::Date> getStartDate() const;
    std::optional<ns::Date> getEndDate() const;
    // A "…Z" text is read as UTC, any other as a time with its offset.
    static std::optional<ns::Date> getDateFromString(std::string_view text);
    static std::optional<ns::Date> getDateWithUTCString(std::string_view text);
    static std::optional<ns::Date> getDateWithTimeZoneString(std::string_view text);
    // Whether the event starts between the local midnights of today and
    // tomorrow; false when its start does not read as a time.
    bool isTodayMeeting() const;

private:
    std::shared_ptr<const GOOGCalendarEvent_s> event_;
};
